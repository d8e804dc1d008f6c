#include "modules/dashboard/MainSummaryPanel.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "data/MainFigures.h"
#include "data/Odometer.h"
#include "modules/dashboard/CostSummary.h"
#include "modules/dashboard/MainCostSums.h"
#include "modules/dashboard/UpdateReminder.h"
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
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct BoxSpec {
    const char* name;
    const char* captionId;
    BoolKey key;
};

// The boxes of the "Settings" tab, each kept in the configuration key of its name.
const std::vector<BoxSpec>& boxSpecs()
{
    static const std::vector<BoxSpec> specs = {
        {"Vf1", "main_vf1", ConfigKeys::Vf1},   {"Vf2", "main_vf2", ConfigKeys::Vf2},
        {"Vv1", "main_vv1", ConfigKeys::Vv1},   {"Vv2", "main_vv2", ConfigKeys::Vv2},
        {"Vv3", "main_vv3", ConfigKeys::Vv3},   {"Vv4", "main_vv4", ConfigKeys::Vv4},
        {"Vv5", "main_vv5", ConfigKeys::Vv5},   {"Vs1", "main_vs1", ConfigKeys::Vs1},
        {"Vs2", "main_vs2", ConfigKeys::Vs2},   {"Vs3", "main_vs3", ConfigKeys::Vs3},
        {"Vs4", "main_vs4", ConfigKeys::Vs4},   {"Vs5", "main_vs5", ConfigKeys::Vs5},
        {"Vs6", "main_vs6", ConfigKeys::Vs6},   {"Vs7", "main_vs7", ConfigKeys::Vs7},
        {"Vs8", "main_vs8", ConfigKeys::Vs8},   {"Vs9", "main_vs9", ConfigKeys::Vs9},
        {"Vs10", "main_vs10", ConfigKeys::Vs10}, {"Vt1", "main_vt1", ConfigKeys::Vt1},
        {"Vt2", "main_vt2", ConfigKeys::Vt2},   {"Vt3", "main_vt3", ConfigKeys::Vt3},
        {"Vt4", "main_vt4", ConfigKeys::Vt4},   {"Va1", "main_va1", ConfigKeys::Va1},
        {"Va2", "main_va2", ConfigKeys::Va2},   {"Vb1", "main_vb1", ConfigKeys::Vb1},
        {"Vb2", "main_vb2", ConfigKeys::Vb2},   {"Vo1", "main_vo1", ConfigKeys::Vo1},
        {"Vo2", "main_vo2", ConfigKeys::Vo2},
    };
    return specs;
}

const BoxSpec* boxSpec(const QString& name)
{
    for (const BoxSpec& spec : boxSpecs())
        if (name == QLatin1String(spec.name))
            return &spec;
    return nullptr;
}

// A box that, checked, unchecks and disables others (unchecked, it enables them again), or
// unchecks its one partner.
struct Coupling {
    const char* box;
    QStringList others;
    bool disables;
};

const std::vector<Coupling>& couplings()
{
    static const std::vector<Coupling> list = {
        {"Vv1", {"Vv2"}, false},
        {"Vv2", {"Vv1"}, false},
        {"Vs5", {"Vs1", "Vs2", "Vs3", "Vs4"}, true},
        {"Vs10", {"Vs6", "Vs7", "Vs8", "Vs9"}, true},
    };
    return list;
}

QString numberText(double value)
{
    return StoredFormat::formatNumber(value, 10, DisplayFormats::current().decimalSeparator);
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

    QWidget* main = buildTab(QStringLiteral("main_tab_main"));
    QFormLayout* odometer = group(main, QStringLiteral("main_odometers"));
    addField(odometer, QStringLiteral("odometer"), QStringLiteral("main_odometer"));
    m_lastSource = new QLabel(main);
    m_lastSource->setObjectName(QStringLiteral("actualodosource"));
    odometer->addRow(QString(), m_lastSource);
    addField(odometer, QStringLiteral("firstodometer"), QStringLiteral("main_firstodometer"));
    m_firstSource = new QLabel(main);
    m_firstSource->setObjectName(QStringLiteral("firstodosource"));
    odometer->addRow(QString(), m_firstSource);
    addField(odometer, QStringLiteral("covereddistance"), QStringLiteral("main_covereddistance"));

    // Field object names with their captions, by group.
    using Fields = QList<QPair<const char*, const char*>>;
    QWidget* costs1 = buildTab(QStringLiteral("main_tab_cost1"));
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
    for (int v = 1; v <= 12; ++v)
        addField(averages, QStringLiteral("vp%1").arg(v), QStringLiteral("main_vp%1").arg(v));

    // "Refresh Data" on each cost tab.
    int number = 1;
    for (QWidget* tab : {costs1, costs2, result}) {
        auto* refresh = captionedButton(tab, QStringLiteral("btnRefreshStat%1").arg(number++), QStringLiteral("main_refresh"));
        connect(refresh, &QPushButton::clicked, this, &MainSummaryPanel::btnRefreshStatClick);
        auto* grid = static_cast<QGridLayout*>(tab->layout());
        grid->addWidget(refresh, grid->rowCount(), 0, Qt::AlignLeft);
        grid->setRowStretch(grid->rowCount(), 1);
    }
    buildSettings();

    // The figures and the sums follow the commits for themselves; the panel shows them.
    m_costs = new MainCostSums(m_dataModule, this);
    connect(&m_dataModule.mainFigures(), &MainFigures::changed, this, [this] {
        showOdometer();
        showCosts(); // the averages are per covered distance
    });
    connect(m_costs, &MainCostSums::changed, this, &MainSummaryPanel::showCosts);
    showOdometer();
}

QWidget* MainSummaryPanel::buildTab(const QString& captionId)
{
    auto* tab = new QWidget(m_tabs);
    new QGridLayout(tab);
    const int index = m_tabs->addTab(tab, QString());
    CaptionRegistry::instance().add(tab, captionId, [tabs = m_tabs, index](const QString& text) {
        tabs->setTabText(index, text);
    });
    return tab;
}

QFormLayout* MainSummaryPanel::group(QWidget* tab, const QString& captionId)
{
    // Groups fill the tab two to a row.
    auto* grid = static_cast<QGridLayout*>(tab->layout());
    const int count = grid->count();
    auto* box = new QGroupBox(tab);
    if (!captionId.isEmpty())
        CaptionRegistry::instance().addProperty(box, "title", captionId);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    grid->addWidget(box, count / 2, count % 2, Qt::AlignTop);
    return form;
}

QLineEdit* MainSummaryPanel::addField(QFormLayout* form, const QString& objectName, const QString& captionId)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    edit->setMinimumWidth(150);
    auto* label = new QLabel;
    CaptionRegistry::instance().addProperty(label, "text", captionId);
    form->addRow(label, edit);
    m_fields.insert(objectName, edit);
    return edit;
}

QLabel* MainSummaryPanel::sourceLabel(const QString& objectName) const
{
    if (objectName == QLatin1String("actualodosource"))
        return m_lastSource;
    if (objectName == QLatin1String("firstodosource"))
        return m_firstSource;
    return nullptr;
}

void MainSummaryPanel::buildSettings()
{
    auto* tab = new QWidget(m_tabs);
    auto* grid = new QGridLayout(tab);
    const int index = m_tabs->addTab(tab, QString());
    CaptionRegistry::instance().add(tab, QStringLiteral("main_tab_settings"), [tabs = m_tabs, index](const QString& t) {
        tabs->setTabText(index, t);
    });
    const Config& config = Config::instance();
    int i = 0;
    const int rows = 14;
    for (const BoxSpec& spec : boxSpecs()) {
        auto* box = new QCheckBox(tab);
        const QString name = QLatin1String(spec.name);
        box->setObjectName(name);
        CaptionRegistry::instance().addProperty(box, "text", QLatin1String(spec.captionId));
        box->setChecked(config.read(spec.key));
        connect(box, &QCheckBox::clicked, this, [this, name] { boxClicked(name); });
        grid->addWidget(box, i % rows, i / rows);
        m_boxes.insert(name, box);
        ++i;
    }
    grid->setRowStretch(rows, 1);
    // The boxes that a checked box disables start disabled.
    for (const Coupling& c : couplings())
        if (c.disables && m_boxes.value(QLatin1String(c.box))->isChecked())
            for (const QString& other : c.others)
                m_boxes.value(other)->setEnabled(false);
}

void MainSummaryPanel::boxClicked(const QString& name)
{
    guarded((name + QStringLiteral("Click")).toLatin1().constData(), [&] {
        Config::instance().write(boxSpec(name)->key, m_boxes.value(name)->isChecked());
        applyCouplings(name);
    });
}

void MainSummaryPanel::applyCouplings(const QString& name)
{
    const bool checked = m_boxes.value(name)->isChecked();
    for (const Coupling& c : couplings()) {
        if (name != QLatin1String(c.box))
            continue;
        for (const QString& other : c.others) {
            QCheckBox* box = m_boxes.value(other);
            if (checked && box->isChecked()) {
                box->setChecked(false);
                Config::instance().write(boxSpec(other)->key, false);
            }
            if (c.disables)
                box->setEnabled(!checked);
        }
    }
}

void MainSummaryPanel::setReminderSteps(std::function<void(const QString&)> steps)
{
    m_reminderSteps = std::move(steps);
}

void MainSummaryPanel::vehicleChosen(const QString& vehicle)
{
    m_vehicle = vehicle;
    // The three odometer fields at "0", then FuelStat and CalcOdo.
    guarded("FuelStat", [&] { m_dataModule.mainFigures().setVehicle(vehicle); });
    if (!m_dataModule.isConnected())
        return;
    reminderSteps(vehicle);
    MakeFullStat();
}

void MainSummaryPanel::reminderSteps(const QString& vehicle)
{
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
    m_fields.value(objectName)->setText(numberText(value));
}

void MainSummaryPanel::MakeFullStat()
{
    guarded("MakeFullStat", [&] {
        if (!m_dataModule.isConnected())
            return;
        m_costs->read(m_vehicle, CostBoxes::fromConfig());
        showCosts();
    });
}

void MainSummaryPanel::showCosts()
{
    guarded("MakeFullStat", [&] {
        if (m_costs->vehicle() != m_vehicle || m_vehicle.isEmpty())
            return;
        const CostBoxes& boxes = m_costs->boxes();
        const CostSums& s = m_costs->sums();
        const std::optional<double> covered = m_dataModule.mainFigures().odometer().coveredDistance;
        const Config& config = Config::instance();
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
        m_fields.value(QStringLiteral("d1"))->setText(MainFigures::figureText(covered));
        // The fuel quantities in the vehicle's units, as the Fuel page names them.
        const ConsumptionUnit::Units& units = m_costs->units();
        m_fields.value(QStringLiteral("d2"))->setText(ConsumptionUnit::withUnit(summary.d2, units.quantity));
        m_fields.value(QStringLiteral("d3"))->setText(ConsumptionUnit::withUnit(summary.d3, units.quantity2));
        const QStringList averages = {summary.vp1, summary.vp2, summary.vp3, summary.vp4,
                                      summary.vp5, summary.vp6, summary.vp7, summary.vp8,
                                      summary.vp9, summary.vp10, summary.vp11, summary.vp12};
        for (int v = 0; v < averages.size(); ++v)
            m_fields.value(QStringLiteral("vp%1").arg(v + 1))->setText(averages.at(v));
    });
}

void MainSummaryPanel::showOdometer()
{
    const OdoFigures& odometer = m_dataModule.mainFigures().odometer();
    m_fields.value(QStringLiteral("odometer"))->setText(MainFigures::figureText(odometer.last));
    m_fields.value(QStringLiteral("firstodometer"))->setText(MainFigures::figureText(odometer.first));
    m_fields.value(QStringLiteral("covereddistance"))->setText(MainFigures::figureText(odometer.coveredDistance));
    m_lastSource->setText(MainFigures::sourceText(odometer.lastSource));
    m_firstSource->setText(MainFigures::sourceText(odometer.firstSource));
}
