// Consumption per day and quantity consumed from meter readings paired by value.
#include "rules/MeterConsumption.h"
#include "support/ChartPointPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The figures written back are rounded with this mask; the chart labels use this date format.
const NumberMask twoDecimals(QStringLiteral("0.00"));
const QString iso = QStringLiteral("yyyy-MM-dd");

// Every reading falls in the same month, so days between readings are just differences of `day`.
// `average` and `consumed` stand for figures already stored.
MeterReading reading(qint64 id, int day, double value, std::optional<double> average = std::nullopt,
                     std::optional<double> consumed = std::nullopt)
{
    return {id, QDate(2024, 3, day), value, average, consumed};
}

// The figures every reading holds after the changes are written.
std::vector<MeterFigures> afterWrite(std::vector<MeterReading> readings, const MeterOutcome& outcome)
{
    // Each reading starts from its stored figures, takes any changed figures listed under its ID,
    // and the result is sorted by ID to line up with the expected lists.
    std::vector<MeterFigures> figures;
    for (const MeterReading& r : readings) {
        MeterFigures f{r.id, r.average, r.consumed};
        for (const MeterFigures& changed : outcome.changed)
            if (changed.id == r.id)
                f = changed;
        figures.push_back(f);
    }
    std::sort(figures.begin(), figures.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return figures;
}

// Shows an absent figure as "-" in failure messages.
std::string text(const std::optional<double>& v)
{
    return v ? std::to_string(*v) : std::string("-");
}

// Readings are walked in order of value. Each one after the smallest gets consumed = value minus
// the previous value, and average = consumed / days, rounded by the mask. For example, 130 - 100 =
// 30 over 10 days gives 3.00. A chart point holds the value, the unrounded average and the date.
// The total is (last value - first value) / days spanned: (190 - 100) / 20 = 4.5. For a reading
// equal to the one before, the next reading counts its days from that equal reading: 30 / (11 - 5)
// = 5.00.
TEST(MeterConsumption, FiguresPointsAndTotal)
{
    using F = MeterFigures;
    const struct {
        const char* name;
        std::vector<MeterReading> readings;
        std::vector<MeterFigures> figures; // by ID
        QList<ChartPoint> points;
        std::optional<double> total;
    } cases[] = {
        {"three readings ten days apart",
         {reading(1, 1, 100), reading(2, 11, 130), reading(3, 21, 190)},
         {F{1, {}, {}}, F{2, 3.00, 30}, F{3, 6.00, 60}},
         {{130, 3, "2024-03-11"}, {190, 6, "2024-03-21"}},
         4.5},
        {"stored out of order: paired by value",
         {reading(3, 21, 190), reading(1, 1, 100), reading(2, 11, 130)},
         {F{1, {}, {}}, F{2, 3.00, 30}, F{3, 6.00, 60}},
         {{130, 3, "2024-03-11"}, {190, 6, "2024-03-21"}},
         4.5},
        {"another value on the same day: consumed, no average, the walk goes on",
         {reading(1, 1, 100), reading(2, 11, 130), reading(3, 11, 150)},
         {F{1, {}, {}}, F{2, 3.00, 30}, F{3, {}, 20}},
         {{130, 3, "2024-03-11"}},
         5.0},
        {"a reading equal to the one before keeps its figures; the next counts days from it",
         {reading(1, 1, 100), reading(2, 5, 100, 9.0, 9.0), reading(3, 11, 130)},
         {F{1, {}, {}}, F{2, 9.0, 9.0}, F{3, 5.00, 30}},
         {{130, 5, "2024-03-11"}},
         3.0},
        {"the smallest reading loses figures of before",
         {reading(1, 1, 100, 7.0, 70.0), reading(2, 11, 120)},
         {F{1, {}, {}}, F{2, 2.00, 20}},
         {{120, 2, "2024-03-11"}},
         2.0},
        {"unrounded points, rounded figures",
         {reading(1, 1, 100), reading(2, 4, 110)},
         {F{1, {}, {}}, F{2, 3.33, 10}},
         {{110, 10.0 / 3, "2024-03-04"}},
         10.0 / 3},
        {"a single reading", {reading(1, 1, 100)}, {F{1, {}, {}}}, {}, std::nullopt},
        {"two equal readings", {reading(1, 1, 100), reading(2, 8, 100)}, {F{1, {}, {}}, F{2, {}, {}}}, {}, std::nullopt},
        {"all on one day: no total", {reading(1, 1, 100), reading(2, 1, 140)}, {F{1, {}, {}}, F{2, {}, 40}}, {},
         std::nullopt},
        {"no reading", {}, {}, {}, std::nullopt},
    };
    // Applies the outcome's changes to the stored figures before comparing, just as they would be
    // written.
    for (const auto& c : cases) {
        const MeterOutcome out = MeterConsumption::recompute(c.readings, twoDecimals, iso);
        const std::vector<MeterFigures> figures = afterWrite(c.readings, out);
        ASSERT_EQ(figures.size(), c.figures.size()) << c.name;
        for (std::size_t i = 0; i < figures.size(); ++i) {
            EXPECT_EQ(figures[i].average, c.figures[i].average)
                << c.name << ", reading " << figures[i].id << ": " << text(figures[i].average);
            EXPECT_EQ(figures[i].consumed, c.figures[i].consumed)
                << c.name << ", reading " << figures[i].id << ": " << text(figures[i].consumed);
        }
        ASSERT_EQ(out.points.size(), c.points.size()) << c.name;
        for (qsizetype i = 0; i < out.points.size(); ++i) {
            EXPECT_DOUBLE_EQ(out.points[i].x, c.points[i].x) << c.name;
            EXPECT_DOUBLE_EQ(out.points[i].y, c.points[i].y) << c.name;
            EXPECT_EQ(out.points[i].label, c.points[i].label) << c.name;
        }
        // Checks presence first so the total is dereferenced only when one is expected.
        ASSERT_EQ(out.totalAverage.has_value(), c.total.has_value()) << c.name;
        if (c.total) {
            EXPECT_DOUBLE_EQ(*out.totalAverage, *c.total) << c.name;
        }
    }
}

// Reading 2 already stores the computed 3.0 and 30.0, and reading 1 stores none, so only reading
// 3, with a stored average of 1.0 instead of 6.0, is written.
TEST(MeterConsumption, OnlyReadingsWhoseFiguresDifferAreWritten)
{
    const std::vector<MeterReading> stored = {reading(1, 1, 100), reading(2, 11, 130, 3.0, 30.0),
                                              reading(3, 21, 190, 1.0, 60.0)};
    const MeterOutcome out = MeterConsumption::recompute(stored, twoDecimals, iso);
    ASSERT_EQ(out.changed.size(), 1u);
    EXPECT_EQ(out.changed[0], (MeterFigures{3, 6.0, 60.0}));
}

// fromStored draws from the figures as stored and writes nothing. In value order (100, 130, 190,
// 200), 100 is skipped despite its figures and 130 has none. The total still spans from 100 to 200
// over days 1 to 25: 100 / 24.
TEST(MeterConsumption, TheChartOfStoredFigures)
{
    // The smallest reading draws nothing even with a figure; a reading without one neither.
    const std::vector<MeterReading> stored = {reading(3, 21, 190, 6.0, 60.0), reading(1, 1, 100, 8.0, 8.0),
                                              reading(2, 11, 130), reading(4, 25, 200, 2.5, 10.0)};
    const MeterOutcome out = MeterConsumption::fromStored(stored, iso);
    EXPECT_TRUE(out.changed.empty());
    EXPECT_EQ(out.points, (QList<ChartPoint>{{190, 6.0, "2024-03-21"}, {200, 2.5, "2024-03-25"}}));
    ASSERT_TRUE(out.totalAverage);
    EXPECT_DOUBLE_EQ(*out.totalAverage, 100.0 / 24);
}

// Order by value first. Equal values go by date, then by the lower ID.
TEST(MeterConsumption, EqualValuesWalkByDateThenId)
{
    const struct {
        MeterReading a;
        MeterReading b;
        bool aFirst;
    } cases[] = {
        {reading(1, 1, 100), reading(2, 1, 200), true},
        {reading(2, 1, 100), reading(1, 2, 100), true},
        {reading(1, 2, 100), reading(2, 1, 100), false},
        {reading(1, 1, 100), reading(2, 1, 100), true},
        {reading(2, 1, 100), reading(1, 1, 100), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeterConsumption::walksBefore(c.a, c.b), c.aFirst) << c.a.id << " " << c.b.id;
}

} // namespace
