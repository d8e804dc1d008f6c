/*
 * Builds the Main page's reminder tab: a heading with icon, title and show-all box, the reminder
 * grid, and two labels that explain an empty list. ShowMainReminder picks one of three states: no
 * vehicle, no matching reminders (by MainReminderList::count), or the reopened and filtered
 * reminder dataset. The vehicle comes from Session changes and from vehicleChosen, and both the
 * show-all toggle and the CommitWatch run ShowMainReminder again.
 */
#include "modules/dashboard/MainReminderPanel.h"

#include "data/CommitWatch.h"
#include "data/Config.h"
#include "data/DataModule.h"
#include "modules/dashboard/store/MainReminderList.h"
#include "pages/record/ReminderRowColour.h"
#include "modules/dashboard/store/UpdateReminder.h"
#include "shell/CaptionRegistry.h"
#include "shell/ErrorLog.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RowColouring.h"
#include "shell/Session.h"
#include "shell/Clock.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The data module's dataset that the grid shows and ShowMainReminder reopens.
const char* const ListDataset = "qryReminder";

// Draws the selected row like the others: with coloured rows, the band colour stays visible.
class UnselectedLook : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A copy with the selected flag cleared, so the base delegate paints the row as unselected
        // while the view keeps its selection.
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

} // namespace

MainReminderPanel::MainReminderPanel(DataModule& dataModule, QWidget* parent)
    : QWidget(parent), m_dataModule(dataModule)
{
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QHBoxLayout;
    layout->addLayout(heading);
    m_image = new QLabel(this);
    m_image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    heading->addWidget(m_image);
    auto* title = new QLabel(this);
    CaptionRegistry::instance().addProperty(title, "text", QStringLiteral("mainreminder_tab"));
    heading->addWidget(title, 1);
    m_showAll = new QCheckBox(this);
    m_showAll->setObjectName(QStringLiteral("showallreminder"));
    CaptionRegistry::instance().addProperty(m_showAll, "text", QStringLiteral("mainreminder_showall"));
    // Toggling the box draws the list again at once in the new scope.
    connect(m_showAll, &QCheckBox::toggled, this, &MainReminderPanel::ShowMainReminder);
    heading->addWidget(m_showAll);

    m_grid = new RecordGrid(m_dataModule.dataset(QLatin1String(ListDataset)), this);
    m_grid->setObjectName(QStringLiteral("DBGrid45"));
    m_grid->setColumns({{"ID", "title_45_1"},
                        {"VEHICLEID", "title_45_2"},
                        {"NAME", "title_45_3"},
                        {"STARTDATE", "title_45_4"},
                        {"ENDDATE", "title_45_5"},
                        {"STARTODO", "title_45_6"},
                        {"ENDODO", "title_45_7"},
                        {"MAXIMUM", "title_45_8"},
                        {"DUE", "title_45_9"},
                        {"STATUS", "title_45_10"}});
    // The settings the rows are painted by are read once per refresh of the list.
    m_grid->gridModel()->setRowPainter([this]() -> RecordGridModel::RowColour {
        // Stays empty when coloured rows are off or reading the limits fails inside guarded; the
        // painter then returns an empty RowColour.
        std::optional<ReminderBand::Limits> limits;
        guarded("DBGrid45PrepareCanvas", [&] {
            if (Config::instance().read(ConfigKeys::ColouredGrid))
                limits = ReminderRowColour::configuredLimits();
        });
        if (!limits)
            return {};
        // The limits are copied into the per-row function, so every row of one refresh uses the
        // same bands; a row whose colour fails keeps RowColouring::Default.
        return [this, limits = *limits](int row) {
            quint32 colour = RowColouring::Default;
            guarded("DBGrid45PrepareCanvas", [&] { colour = ReminderRowColour::of(m_grid->dataset(), row, limits); });
            return colour;
        };
    });
    // The grid's own delegate is kept so that ShowMainReminder can switch back to it when
    // colouring is off.
    m_plain = m_grid->itemDelegate();
    // Parented to the grid, so it is deleted with it.
    m_unselected = new UnselectedLook(m_grid);
    layout->addWidget(m_grid, 1);

    m_noReminder = new QLabel(this);
    m_noReminder->setObjectName(QStringLiteral("noreminder"));
    CaptionRegistry::instance().addProperty(m_noReminder, "text", QStringLiteral("mainreminder_none"));
    layout->addWidget(m_noReminder);
    m_noVehicle = new QLabel(this);
    m_noVehicle->setObjectName(QStringLiteral("noreminder1"));
    CaptionRegistry::instance().addProperty(m_noVehicle, "text", QStringLiteral("mainreminder_novehicle"));
    layout->addWidget(m_noVehicle);
    layout->addStretch(0);
    // The panel starts in the no-vehicle state until ShowMainReminder first runs.
    showState(false, false, true);

    m_vehicle = Session::instance().currentVehicle();
    // Only records the vehicle; the list is drawn again at the next ShowMainReminder.
    connect(&Session::instance(), &Session::currentVehicleChanged, this,
            [this](const QString& idName) { m_vehicle = idName; });
    // The list shows itself again after a commit that wrote reminders or vehicles it shows: those
    // of the current vehicle, or of any vehicle while every reminder is listed.
    new CommitWatch(m_dataModule, MainReminderList::tables(), [this](const CommitNotice& notice) {
        if (m_showAll->isChecked() || notice.touches(MainReminderList::tables(), m_vehicle))
            ShowMainReminder();
    }, this);
}

void MainReminderPanel::vehicleChosen(const QString& vehicle)
{
    m_vehicle = vehicle;
    // UpdateReminder runs first so that the list is drawn from states computed for today.
    UpdateReminder();
    ShowMainReminder();
}

void MainReminderPanel::UpdateReminder()
{
    guarded("UpdateReminder", [&] {
        ::UpdateReminder::run(m_dataModule.connection(), Clock::today());
        // The pages and the list that show reminders follow the commit.
        m_dataModule.rememberDataVersion();
    });
}

void MainReminderPanel::showState(bool list, bool noReminder, bool noVehicle)
{
    m_grid->setVisible(list);
    m_noReminder->setVisible(noReminder);
    m_noVehicle->setVisible(noVehicle);
    m_image->setVisible(list);
}

void MainReminderPanel::ShowMainReminder()
{
    guarded("ShowMainReminder", [&] {
        const QString vehicle = m_vehicle;
        if (vehicle.isEmpty()) {
            showState(false, false, true);
            return;
        }
        const bool all = m_showAll->isChecked();
        const double limit = Config::instance().read(ConfigKeys::ReminderStatusLimit);
        // Counting first avoids reopening the dataset when nothing matches; count and filter get
        // the same vehicle, scope and limit.
        if (MainReminderList::count(m_dataModule.connection(), vehicle, all, limit) < 1) {
            showState(false, true, false);
            return;
        }
        // Reopened on each refresh, then narrowed by the filter.
        Dataset& list = m_dataModule.reopen(QLatin1String(ListDataset), MainReminderList::statement());
        list.setFilter(MainReminderList::filter(vehicle, all, limit));
        // With coloured rows the selected row keeps its band colour and black text.
        const bool coloured = Config::instance().read(ConfigKeys::ColouredGrid);
        // Without colours the model marks the current row and the plain delegate paints the
        // selection; with colours neither happens.
        m_grid->gridModel()->setMarkCurrentRow(!coloured);
        m_grid->setItemDelegate(coloured ? static_cast<QAbstractItemDelegate*>(m_unselected) : m_plain);
        // The grid and the icon show only in this state.
        showState(true, false, false);
    });
}
