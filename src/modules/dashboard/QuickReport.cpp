/*
 * Builds the Quick Report widget: on the left the date range, the report type, the boxes and radio
 * buttons of the cost groups, the date mode and the options, with a Run button; on the right, tabs
 * holding the chart and a grid over the data module's ad-hoc dataset. The type index (0
 * consumption, 1 distribution, 2 over time) decides which controls are enabled, and
 * rgMainReportTypeClick resets them. Run reopens the ad-hoc dataset for each statement, so the
 * grid shows the rows of the last one. It turns those rows into points with QuickReportPoints and
 * puts them on the series of the chosen type. setVehicle must come before Run, because the
 * statements' range carries the vehicle kept there.
 */
#include "modules/dashboard/QuickReport.h"

#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "modules/dashboard/store/QuickReportStatements.h"
#include "data/StoredFormat.h"
#include "pages/record/ChartView.h"
#include "pages/record/DateEdit.h"
#include "pages/record/RadioGroup.h"
#include "pages/record/RecordGrid.h"
#include "rules/QuickReportPoints.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using QuickReportStatements::CostGroup;

namespace {

// One dataset is shared by every statement and by the Table tab's grid.
const QString AdHoc_ = QStringLiteral("qryAdHocNoConn");
const QString FuelSeries_ = QStringLiteral("ChartFuelConsumption");
const QString DistributionSeries_ = QStringLiteral("ChartExpenseDistribution");
const QString OverTimeSeries_ = QStringLiteral("ChartExpenseOverTime");
// Ordered by type index; used both for the radio captions and for the chart title in run().
const QStringList TypeCaptions_ = {QStringLiteral("qr_type_0"), QStringLiteral("qr_type_1"), QStringLiteral("qr_type_2")};

// The cost groups in their order: the name of their box and radio button, and their caption.
struct GroupControl {
    const char* name;
    const char* captionId;
};
// The array index is the CostGroup value and the button id, and m_groupBoxes is appended in the
// same order, so m_groupBoxes[g] and button g both mean group g.
constexpr GroupControl groupControls[QuickReportStatements::costGroupCount] = {
    {"Fuel", "qr_fuel"},         {"Maintenance", "qr_maintenance"}, {"Expense", "qr_expense"},
    {"Tire", "qr_tire"},         {"Insurance", "qr_insurance"},     {"Leasing", "qr_leasing"},
    {"Payment", "qr_payment"},
};

ChartDecl chartDecl()
{
    ChartDecl d;
    d.objectName = QStringLiteral("Chart4");
    // One series per report type; run() clears all points and fills only the one of the chosen
    // type.
    d.series = {
        ChartSeriesDecl::line(FuelSeries_).width(2).colour(0x3E3EFF),
        ChartSeriesDecl::pie(DistributionSeries_).marks(MarkFormat::significant(9).withLabel()),
        ChartSeriesDecl::line(OverTimeSeries_).width(2).colour(0xD90000),
    };
    return d;
}

QDateEdit* dateEdit(const QString& objectName)
{
    auto* edit = DateEdit::withCalendar(objectName);
    edit->setDisplayFormat(DisplayFormats::current().shortDateFormat);
    return edit;
}

QCheckBox* checkBox(const QString& objectName, const QString& captionId)
{
    auto* box = new QCheckBox;
    box->setObjectName(objectName);
    CaptionRegistry::instance().addProperty(box, "text", captionId);
    return box;
}

// A stored date as the dates are shown; another text as it is.
QString dateLabel(const QVariant& stored)
{
    const QString text = stored.toString();
    const std::optional<QDate> date = StoredFormat::parseDate(text);
    // Text that does not parse as a stored date is shown unchanged.
    return date ? date->toString(DisplayFormats::current().shortDateFormat) : text;
}

} // namespace

QuickReport::QuickReport(DataModule& dataModule, QWidget* parent) : QWidget(parent), m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("TabSheet63"));
    auto* layout = new QHBoxLayout(this);
    auto* controls = new QVBoxLayout;
    layout->addLayout(controls);

    auto* range = new QFormLayout;
    m_from = dateEdit(QStringLiteral("MainReportFrom"));
    m_to = dateEdit(QStringLiteral("MainReportTo"));
    for (const auto& [edit, captionId] : {std::pair{m_from, "qr_from"}, std::pair{m_to, "qr_to"}}) {
        auto* label = new QLabel;
        CaptionRegistry::instance().addProperty(label, "text", QLatin1String(captionId));
        range->addRow(label, edit);
    }
    // The range of the last year, as the program starts.
    m_to->setDate(Clock::today());
    m_from->setDate(Clock::today().addDays(-365));
    controls->addLayout(range);

    m_type = new RadioGroup(QStringLiteral("rgMainReportType"), QStringLiteral("qr_type"), TypeCaptions_);
    controls->addWidget(m_type);

    // The groups of the pie, and the group of the time chart.
    auto* groups = new QHBoxLayout;
    auto* boxFrame = new QGroupBox;
    auto* boxes = new QVBoxLayout(boxFrame);
    auto* radioFrame = new QGroupBox;
    auto* radios = new QVBoxLayout(radioFrame);
    m_groupRadios = new QButtonGroup(this);
    // Each group gets a box named cbMainReport plus its name for the pie and a radio button named
    // rbMainReport plus its name, with id g, for the time chart.
    for (int g = 0; g < QuickReportStatements::costGroupCount; ++g) {
        const QString name = QLatin1String(groupControls[g].name);
        const QString captionId = QLatin1String(groupControls[g].captionId);
        QCheckBox* box = checkBox(QStringLiteral("cbMainReport") + name, captionId);
        boxes->addWidget(box);
        m_groupBoxes.append(box);
        auto* radio = new QRadioButton;
        radio->setObjectName(QStringLiteral("rbMainReport") + name);
        CaptionRegistry::instance().addProperty(radio, "text", captionId);
        m_groupRadios->addButton(radio, g);
        radios->addWidget(radio);
    }
    groups->addWidget(boxFrame);
    groups->addWidget(radioFrame);
    controls->addLayout(groups);

    m_dateMode = new RadioGroup(QStringLiteral("rbmainReportDateMode"), QStringLiteral("qr_datemode"),
                                {QStringLiteral("qr_year"), QStringLiteral("qr_yearmonth")});
    controls->addWidget(m_dateMode);
    auto* options = new QHBoxLayout;
    m_marks = checkBox(QStringLiteral("cbMainReportMarks"), QStringLiteral("qr_marks"));
    m_cumulated = checkBox(QStringLiteral("cbMainReportCumulated"), QStringLiteral("qr_cumulated"));
    options->addWidget(m_marks);
    options->addWidget(m_cumulated);
    controls->addLayout(options);
    auto* runButton = captionedButton(this, QStringLiteral("btnMainReportRun"), QStringLiteral("qr_run"));
    controls->addWidget(runButton, 0, Qt::AlignLeft);
    controls->addStretch(1);

    auto* views = new QTabWidget;
    views->setObjectName(QStringLiteral("PageControl63"));
    m_chart = new ChartView(chartDecl());
    m_table = new RecordGrid(m_dataModule.dataset(AdHoc_));
    m_table->setObjectName(QStringLiteral("DBGrid69"));
    for (const auto& [view, captionId] : {std::pair<QWidget*, const char*>{m_chart, "qr_tab_chart"},
                                          std::pair<QWidget*, const char*>{m_table, "qr_tab_table"}}) {
        // The tab text starts empty; the caption callback finds the tab by indexOf each time it
        // runs, so the text follows later caption changes.
        views->addTab(view, QString());
        CaptionRegistry::instance().add(view, QLatin1String(captionId), [views, view = view](const QString& text) {
            views->setTabText(views->indexOf(view), text);
        });
    }
    layout->addWidget(views, 1);

    // Starts on type 0, by year, with marks shown; the type handler is called directly so the
    // type-0 enabling is in place before any signal is connected.
    m_type->setIndex(0);
    m_dateMode->setIndex(0);
    m_marks->setChecked(true);
    rgMainReportTypeClick();
    connect(m_type, &RadioGroup::valueEdited, this, &QuickReport::rgMainReportTypeClick);
    connect(runButton, &QPushButton::clicked, this, &QuickReport::btnMainReportRunClick);
    connect(m_marks, &QCheckBox::toggled, this, &QuickReport::cbMainReportMarksChange);
}

void QuickReport::setVehicle(const QString& vehicle)
{
    m_vehicle = vehicle;
    m_chart->clearPoints();
}

void QuickReport::rgMainReportTypeClick()
{
    // Every box is checked again but usable only for the pie (type 1); the first radio button is
    // checked, and the radios, date mode and cumulation are usable only for the time chart (type
    // 2).
    const int type = m_type->index();
    m_chart->clearPoints();
    for (QCheckBox* box : std::as_const(m_groupBoxes)) {
        box->setChecked(true);
        box->setEnabled(type == 1);
    }
    m_groupRadios->button(0)->setChecked(true);
    for (QAbstractButton* radio : m_groupRadios->buttons())
        radio->setEnabled(type == 2);
    m_dateMode->setEnabled(type == 2);
    m_cumulated->setEnabled(type == 2);
    m_from->setEnabled(true);
    m_to->setEnabled(true);
}

void QuickReport::cbMainReportMarksChange()
{
    m_chart->setMarksVisible(m_marks->isChecked());
}

void QuickReport::btnMainReportRunClick()
{
    // The work runs inside guarded under the slot's name rather than directly in the slot.
    guarded("btnMainReportRunClick", [&] { run(); });
}

Dataset& QuickReport::read(const BoundStatement& statement)
{
    // Returns the reopened shared dataset, so the grid bound to it shows these same rows.
    return m_dataModule.reopen(AdHoc_, statement.sql, statement.params);
}

void QuickReport::run()
{
    WaitCursor wait;
    m_chart->clearPoints();
    const QuickReportStatements::Range range{m_vehicle, m_from->date(), m_to->date()};
    const int type = m_type->index();
    QString series;
    QList<ChartPoint> points;
    if (type == 0) {
        const Dataset& rows = read(QuickReportStatements::consumption(range));
        QList<QuickReportPoints::Row> values;
        for (int r = 0; r < rows.rowCount(); ++r)
            values.append({dateLabel(rows.value(r, 0)), rows.value(r, 1)});
        series = FuelSeries_;
        points = QuickReportPoints::consumption(values);
    } else if (type == 1) {
        QList<QuickReportPoints::GroupSum> sums;
        for (int g = 0; g < QuickReportStatements::costGroupCount; ++g) {
            // Unchecked groups run no statement but are still added with a sum of 0, so the
            // distribution gets all seven groups in order. A group's statements each add their
            // first cell, and a non-number adds 0, e.g. 120 and 30 give 150.
            QuickReportPoints::GroupSum sum{tr_(QLatin1String(groupControls[g].captionId)), m_groupBoxes[g]->isChecked(), 0};
            if (sum.checked)
                for (const BoundStatement& s : QuickReportStatements::sums(CostGroup(g), range)) {
                    const Dataset& row = read(s);
                    if (row.rowCount() > 0)
                        sum.sum += StoredFormat::toNumber(row.value(0, 0)).value_or(0.0);
                }
            sums.append(sum);
        }
        series = DistributionSeries_;
        points = QuickReportPoints::distribution(sums);
    } else {
        // checkedId is -1 when no radio button is checked, which falls back to group 0.
        const int group = std::max(m_groupRadios->checkedId(), 0);
        const Dataset& rows =
            read(QuickReportStatements::overTime(CostGroup(group), m_dateMode->index() == 1, range));
        QList<QuickReportPoints::Row> values;
        for (int r = 0; r < rows.rowCount(); ++r)
            values.append({rows.value(r, 0).toString(), rows.value(r, 1)});
        series = OverTimeSeries_;
        points = QuickReportPoints::overTime(values, m_cumulated->isChecked());
    }
    m_chart->setPoints(series, points);
    // A type index of -1 gives an empty title; value() also gives an empty caption for any index
    // outside the list.
    m_chart->setTitle(type >= 0 ? tr_(TypeCaptions_.value(type)) : QString());
    // Reapplied after new points are set, so the marks follow the box.
    m_chart->setMarksVisible(m_marks->isChecked());
}
