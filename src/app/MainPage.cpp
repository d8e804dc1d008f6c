#include "app/MainPage.h"
#include "data/DataModule.h"
#include "data/CommitWatch.h"
#include "data/DatasetModel.h"
#include "data/SiteFilter.h"
#include "data/StoredFormat.h"
#include "pages/record/ListLoader.h"
#include "pages/record/PickCombo.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"
#include "modules/dashboard/MainReminderPanel.h"
#include "modules/dashboard/MainSummaryPanel.h"
#include "shell/CaptionRegistry.h"
#include "shell/CurrentVehicleFollow.h"
#include "shell/ErrorLog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

const char* const ActiveVehicles = "tblActiveVehicle";

// The columns of the vehicle list, in the order shown, with the catalogue ids of their titles.
const QList<QPair<QString, QString>>& gridColumns()
{
    static const QList<QPair<QString, QString>> columns = {
        {"ID", "main_grid_id"},         {"PLATE", "main_grid_plate"}, {"IDNAME", "main_grid_idname"},
        {"YEAR", "main_grid_year"},     {"MAKER", "main_grid_maker"}, {"MODEL", "main_grid_model"},
    };
    return columns;
}

} // namespace

MainPage::MainPage(DataModule& data, QWidget* parent)
    : QWidget(parent), m_data(data), m_grid(new QTableView), m_picture(new QLabel)
{
    setObjectName(QStringLiteral("tab0"));
    m_grid->setObjectName(QStringLiteral("DBGrid8"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumWidth(480);
    m_grid->setMaximumWidth(640);

    m_picture->setObjectName(QStringLiteral("mainimage"));
    m_picture->setAlignment(Qt::AlignCenter);

    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    // The site filter's picker, its reset and its message, above the list.
    m_sites = new PickCombo;
    m_sites->setObjectName(QStringLiteral("dbsiteslist"));
    m_sites->setMinimumWidth(160);
    auto* resetSite = captionedButton(this, QStringLiteral("btnResetSiteFilter"), QStringLiteral("main_resetsite"));
    m_siteMessage = new QLabel(QStringLiteral("..."));
    m_siteMessage->setObjectName(QStringLiteral("lbsitemessage"));
    m_siteMessage->setWordWrap(true);
    // The hint of a chosen site follows the language while it is shown.
    CaptionRegistry::instance().add(m_siteMessage, QStringLiteral("msg_234"), [this](const QString& hint) {
        if (m_siteHintShown)
            m_siteMessage->setText(hint);
    });
    auto* siteRow = new QHBoxLayout;
    auto* siteCaption = new QLabel;
    CaptionRegistry::instance().add(siteCaption, QStringLiteral("main_site"),
                                    [siteCaption](const QString& t) { siteCaption->setText(t); });
    siteRow->addWidget(siteCaption);
    siteRow->addWidget(m_sites);
    siteRow->addWidget(resetSite);
    siteRow->addWidget(m_siteMessage, 1);
    left->addLayout(siteRow);
    connect(m_sites, &QComboBox::activated, this, [this] { guarded("dbsiteslistSelect", [&] { dbsiteslistSelect(); }); });
    connect(resetSite, &QPushButton::clicked, this,
            [this] { guarded("btnResetSiteFilterClick", [&] { btnResetSiteFilterClick(); }); });
    connect(&data.siteFilter(), &SiteFilter::changed, this,
            [this](const QString& site) { guarded("dbsiteslistSelect", [&] { siteChanged(site); }); });
    // Sites added, renamed or made inactive show in the picker at once.
    new CommitWatch(data, {QStringLiteral("SITE")}, [this](const CommitNotice&) {
        guarded("qryMainSiteAfterCommit", [&] { loadSites(); });
    }, this);

    left->addWidget(m_grid, 1);

    // The buttons beside the list: add a vehicle, and refresh the reminders (enabled by a pick).
    auto* addVehicle = captionedButton(this, QStringLiteral("btnAddVehicle"), QStringLiteral("main_addvehicle"));
    m_updateReminder =
        captionedButton(this, QStringLiteral("btnUpdateReminder"), QStringLiteral("main_updatereminder"));
    m_updateReminder->setEnabled(false);
    auto* updateReliability =
        captionedButton(this, QStringLiteral("btnUpdateReliability"), QStringLiteral("main_updatereliability"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addVehicle);
    buttons->addWidget(m_updateReminder);
    buttons->addWidget(updateReliability);
    buttons->addStretch(1);
    left->addLayout(buttons);
    connect(addVehicle, &QPushButton::clicked, this, &MainPage::addVehicleClicked);
    connect(m_updateReminder, &QPushButton::clicked, this, &MainPage::updateReminderClicked);
    connect(updateReliability, &QPushButton::clicked, this, &MainPage::updateReliabilityClicked);
    row->addLayout(left);
    row->addWidget(m_picture, 1);

    // The summaries of the chosen vehicle, beside the list.
    auto* summary = new MainSummaryPanel(data, this);
    m_summary = summary;
    row->insertWidget(1, summary, 1);
    connect(this, &MainPage::vehicleChosen, summary, &MainSummaryPanel::vehicleChosen);

    // The reminder list of the chosen vehicle, below the list; its steps run within the pick.
    auto* reminders = new MainReminderPanel(data, this);
    left->addWidget(reminders, 1);
    summary->setReminderSteps([reminders](const QString& vehicle) { reminders->vehicleChosen(vehicle); });

    // The list and the current vehicle follow renames, deactivations and deletions.
    new CurrentVehicleFollow(data, this);

    // A mouse press on another row moves the current row and the pick runs there (below);
    // the click that ends that press does not pick again, so one pick runs its queries once.
    // A click on the row that is current already picks it.
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (std::exchange(m_pickedByPress, false))
            return;
        guarded("DBGrid8CellClick", [&] {
            m_data.dataset(QLatin1String(ActiveVehicles)).setCurrentRow(index.row());
            DBGrid8CellClick();
        });
    });
}

MainPage::~MainPage() = default;

void MainPage::attach()
{
    Dataset& vehicles = m_data.dataset(QLatin1String(ActiveVehicles));
    m_model = std::make_unique<DatasetModel>(vehicles);
    DatasetModel* model = m_model.get();
    for (const auto& entry : gridColumns()) {
        const QString column = entry.first;
        CaptionRegistry::instance().add(model, entry.second,
                                        [model, column](const QString& t) { model->setColumnTitle(column, t); });
    }
    m_grid->setModel(m_model.get());

    // Only the list's six columns, in their order.
    QHeaderView* header = m_grid->horizontalHeader();
    for (int c = 0; c < vehicles.columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
    int visual = 0;
    for (const auto& entry : gridColumns()) {
        const int c = vehicles.columnIndex(entry.first);
        if (c < 0)
            continue;
        m_grid->setColumnHidden(c, false);
        header->moveSection(header->visualIndex(c), visual++);
    }
    m_grid->resizeColumnsToContents();
    // The widths follow the rows read again (here, or when the page shows next: a hidden list
    // measures no rows): a list that was empty at the first start would otherwise keep widths
    // fitted to its titles only.
    connect(model, &QAbstractItemModel::modelReset, m_grid, [grid = m_grid] {
        if (grid->isVisible())
            grid->resizeColumnsToContents();
    });
    loadSites();
    siteChanged(m_data.siteFilter().site());
    // A key press that moves the selection runs the row click like a mouse click.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
                    return;
                guarded("DBGrid8KeyUp", [&] {
                    Dataset& ds = m_data.dataset(QLatin1String(ActiveVehicles));
                    if (ds.currentRow() != current.row()) {
                        ds.setCurrentRow(current.row());
                        DBGrid8CellClick();
                        m_pickedByPress = true;
                    }
                });
            });
}

void MainPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_model)
        m_grid->resizeColumnsToContents();
}

void MainPage::detach()
{
    m_grid->setModel(nullptr);
    m_model.reset();
}

bool MainPage::selectFirstVehicle()
{
    if (!m_model)
        return false;
    Dataset& vehicles = m_data.dataset(QLatin1String(ActiveVehicles));
    if (vehicles.rowCount() == 0)
        return false;
    vehicles.first();
    m_grid->selectRow(0);
    DBGrid8CellClick();
    return true;
}

void MainPage::selectVehicle(const QString& idName)
{
    if (!m_model)
        return;
    Dataset& vehicles = m_data.dataset(QLatin1String(ActiveVehicles));
    const int row = idName.isEmpty() ? -1 : vehicles.find(QStringLiteral("IDNAME"), idName);
    if (row < 0) {
        m_grid->clearSelection();
        m_updateReminder->setEnabled(false);
        emit vehicleChosen(QString());
        return;
    }
    vehicles.setCurrentRow(row);
    DBGrid8CellClick();
}

void MainPage::DBGrid8CellClick()
{
    if (!m_model)
        return;
    Dataset& vehicles = m_data.dataset(QLatin1String(ActiveVehicles));
    const int row = vehicles.currentRow();
    if (row >= 0 && m_grid->currentIndex().row() != row)
        m_grid->selectRow(row);
    m_updateReminder->setEnabled(row >= 0 && vehicles.id(row) > 0);
    // A vehicle of a site picked while no site is chosen chooses its site.
    SiteFilter& sites = m_data.siteFilter();
    if (row >= 0 && !sites.isChosen()) {
        const QString site = vehicles.value(row, QStringLiteral("SITE")).toString();
        if (!site.isEmpty()) {
            const QString idName = vehicles.value(row, QStringLiteral("IDNAME")).toString();
            m_sites->setValue(site);
            dbsiteslistSelect();
            const int again = vehicles.find(QStringLiteral("IDNAME"), idName);
            if (again >= 0) {
                vehicles.setCurrentRow(again);
                m_grid->selectRow(again);
            }
        }
    }
    // The summaries of the chosen vehicle follow it once their module computes them.
    emit vehicleChosen(selectedVehicle());
}

QString MainPage::selectedVehicle() const
{
    if (!m_model)
        return QString();
    Dataset& vehicles = m_data.dataset(QLatin1String(ActiveVehicles));
    const int row = vehicles.currentRow();
    return row >= 0 ? vehicles.value(row, QStringLiteral("IDNAME")).toString() : QString();
}

bool MainPage::eventFilter(QObject* watched, QEvent* event)
{
    // Each press starts afresh: only a pick made by this press holds back its click.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress)
        m_pickedByPress = false;
    return QWidget::eventFilter(watched, event);
}

void MainPage::dbsiteslistSelect()
{
    const QString site = m_sites->value();
    if (site.isEmpty())
        return;
    WaitCursor cursor;
    m_data.siteFilter().choose(site);
    m_siteHintShown = true;
    m_siteMessage->setText(tr_("msg_234"));
}

void MainPage::btnResetSiteFilterClick()
{
    WaitCursor cursor;
    m_data.siteFilter().clear();
    siteChanged(QString());
    loadSites();
}

void MainPage::loadSites()
{
    if (!m_data.isConnected())
        return;
    const QString chosen = m_data.siteFilter().site();
    m_sites->setItems(ListLoader(m_data.connection()).roleValues(RoleSource::sites().sortedByName()));
    m_sites->setValue(chosen);
}

void MainPage::siteChanged(const QString& site)
{
    m_sites->setValue(site);
    if (site.isEmpty()) {
        m_siteHintShown = false;
        m_siteMessage->setText(QStringLiteral("..."));
    }
    if (!m_model)
        return;
    // The active vehicles of the site and those without one; all active ones without a site.
    // The stock batches are read by a bound condition of the site.
    Dataset& vehicles = m_data.dataset(QLatin1String(ActiveVehicles));
    const QString chosen = m_data.siteFilter().isChosen() ? site : QString();
    const QString batches = QStringLiteral("tblPartInventory");
    if (chosen.isEmpty()) {
        m_data.setCondition(batches, QString(), {});
        vehicles.clearFilter();
        return;
    }
    m_data.setCondition(batches, SiteFilter::condition(QStringLiteral("\"SITE\"")), {chosen});
    vehicles.setFilter([chosen](const Dataset::RowView& row) {
        return StoredFormat::toBool(row.value(QStringLiteral("ACTIVE")))
               && SiteFilter::accepts(chosen, row.value(QStringLiteral("SITE")));
    });
}

void MainPage::setBrandingPicture(const QPixmap& picture)
{
    m_picture->setPixmap(picture);
}
