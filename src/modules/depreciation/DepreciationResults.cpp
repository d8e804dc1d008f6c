// The Depreciation page's year-by-year table and resale-value chart.
#include "modules/depreciation/DepreciationResults.h"

#include "pages/record/ChartView.h"
#include "pages/record/NumberFormat.h"
#include "shell/CaptionRegistry.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

// The chart series is declared under this name in the constructor, and show() sends its points to
// the same name, so both uses must stay identical.
const QString ResaleSeries = QStringLiteral("ListChartSource2");

} // namespace

DepreciationResults::DepreciationResults(const Place& place, QWidget* chartParent)
{
    // The table starts with no rows and four columns (age, rate, cost, resale), and show() fills
    // it; the user cannot edit it.
    m_table = new QTableWidget(0, 4);
    m_table->setObjectName(QStringLiteral("deprvalue"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The headers take their text from the caption registry under these ids, one per column in the
    // order the row cells are built in show().
    const char* titles[] = {"depr_col_age", "depr_col_rate", "depr_col_cost", "depr_col_resale"};
    for (int column = 0; column < 4; ++column)
        CaptionRegistry::instance().addHeader(m_table, column, QString::fromLatin1(titles[column]));
    place(m_table);

    ChartDecl chart;
    chart.objectName = QStringLiteral("deprchart");
    // Navy, $BBGGRR.
    chart.series = {ChartSeriesDecl::line(ResaleSeries).colour(0x800000).width(4).withPoints()
                        .marks(MarkFormat::significant(9))};
    m_chart = new ChartView(chart, chartParent);
    m_chart->setMinimumHeight(220);
    CaptionRegistry::instance().add(m_chart, QStringLiteral("depr_chart"),
                                    [view = m_chart](const QString& title) { view->setTitle(title); });
    place(m_chart);
}

void DepreciationResults::show(const std::vector<Depreciation::Row>& rows)
{
    const NumberFormat masked = NumberFormat::defaultDecimal();
    const NumberFormat plain = NumberFormat::plain();
    // Clearing the rows first makes each calculation replace the previous table instead of adding
    // to it.
    m_table->setRowCount(0);
    QList<ChartPoint> points;
    bool first = true;
    for (const Depreciation::Row& r : rows) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        // The first row is the start row: its rate and cost are always shown as "0" whatever it
        // holds, and only its resale is formatted; later rows show the rate plainly and the cost
        // and resale in the default decimal format.
        const QStringList cells = first ? QStringList{QString::number(r.age), QStringLiteral("0"), QStringLiteral("0"),
                                                      masked.text(r.resale)}
                                        : QStringList{QString::number(r.age), plain.text(r.rate), masked.text(r.cost),
                                                      masked.text(r.resale)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
        // Each row, the start row included, becomes one chart point at x = age, y = resale,
        // labelled with the age; rows of age 0, 1 and 2 give three points.
        points.append({static_cast<double>(r.age), r.resale, QString::number(r.age)});
        first = false;
    }
    // The points are handed to the chart once, after the whole table is built.
    m_chart->setPoints(ResaleSeries, points);
}
