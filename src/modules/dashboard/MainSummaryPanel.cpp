/*
 * Builds the Main page's summary tabs: odometers, two cost tabs, averages, box settings and a
 * quick report, each figure a read-only line edit kept by object name in m_fields. vehicleChosen
 * records the vehicle, hands it to MainFigures, runs the reminder steps and MakeFullStat while
 * connected, and passes it to the quick report. MakeFullStat reads every sum through MainCostSums
 * with the configured boxes; afterwards MainCostSums and MainFigures emit changed after commits,
 * and showCosts and showOdometer fill the fields from them. Tab and label texts are registered
 * with CaptionRegistry.
 */
#include "modules/dashboard/MainSummaryPanel.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "data/MainFigures.h"
#include "data/Odometer.h"
#include "data/CostBoxesConfig.h"
#include "rules/CostSummary.h"
#include "modules/dashboard/MainCostBoxes.h"
#include "modules/dashboard/MainCostSums.h"
#include "modules/dashboard/QuickReport.h"
#include "modules/dashboard/store/UpdateReminder.h"
#include "pages/record/ConfigForm.h"
#include "pages/record/ConsumptionUnit.h"
#include "shell/CaptionRegistry.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "shell/Clock.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// An amount of money as the grids show one: with the DefaultDecimal mask.
QString moneyText(double value)
{
    // Used for every money field, so a changed mask or separator shows at the next showCosts.
    return DecimalMask::fromConfig().format(value, DisplayFormats::current().decimalSeparator);
}

} // namespace

MainSummaryPanel::MainSummaryPanel(DataModule& dataModule, QWidget* parent)
    : QWidget(parent), m_dataModule(dataModule), m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("MainSummaryPanel"));
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    // Tabs are added in build order, which fixes the index each tab's caption callback writes to.
    QWidget* main = buildTab(QStringLiteral("main_tab_main"));
    QFormLayout* odometer = group(main, QStringLiteral("main_odometers"));
    addField(odometer, QStringLiteral("odometer"), QStringLiteral("main_odometer"));
    m_lastSource = new QLabel(main);
    m_lastSource->setObjectName(QStringLiteral("actualodosource"));
    // An empty label puts the source text under its odometer field, in the value column.
    odometer->addRow(QString(), m_lastSource);
    addField(odometer, QStringLiteral("firstodometer"), QStringLiteral("main_firstodometer"));
    m_firstSource = new QLabel(main);
    m_firstSource->setObjectName(QStringLiteral("firstodosource"));
    odometer->addRow(QString(), m_firstSource);
    addField(odometer, QStringLiteral("covereddistance"), QStringLiteral("main_covereddistance"));

    // Field object names with their captions, by group.
    using Fields = QList<QPair<const char*, const char*>>;
    QWidget* costs1 = buildTab(QStringLiteral("main_tab_cost1"));
    // Each entry pairs a group caption with its fields; groups are placed two to a row in list
    // order, so list order is layout order.
    const QList<QPair<const char*, Fields>> first = {
        {"main_vehicle",
         {{"purchaseprice", "main_purchaseprice"}, {"leasing", "main_leasing"}, {"insurance", "main_insurance"},
          {"licence", "main_licence"}, {"vehicletotal", "main_total"}, {"actualvalue", "main_actualvalue"}}},
        {"main_fuel", {{"f1", "main_f1"}, {"f2", "main_f2"}, {"f3", "main_total"}}},
        {"main_distance", {{"d1", "main_d1"}, {"d2", "main_d2"}, {"d3", "main_d3"}}},
        {"main_service",
         {{"s1", "main_s1"}, {"s2", "main_s2"}, {"s3", "main_s3"}, {"s4", "main_s4"}, {"s5", "main_total"}}},
        {"main_expenses", {{"e1", "main_total"}}},
        {"main_income", {{"e2", "main_total"}}},
    };
    QWidget* costs2 = buildTab(QStringLiteral("main_tab_cost2"));
    const QList<QPair<const char*, Fields>> second = {
        {"main_tire", {{"t1", "main_total"}, {"t2", "main_t2"}, {"t3", "main_expense"}}},
        {"main_trip", {{"t4", "main_total"}, {"t5", "main_t5"}, {"t6", "main_expense"}}},
        {"main_accident", {{"t7", "main_total"}, {"t8", "main_t8"}, {"t9", "main_expense"}}},
        {"main_breakdown", {{"t10", "main_total"}, {"t11", "main_t11"}, {"t12", "main_expense"}}},
    };
    for (const auto& [tab, groups] : {qMakePair(costs1, first), qMakePair(costs2, second)}) {
        for (const auto& [caption, fields] : groups) {
            QFormLayout* form = group(tab, QLatin1String(caption));
            for (const auto& [name, fieldCaption] : fields)
                addField(form, QLatin1String(name), QLatin1String(fieldCaption));
        }
    }
    QWidget* result = buildTab(QStringLiteral("main_tab_result"));
    QFormLayout* averages = group(result, QString());
    // Twelve fields vp1 to vp12, matching the twelve averages that showCosts writes by index.
    for (int v = 1; v <= 12; ++v)
        addField(averages, QStringLiteral("vp%1").arg(v), QStringLiteral("main_vp%1").arg(v));

    // "Refresh Data" on each cost tab.
    int number = 1;
    // The buttons are named btnRefreshStat1 to btnRefreshStat3 in the order costs1, costs2,
    // result, and all run the same full read.
    for (QWidget* tab : {costs1, costs2, result}) {
        auto* refresh = captionedButton(tab, QStringLiteral("btnRefreshStat%1").arg(number++), QStringLiteral("main_refresh"));
        connect(refresh, &QPushButton::clicked, this, &MainSummaryPanel::btnRefreshStatClick);
        auto* grid = static_cast<QGridLayout*>(tab->layout());
        // The button takes the row after the last group; the row after it gets all spare height,
        // so the groups and the button stay at the top.
        grid->addWidget(refresh, grid->rowCount(), 0, Qt::AlignLeft);
        grid->setRowStretch(grid->rowCount(), 1);
    }
    buildSettings();
    m_quickReport = new QuickReport(m_dataModule, m_tabs);
    addTab(m_quickReport, QStringLiteral("main_tab_quickreport"));

    // The figures and the sums follow the commits for themselves; the panel shows them.
    m_costs = new MainCostSums(m_dataModule, this);
    connect(&m_dataModule.mainFigures(), &MainFigures::changed, this, [this] {
        showOdometer();
        showCosts(); // the averages are per covered distance
    });
    connect(m_costs, &MainCostSums::changed, this, &MainSummaryPanel::showCosts);
    // The source fields ("source: Fuel") are shown again in each language the program switches to.
    CaptionRegistry::instance().add(m_lastSource, QStringLiteral("msg_121"), [this](const QString&) { showOdometer(); });
}

QWidget* MainSummaryPanel::buildTab(const QString& captionId)
{
    auto* tab = new QWidget(m_tabs);
    // The grid becomes the tab's layout; group and the refresh buttons reach it through
    // tab->layout().
    new QGridLayout(tab);
    addTab(tab, captionId);
    return tab;
}

void MainSummaryPanel::addTab(QWidget* tab, const QString& captionId)
{
    // The tab text starts empty and the caption callback fills it with the text for the caption
    // id.
    const int index = m_tabs->addTab(tab, QString());
    // The callback writes by index, so tabs must not be reordered or removed once added.
    CaptionRegistry::instance().add(tab, captionId, [tabs = m_tabs, index](const QString& text) {
        tabs->setTabText(index, text);
    });
}

QFormLayout* MainSummaryPanel::group(QWidget* tab, const QString& captionId)
{
    // Groups fill the tab two to a row.
    auto* grid = static_cast<QGridLayout*>(tab->layout());
    // The number of items already in the grid picks the cell: the third group (count 2) goes to
    // row 1, column 0, the fourth to row 1, column 1.
    const int count = grid->count();
    auto* box = new QGroupBox(tab);
    // An empty caption gives an untitled box, as the averages group has.
    if (!captionId.isEmpty())
        CaptionRegistry::instance().addProperty(box, "title", captionId);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    grid->addWidget(box, count / 2, count % 2, Qt::AlignTop);
    return form;
}

QLineEdit* MainSummaryPanel::addField(QFormLayout* form, const QString& objectName, const QString& captionId)
{
    // Created without a parent; addRow reparents the edit and the label to the group box.
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    edit->setMinimumWidth(150);
    // Every field holds a figure: right-aligned, as numbers stand in the grids.
    edit->setAlignment(Qt::AlignRight);
    auto* label = new QLabel;
    CaptionRegistry::instance().addProperty(label, "text", captionId);
    form->addRow(label, edit);
    // A repeated object name would replace the earlier entry, leaving that field out of reach of
    // setNumber.
    m_fields.insert(objectName, edit);
    return edit;
}

QLabel* MainSummaryPanel::sourceLabel(const QString& objectName) const
{
    // Only the two odometer source labels are known; any other name gives nullptr.
    if (objectName == QLatin1String("actualodosource"))
        return m_lastSource;
    if (objectName == QLatin1String("firstodosource"))
        return m_firstSource;
    return nullptr;
}

QCheckBox* MainSummaryPanel::box(const QString& objectName) const
{
    // The boxes live in the settings form that buildSettings creates in the constructor.
    return m_boxForm->control<QCheckBox>(objectName);
}

void MainSummaryPanel::buildSettings()
{
    m_boxForm = MainCostBoxes::build(m_tabs);
    // The margins a tab's own layout has.
    const int margin = m_boxForm->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    m_boxForm->setContentsMargins(margin, margin, margin, margin);
    addTab(m_boxForm, QStringLiteral("main_tab_settings"));
}

void MainSummaryPanel::setReminderSteps(std::function<void(const QString&)> steps)
{
    // Once set, these steps take the place of the built-in UpdateReminder run in reminderSteps.
    m_reminderSteps = std::move(steps);
}

void MainSummaryPanel::vehicleChosen(const QString& vehicle)
{
    // Recorded first, since showCosts compares it with the vehicle the kept sums were read for.
    m_vehicle = vehicle;
    // The three odometer fields at "0", then FuelStat and CalcOdo.
    guarded("FuelStat", [&] { m_dataModule.mainFigures().setVehicle(vehicle); });
    // Without a connection only MainFigures and the quick report learn of the pick; the sums stay
    // as they were.
    if (m_dataModule.isConnected()) {
        reminderSteps(vehicle);
        MakeFullStat();
    }
    // The quick report's chart was the vehicle's before.
    m_quickReport->setVehicle(vehicle);
}

void MainSummaryPanel::reminderSteps(const QString& vehicle)
{
    // Installed steps take over completely; the fallback only brings the reminder states up to
    // date for today.
    if (m_reminderSteps) {
        m_reminderSteps(vehicle);
        return;
    }
    guarded("UpdateReminder", [&] { UpdateReminder::run(m_dataModule.connection(), Clock::today()); });
}

void MainSummaryPanel::btnRefreshStatClick()
{
    MakeFullStat();
}

void MainSummaryPanel::setNumber(const QString& objectName, double value)
{
    // The name must be one added by addField; showCosts uses the names the constructor gave.
    m_fields.value(objectName)->setText(moneyText(value));
}

void MainSummaryPanel::MakeFullStat()
{
    guarded("MakeFullStat", [&] {
        if (!m_dataModule.isConnected())
            return;
        // Always a full read with the boxes configured now, so a refresh picks up changed
        // settings.
        m_costs->read(m_vehicle, CostBoxesConfig::read());
        showCosts();
    });
}

void MainSummaryPanel::showCosts()
{
    guarded("MakeFullStat", [&] {
        // Skips when the kept sums were read for another vehicle, as after a pick made while
        // disconnected, and while no vehicle is chosen.
        if (m_costs->vehicle() != m_vehicle || m_vehicle.isEmpty())
            return;
        const CostBoxes& boxes = m_costs->boxes();
        const CostSums& s = m_costs->sums();
        // A missing covered distance counts as zero for the averages but leaves the d1 field
        // empty.
        const std::optional<double> covered = m_dataModule.mainFigures().odometer().coveredDistance;
        const Config& config = Config::instance();
        // The summary supplies the formatted fuel quantities and the twelve averages; the money
        // fields are formatted below with moneyText.
        const CostSummary summary =
            CostSummaryRule::summarize(s, boxes, covered.value_or(0.0), DecimalMask::fromConfig(),
                                       config.read(ConfigKeys::CurrencyUnit), DisplayFormats::current().decimalSeparator);
        const QList<QPair<const char*, double>> sums = {
            {"purchaseprice", s.purchasePrice}, {"leasing", s.leasing}, {"insurance", s.insurance},
            {"licence", s.licence},             {"vehicletotal", s.vehicleTotal}, {"actualvalue", s.actualValue},
            {"f1", s.f1},   {"f2", s.f2},   {"f3", s.f3},   {"s1", s.s1},   {"s2", s.s2},   {"s3", s.s3},
            {"s4", s.s4},   {"s5", s.s5},   {"e1", s.e1},   {"e2", s.e2},   {"t1", s.t1},   {"t2", s.t2},
            {"t3", s.t3},   {"t4", s.t4},   {"t5", s.t5},   {"t6", s.t6},   {"t7", s.t7},   {"t8", s.t8},
            {"t9", s.t9},   {"t10", s.t10}, {"t11", s.t11}, {"t12", s.t12},
        };
        for (const auto& [name, value] : sums)
            setNumber(QLatin1String(name), value);
        // d1 is a distance, so it takes figureText rather than the money mask.
        m_fields.value(QStringLiteral("d1"))->setText(MainFigures::figureText(covered));
        // The fuel quantities in the vehicle's units, as the Fuel page names them.
        const ConsumptionUnit::Units& units = m_costs->units();
        m_fields.value(QStringLiteral("d2"))->setText(ConsumptionUnit::withUnit(summary.d2, units.quantity));
        m_fields.value(QStringLiteral("d3"))->setText(ConsumptionUnit::withUnit(summary.d3, units.quantity2));
        const QStringList averages = {summary.vp1, summary.vp2, summary.vp3, summary.vp4,
                                      summary.vp5, summary.vp6, summary.vp7, summary.vp8,
                                      summary.vp9, summary.vp10, summary.vp11, summary.vp12};
        // Index v fills field vp(v+1): averages[0] goes to vp1.
        for (int v = 0; v < averages.size(); ++v)
            m_fields.value(QStringLiteral("vp%1").arg(v + 1))->setText(averages.at(v));
    });
}

void MainSummaryPanel::showOdometer()
{
    const OdoFigures& odometer = m_dataModule.mainFigures().odometer();
    // Absent figures leave their fields empty.
    m_fields.value(QStringLiteral("odometer"))->setText(MainFigures::figureText(odometer.last));
    m_fields.value(QStringLiteral("firstodometer"))->setText(MainFigures::figureText(odometer.first));
    m_fields.value(QStringLiteral("covereddistance"))->setText(MainFigures::figureText(odometer.coveredDistance));
    // An empty source shows as an ellipsis, otherwise msg_121's text followed by the source.
    m_lastSource->setText(MainFigures::sourceText(odometer.lastSource));
    m_firstSource->setText(MainFigures::sourceText(odometer.firstSource));
}
