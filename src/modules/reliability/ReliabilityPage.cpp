/*
 * Builds the Reliability Index page and displays a ReliabilityCalculation's outcome; the page
 * itself only starts runs and stores the automatic-average switch. The constructor lays out the
 * inputs group, the four factor labels, the events table and the chart. It then links the
 * reference edit and the calculation in both directions and forwards the calculation's results to
 * showOutcome and its tool-bar signal to the page's own indexShown. showOutcome refills every part
 * from one outcome, so a run started elsewhere looks the same as one from the page's button.
 */
#include "modules/reliability/ReliabilityPage.h"

#include "data/Config.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "pages/record/ChartView.h"
#include "rules/ExpenseTax.h"
#include "shell/CaptionRegistry.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

namespace {

const QString Inputs_ = QStringLiteral("ri_inputs");
const QString Factors_ = QStringLiteral("ri_factors");
const QString Series_ = QStringLiteral("line3");
constexpr int Columns_ = 12; // an empty first column, then the eleven of the events

// Both tools sit in the inputs group, with groupColumns set to 2 and the button at the group's
// foot. The constructor adds the reference edit and message list to the same group.
ToolPageDecl reliabilityDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome35");
    d.tools = {PageTool::check(QStringLiteral("calculatefuelaverage"), QStringLiteral("ri_calculatefuelaverage")).inGroup(Inputs_),
               PageTool::button(QStringLiteral("btnCalcReliabilityIndex"), QStringLiteral("calc_calculate"))
                   .inGroup(Inputs_)
                   .atFoot()};
    d.groupColumns = 2;
    return d;
}

QLabel* factorLabel(const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    return label;
}

} // namespace

ReliabilityPage::ReliabilityPage(DataModule& dataModule, ReliabilityCalculation* calculation, QWidget* parent)
    : ToolPage(reliabilityDecl(), parent), m_calculation(calculation)
{
    // Without a shared calculation the page creates its own, parented to the page so that Qt
    // deletes it with the page.
    if (!m_calculation)
        m_calculation = new ReliabilityCalculation(dataModule, this);
    setObjectName(QStringLiteral("tab35"));
    m_reference = new QLineEdit;
    m_reference->setObjectName(QStringLiteral("fuelreference"));
    addRow(Inputs_, QStringLiteral("ri_fuelreference"), m_reference);
    m_errors = new QListWidget;
    m_errors->setObjectName(QStringLiteral("errorlist"));
    m_errors->setMaximumHeight(90);
    addRow(Inputs_, QString(), m_errors);
    addRow(Factors_, QStringLiteral("ri_ffact"), m_fuel = factorLabel(QStringLiteral("ffact")));
    addRow(Factors_, QStringLiteral("ri_sfact"), m_service = factorLabel(QStringLiteral("sfact")));
    addRow(Factors_, QStringLiteral("ri_bfact"), m_breakdown = factorLabel(QStringLiteral("bfact")));
    addRow(Factors_, QStringLiteral("ri_afact"), m_age = factorLabel(QStringLiteral("afact")));

    m_table = new QTableWidget(0, Columns_);
    m_table->setObjectName(QStringLiteral("reliabilitytable"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // The first column has no title (not the number the table would give it).
    m_table->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    // Titles are registered by column number, ri_col_1 to ri_col_11, matching the event columns
    // that showOutcome fills.
    for (int column = 1; column < Columns_; ++column)
        CaptionRegistry::instance().addHeader(m_table, column, QStringLiteral("ri_col_%1").arg(column));
    // Each column as wide as its title and its values, in any language.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    addBody(m_table, 1);

    ChartDecl chart;
    chart.objectName = QStringLiteral("Chart3");
    chart.titlePointSize = 16;
    chart.series = {ChartSeriesDecl::line(Series_).colour(0x0000FF).width(3).marks(MarkFormat::decimals(2))};
    m_chart = new ChartView(chart, this);
    m_chart->setMinimumHeight(200);
    // The chart's title goes through the registry's callback, so any new caption text the registry
    // supplies reaches the chart.
    CaptionRegistry::instance().add(m_chart, QStringLiteral("ri_chart"), [this](const QString& title) { m_chart->setTitle(title); });
    addBody(m_chart, 1);

    // The check box starts from the stored setting, and run reads that setting anew on every
    // calculation, so a change takes effect with the next run.
    auto* calculate = qobject_cast<QCheckBox*>(tool(QStringLiteral("calculatefuelaverage")));
    calculate->setChecked(Config::instance().read(ConfigKeys::CalculateFuelReference));
    onTool(QStringLiteral("calculatefuelaverage"), [this] { calculatefuelaverageChange(); });
    onTool(QStringLiteral("btnCalcReliabilityIndex"), [this] { btnCalcReliabilityIndexClick(); });
    // The edit is the calculation's reference, typed or computed.
    m_reference->setText(m_calculation->reference());
    connect(m_reference, &QLineEdit::textChanged, m_calculation, &ReliabilityCalculation::setReference);
    // Only a differing text is written back, so the echo of the user's own typing does not rewrite
    // the edit.
    connect(m_calculation, &ReliabilityCalculation::referenceChanged, this, [this](const QString& reference) {
        if (m_reference->text() != reference)
            m_reference->setText(reference);
    });
    connect(m_calculation, &ReliabilityCalculation::calculated, this, &ReliabilityPage::showOutcome);
    connect(m_calculation, &ReliabilityCalculation::indexShown, this, &ReliabilityPage::indexShown);
    // Every finished run leaves enabled set or at least one message, so this shows only an outcome
    // from a run made before the page was built, such as the Main page's update.
    if (m_calculation->outcome().enabled || !m_calculation->outcome().messageIds.isEmpty())
        showOutcome(m_calculation->outcome());
}

void ReliabilityPage::calculatefuelaverageChange()
{
    const auto* calculate = qobject_cast<QCheckBox*>(tool(QStringLiteral("calculatefuelaverage")));
    Config::instance().write(ConfigKeys::CalculateFuelReference, calculate->isChecked());
}

void ReliabilityPage::addLine(const QString& textId)
{
    m_errors->addItem(tr_(textId));
}

void ReliabilityPage::setCell(int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_table->setItem(row, column, item);
}

void ReliabilityPage::btnCalcReliabilityIndexClick()
{
    m_calculation->run();
}

void ReliabilityPage::showOutcome(const ReliabilityOutcome& outcome)
{
    // The message list is refilled on every outcome. With the function switched off, the method
    // returns here, and the table, factors and chart keep their previous contents.
    m_errors->clear();
    for (const QString& id : outcome.messageIds)
        addLine(id);
    if (!outcome.enabled)
        return;
    m_table->setRowCount(0);
    m_chart->clearPoints();
    for (QLabel* label : {m_fuel, m_service, m_breakdown, m_age})
        label->clear();
    // When a guard stopped the run, the table, chart and labels stay cleared and empty.
    if (!outcome.result)
        return;
    const ReliabilityIndex::Result& result = *outcome.result;
    const DecimalMask mask = DecimalMask::fromConfig();
    const QChar separator = DisplayFormats::current().decimalSeparator;
    // A missing optional figure becomes an empty cell rather than 0.
    const auto plain = [separator](const std::optional<double>& value) {
        return value ? ExpenseTax::plainNumber(*value, separator) : QString();
    };
    const QString dateFormat = DisplayFormats::current().shortDateFormat;
    QList<ChartPoint> points;
    m_table->setRowCount(static_cast<int>(result.lines.size()));
    int r = 0;
    // Column 0 stays empty. Columns 1 to 11 hold the date, age, mileage, fuel average, service
    // cost, breakdown flag, breakdown cost, breakdown days, value, rank and running index.
    for (const ReliabilityIndex::Line& l : result.lines) {
        const ReliabilityIndex::Event& e = l.event;
        const bool breakdown = e.kind == ReliabilityIndex::Kind::Breakdown;
        setCell(r, 1, e.date.isValid() ? e.date.toString(dateFormat) : QString());
        setCell(r, 2, l.age ? QString::number(*l.age) : QString());
        setCell(r, 3, plain(e.mileage));
        setCell(r, 4, plain(e.fuelAverage));
        setCell(r, 5, plain(e.serviceCost));
        // The three breakdown columns stay empty on other events, so refuellings and repairs show
        // no breakdown cost or days.
        setCell(r, 6, breakdown ? QStringLiteral("1") : QString());
        setCell(r, 7, breakdown ? plain(e.breakdownCost) : QString());
        setCell(r, 8, breakdown ? QString::number(l.breakdownDays) : QString());
        setCell(r, 9, mask.format(l.value, separator));
        setCell(r, 10, l.rank ? QString::number(*l.rank) : QString());
        setCell(r, 11, mask.format(l.index, separator));
        ++r;
        // r is advanced before the point is made, so points are numbered from 1: the third event
        // becomes point (3, its index), labelled "3".
        points.append({static_cast<double>(r), l.index, QString::number(r)});
    }
    m_chart->setPoints(Series_, points);
    // The factor sums use the same mask and separator as the table.
    m_fuel->setText(mask.format(result.fuel, separator));
    m_service->setText(mask.format(result.service, separator));
    m_breakdown->setText(mask.format(result.breakdown, separator));
    m_age->setText(mask.format(result.age, separator));
}
