// The points of the quick report charts from the rows of their statements.
#include "rules/QuickReportPoints.h"
#include "support/ChartPointPrint.h"

#include <gtest/gtest.h>

namespace {

using Row = QuickReportPoints::Row;

// x counts every row from 1, including those that give no point. A value of 0, a null and an empty
// string give no point; the label is the row's first column.
TEST(QuickReportPoints, FillUpsWithAConsumptionStandAtTheirPlace)
{
    const QList<Row> rows = {{"2024-01-01", 5.1}, {"2024-02-01", 0}, {"2024-03-01", 6.2},
                             {"2024-04-01", QVariant()}, {"2024-05-01", QString()}, {"2024-06-01", 4.0}};
    EXPECT_EQ(QuickReportPoints::consumption(rows),
              (QList<ChartPoint>{{1, 5.1, "2024-01-01"}, {3, 6.2, "2024-03-01"}, {6, 4.0, "2024-06-01"}}));
    EXPECT_TRUE(QuickReportPoints::consumption({}).isEmpty());
}

// Only chosen groups give points, each at its place among all groups, and a chosen group with a
// sum of 0 still gets one. When the chosen sums add up to 0 or less, nothing is drawn.
TEST(QuickReportPoints, DistributionOverTheChosenGroups)
{
    using G = QuickReportPoints::GroupSum;
    const struct {
        const char* name;
        QList<G> groups;
        QList<ChartPoint> points;
    } cases[] = {
        {"chosen groups at their place, a sum of 0 too",
         {{"Fuel", true, 120}, {"Maintenance", false, 0}, {"Expense", true, 0}, {"Tire", true, 200}},
         {{1, 120, "Fuel"}, {3, 0, "Expense"}, {4, 200, "Tire"}}},
        {"no group chosen", {{"Fuel", false, 0}, {"Tire", false, 0}}, {}},
        {"sums of 0", {{"Fuel", true, 0}, {"Tire", true, 0}}, {}},
        {"sums below 0 together", {{"Fuel", true, 10}, {"Tire", true, -30}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuickReportPoints::distribution(c.groups), c.points) << c.name;
}

// The period with 0 gives no point but keeps its place. Cumulated points carry the running sum:
// 100, 150.5, then 170.5.
TEST(QuickReportPoints, PeriodsSingleOrCumulated)
{
    const QList<Row> rows = {{"2022", 100}, {"2023", 0}, {"2024", 50.5}, {"2025", 20}};
    EXPECT_EQ(QuickReportPoints::overTime(rows, false),
              (QList<ChartPoint>{{1, 100, "2022"}, {3, 50.5, "2024"}, {4, 20, "2025"}}));
    EXPECT_EQ(QuickReportPoints::overTime(rows, true),
              (QList<ChartPoint>{{1, 100, "2022"}, {3, 150.5, "2024"}, {4, 170.5, "2025"}}));
}

} // namespace
