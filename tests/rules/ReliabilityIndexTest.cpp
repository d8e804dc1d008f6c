// The reliability index: the combined order, the six factors, the running index and the
// colour against the limits.
#include "rules/ReliabilityIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using ReliabilityIndex::Event;
using ReliabilityIndex::Kind;

double indexCents(double value)
{
    return std::round(value * 100) / 100;
}

Event fuel(QDate date, std::optional<double> odometer, double average)
{
    Event e;
    e.kind = Kind::Fuel;
    e.date = date;
    e.mileage = odometer;
    e.fuelAverage = average;
    return e;
}

Event repair(QDate date, double odometer, double cost)
{
    Event e;
    e.kind = Kind::Repair;
    e.date = date;
    e.mileage = odometer;
    e.serviceCost = cost;
    return e;
}

Event breakdown(QDate start, QDate end, std::optional<double> odometer, double cost)
{
    Event e;
    e.kind = Kind::Breakdown;
    e.date = start;
    e.endDate = end;
    e.mileage = odometer;
    e.breakdownCost = cost;
    return e;
}

ReliabilityIndex::Inputs inputs()
{
    ReliabilityIndex::Inputs in;
    in.modelYear = 2020;
    in.reference = 5;
    in.odometer = 100000;
    return in;
}

std::vector<Event> sample()
{
    // As collected: refuellings, repairs, breakdowns.
    return {fuel(QDate(2021, 1, 10), 1000, 5.0), fuel(QDate(2021, 6, 1), 2000, 5.5),
            repair(QDate(2021, 4, 1), 1800, 1000),
            breakdown(QDate(2021, 3, 1), QDate(2021, 3, 4), 1500, 500)};
}

TEST(ReliabilityIndexTest, OrderValuesRunningIndexAndFactorSums)
{
    const auto r = ReliabilityIndex::compute(sample(), inputs());
    ASSERT_EQ(r.lines.size(), 4u);
    const Kind order[] = {Kind::Fuel, Kind::Breakdown, Kind::Repair, Kind::Fuel};
    const double values[] = {-0.20, -1.02, -0.01, -0.10};
    const double running[] = {-0.20, -1.22, -1.23, -1.33};
    const int ranks[] = {2, 4, 6, 8};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.lines[i].event.kind, order[i]);
        EXPECT_EQ(indexCents(r.lines[i].value), values[i]);
        EXPECT_EQ(indexCents(r.lines[i].index), running[i]);
        EXPECT_EQ(r.lines[i].rank, ranks[i]);
        EXPECT_EQ(r.lines[i].age, 2);
    }
    EXPECT_EQ(r.lines[1].breakdownDays, 3);
    EXPECT_EQ(indexCents(r.fuel), -0.10);
    EXPECT_EQ(indexCents(r.service), -0.01);
    EXPECT_EQ(indexCents(r.breakdown), -1.02);
    EXPECT_EQ(indexCents(r.age), -0.20);
    EXPECT_EQ(indexCents(r.index), -1.33);
}

TEST(ReliabilityIndexTest, ThriftierMethodsTurnTheFuelFactorRound)
{
    // Distance per quantity: 5.5 against a reference of 5 is better, not worse.
    auto in = inputs();
    in.higherIsThriftier = true;
    in.odometer.reset(); // no cost or age factors
    const auto r = ReliabilityIndex::compute({fuel(QDate(2021, 6, 1), 2000, 5.5)}, in);
    EXPECT_NEAR(r.index, 0.1, 1e-12);
    in.higherIsThriftier = false;
    EXPECT_NEAR(ReliabilityIndex::compute({fuel(QDate(2021, 6, 1), 2000, 5.5)}, in).index, -0.1, 1e-12);
}

TEST(ReliabilityIndexTest, NothingCountsWithoutReferenceOdometerOrEvents)
{
    auto in = inputs();
    in.reference = 0;
    in.odometer = 0;
    const auto r = ReliabilityIndex::compute(sample(), in);
    // Only the breakdown's case and its days per year of age remain.
    EXPECT_NEAR(r.index, -(1 + 3.0 / 2 / 100), 1e-12);
    const auto none = ReliabilityIndex::compute({}, inputs());
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.index, 0);
}

// An undated breakdown and a refuelling without odometer take the same place whatever the
// order the events come in: missing values sort last and ties keep a fixed order.
TEST(ReliabilityIndexTest, MissingDatesAndOdometersHaveOnePlace)
{
    std::vector<Event> events = sample();
    events.push_back(breakdown(QDate(), QDate(), 1700, 40));
    events.push_back(fuel(QDate(2021, 5, 1), std::nullopt, 5.2));
    const auto signature = [](const ReliabilityIndex::Result& r) {
        std::vector<std::pair<int, double>> s;
        for (const auto& l : r.lines)
            s.emplace_back(static_cast<int>(l.event.kind), l.event.mileage.value_or(-1) + l.event.date.toJulianDay());
        return s;
    };
    const auto first = signature(ReliabilityIndex::compute(events, inputs()));
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.mileage.value_or(0) > b.mileage.value_or(0);
    });
    for (int turn = 0; turn < 6; ++turn) {
        std::rotate(events.begin(), events.begin() + 1, events.end());
        const auto result = ReliabilityIndex::compute(events, inputs());
        const auto kinds = signature(result);
        // Only events of the same kind, date and mileage could swap; none here.
        EXPECT_EQ(kinds, first) << turn;
    }
    const auto r = ReliabilityIndex::compute(events, inputs());
    // By mileage 1000, 1500, 1700 (undated), 1800, 2000, then the refuelling without one. The
    // undated breakdown ranks twice its mileage number (6), the refuelling without odometer
    // twice its date position (8).
    ASSERT_EQ(r.lines.size(), 6u);
    EXPECT_FALSE(r.lines[2].event.date.isValid());
    EXPECT_EQ(r.lines[2].rank, 6);
    EXPECT_FALSE(r.lines[4].event.mileage.has_value());
    EXPECT_EQ(r.lines[4].rank, 8);
    EXPECT_EQ(r.lines[5].rank, 10);
}

TEST(ReliabilityIndexTest, AgeFactorOncePerAge)
{
    auto in = inputs();
    const auto r = ReliabilityIndex::compute(
        {fuel(QDate(2021, 1, 1), 100, 5), fuel(QDate(2021, 2, 1), 200, 5), fuel(QDate(2022, 2, 1), 300, 5)}, in);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_NEAR(r.lines[0].value, -0.2, 1e-12);
    EXPECT_NEAR(r.lines[1].value, 0, 1e-12);
    EXPECT_NEAR(r.lines[2].value, -0.3, 1e-12);
}

TEST(ReliabilityIndexTest, ColoursAtTheFallbackLimits)
{
    const struct {
        double index;
        unsigned colour;
    } cases[] = {{0, ReliabilityIndex::green}, {-5, ReliabilityIndex::green}, {-5.01, ReliabilityIndex::yellow},
                 {-7, ReliabilityIndex::yellow}, {-10, ReliabilityIndex::red}, {-12, ReliabilityIndex::red}};
    for (const auto& c : cases)
        EXPECT_EQ(ReliabilityIndex::colour(c.index, -5, -10), c.colour) << c.index;
    EXPECT_EQ(ReliabilityIndex::green, 0x008000u);
    EXPECT_EQ(ReliabilityIndex::yellow, 0x40ACDBu);
    EXPECT_EQ(ReliabilityIndex::red, 0x0000FFu);
}

} // namespace
