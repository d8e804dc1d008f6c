// The route calculator as a plain function over the numbers typed.
#include "rules/RouteCalculation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace RouteCalculation;

// Rounds to cents, and is passed as the shown rounding so the plan holds the values as they are
// displayed.
double routeCents(double value)
{
    return std::round(value * 100) / 100;
}

// Off-highway 100 at 50 with 7, highway 200 at 100 with 6, two rests of 15 minutes, price 1.5,
// capacity 50, start load 20, safety limit 10 %, additional cost 5.
Input example()
{
    Input in;
    in.offHighway = {100, 50, 7};
    in.highway = {200, 100, 6};
    in.rest1Count = 2;
    in.rest1Minutes = 15;
    in.price = 1.5;
    in.capacity = 50;
    in.load = 20;
    in.limit = 10;
    in.extraCost = 5;
    return in;
}

// Fuel is the distance times consumption per 100: 100 × 7 / 100 + 200 × 6 / 100 = 19, and cost is
// 19 × 1.5 + 5 = 33.5. The limit keeps 5 of the 50 in the tank, so a tank gives 45.
TEST(RouteCalculationTest, PlansTheJourney)
{
    const struct {
        const char* name;
        Input in;
        double total, minutes;
        long long hours;
        int restMinutes;
        double fuel, cost;
        std::optional<double> toFill;
        double fillUps;
        long long fillUpCount;
    } cases[] = {
        // 60 x (2 + 2) + 30 = 270 minutes; usable start fuel 15, 4 to fill, 4 / 45 of a tank.
        {"example", example(), 300, 270, 4, 30, 19, 33.5, 4.0, 0.09, 1},
        {"the start load suffices",
         [] { Input i = example(); i.load = 30; return i; }(), 300, 270, 4, 30, 19, 33.5, std::nullopt, -0.13, 0},
        {"far more than needed in the tank",
         [] { Input i = example(); i.load = 200; return i; }(), 300, 270, 4, 30, 19, 33.5, std::nullopt, -3.91, 0},
        {"off-highway only",
         [] { Input i = example(); i.highway.speed = 0; return i; }(), 300, 150, 2, 30, 7, 15.5, std::nullopt, -0.18, 0},
        {"highway only, several tanks",
         [] { Input i = example(); i.offHighway.speed = 0; i.highway.distance = 2000; i.load = 0; return i; }(),
         2100, 1230, 20, 30, 120, 185, 125.0, 2.78, 3},
        {"distance per quantity",
         [] { Input i = example(); i.method = Method::DistancePerUnit; i.offHighway.consumption = 20;
              i.highway.consumption = 25; return i; }(), 300, 270, 4, 30, 13, 24.5, std::nullopt, -0.04, 0},
        {"minutes beyond the hour are whole",
         [] { Input i = example(); i.rest1Minutes = 15.75; return i; }(), 300, 271.5, 4, 31, 19, 33.5, 4.0, 0.09, 1},
    };
    const Calc::Shown shown = routeCents;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = calculate(c.in, shown);
        ASSERT_TRUE(result.ok());
        EXPECT_DOUBLE_EQ(result->total, c.total);
        ASSERT_TRUE(result->plan.has_value());
        const Plan& p = *result->plan;
        EXPECT_DOUBLE_EQ(p.minutes, c.minutes);
        EXPECT_EQ(p.hours, c.hours);
        EXPECT_EQ(p.restMinutes, c.restMinutes);
        EXPECT_DOUBLE_EQ(p.fuel, c.fuel);
        EXPECT_DOUBLE_EQ(p.cost, c.cost);
        ASSERT_EQ(p.toFill.has_value(), c.toFill.has_value());
        if (c.toFill) {
            EXPECT_DOUBLE_EQ(*p.toFill, *c.toFill);
        }
        EXPECT_DOUBLE_EQ(p.fillUps, c.fillUps);
        EXPECT_EQ(p.fillUpCount, c.fillUpCount);
    }
}

// Without any speed the total distance is still given, but there is no plan.
TEST(RouteCalculationTest, WithoutASpeedNothingIsPlanned)
{
    Input in = example();
    in.offHighway.speed = 0;
    in.highway.speed = 0;
    const auto result = calculate(in, routeCents);
    ASSERT_TRUE(result.ok());
    EXPECT_DOUBLE_EQ(result->total, 300);
    EXPECT_FALSE(result->plan.has_value());
}

// A capacity of 0 is refused before the limit is looked at, and a limit of 100 % or more keeps the
// whole tank back.
TEST(RouteCalculationTest, RefusesWhatHasNoPlan)
{
    const struct {
        const char* name;
        Input in;
        Field field;
        Calc::Fault fault;
    } cases[] = {
        {"no tank", [] { Input i = example(); i.capacity = 0; return i; }(), Field::Capacity, Calc::Fault::Zero},
        {"no tank before the limit", [] { Input i = example(); i.capacity = 0; i.limit = 100; return i; }(),
         Field::Capacity, Calc::Fault::Zero},
        {"the whole tank kept", [] { Input i = example(); i.limit = 100; return i; }(), Field::Limit,
         Calc::Fault::LimitReached},
        {"more than the tank kept", [] { Input i = example(); i.limit = 150; return i; }(), Field::Limit,
         Calc::Fault::LimitReached},
        {"off-highway consumption 0 per unit",
         [] { Input i = example(); i.method = Method::DistancePerUnit; i.offHighway.consumption = 0; return i; }(),
         Field::OffHighwayConsumption, Calc::Fault::Zero},
        {"highway consumption 0 per unit",
         [] { Input i = example(); i.method = Method::DistancePerUnit; i.offHighway.consumption = 20;
              i.highway.consumption = 0; return i; }(), Field::HighwayConsumption, Calc::Fault::Zero},
        {"beyond any number", [] { Input i = example(); i.highway.distance = 1e308; i.highway.speed = 1e-308; return i; }(),
         Field::Capacity, Calc::Fault::OutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = calculate(c.in, routeCents);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.refused().field, c.field);
        EXPECT_EQ(result.refused().fault, c.fault);
    }

    // A consumption of 0 on a part not driven is no divisor.
    Input undriven = example();
    undriven.method = Method::DistancePerUnit;
    undriven.offHighway.consumption = 20;
    undriven.highway = {200, 0, 0};
    EXPECT_TRUE(calculate(undriven, routeCents).ok());
    // 99 % kept back still leaves a usable share.
    Input almost = example();
    almost.limit = 99;
    EXPECT_TRUE(calculate(almost, routeCents).ok());
}

} // namespace
