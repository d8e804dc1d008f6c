// The stand-alone calculators as plain functions over numbers.
#include "rules/Calculators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Calculators;

// Rounds to two places, as the calculators show their results, so 6.6667 becomes 6.67.
double cents(double value)
{
    return std::round(value * 100) / 100;
}

TEST(CalculatorsTest, FuelConsumptionFromTheDistanceAndTheQuantity)
{
    // 450 over 30 gives 15 per unit. 30 over 450, times 100, gives 6.67 per hundred. 30 × 1.5
    // costs 45, and 45 over 450 is 0.1 per distance. Without a price, both cost figures are absent
    // while the rest is still computed.
    const auto f = fuelConsumption(450, 30, 1.5);
    ASSERT_TRUE(f.ok());
    EXPECT_DOUBLE_EQ(f->distancePerUnit, 15);
    EXPECT_EQ(cents(f->perHundred), 6.67);
    EXPECT_DOUBLE_EQ(*f->total, 45);
    EXPECT_DOUBLE_EQ(*f->costPerDistance, 0.1);

    const auto noPrice = fuelConsumption(450, 30, std::nullopt);
    ASSERT_TRUE(noPrice.ok());
    EXPECT_FALSE(noPrice->total);
    EXPECT_FALSE(noPrice->costPerDistance);

    const auto noQuantity = fuelConsumption(450, 0, 1.5);
    ASSERT_FALSE(noQuantity.ok());
    EXPECT_EQ(noQuantity.refused().field, FuelField::Quantity);
    EXPECT_EQ(noQuantity.refused().fault, Calc::Fault::Zero);
    const auto noDistance = fuelConsumption(0, 30, 1.5);
    ASSERT_FALSE(noDistance.ok());
    EXPECT_EQ(noDistance.refused().field, FuelField::Distance);
    // 1e308 / 1e-308 would overflow to infinity, so the call is refused instead of returning inf.
    EXPECT_FALSE(fuelConsumption(1e308, 1e-308, std::nullopt).ok()); // no inf
}

TEST(CalculatorsTest, RangeByEitherConsumptionForm)
{
    // Distance per unit multiplies: 15 × 40 = 600. Per hundred divides: 100 × 40 / 5 = 800. A zero
    // therefore gives 0 range in the first form but is refused as a divisor in the second.
    EXPECT_DOUBLE_EQ(*range(15, false, 40), 600);  // distance per unit x quantity
    EXPECT_DOUBLE_EQ(*range(5, true, 40), 800);    // 100 x quantity / per hundred
    EXPECT_DOUBLE_EQ(*range(0, false, 40), 0);     // no divisor
    const auto zero = range(0, true, 40);
    ASSERT_FALSE(zero.ok());
    EXPECT_EQ(zero.refused().fault, Calc::Fault::Zero);
}

TEST(CalculatorsTest, SpeedAndVolumeUnits)
{
    EXPECT_EQ(cents(mphFromKmh(100)), 62.14);
    EXPECT_EQ(cents(kmhFromMph(60)), 96.56);
    const struct {
        VolumeUnit from, to;
        double value, converted;
    } cases[] = {
        {VolumeUnit::UsGallon, VolumeUnit::Litre, 10, 37.85},
        {VolumeUnit::UsGallon, VolumeUnit::UkGallon, 10, 8.33},
        {VolumeUnit::UkGallon, VolumeUnit::UsGallon, 10, 12.01},
        {VolumeUnit::UkGallon, VolumeUnit::Litre, 10, 45.46},
        {VolumeUnit::Litre, VolumeUnit::UsGallon, 100, 26.42},
        {VolumeUnit::Litre, VolumeUnit::UkGallon, 100, 22.00},
        {VolumeUnit::Litre, VolumeUnit::Litre, 100, 100},
    };
    // Each case multiplies the value by the factor between the two units, so a unit converted to
    // itself must keep its value.
    for (const auto& c : cases)
        EXPECT_EQ(cents(c.value * volumeFactor(c.from, c.to)), c.converted) << int(c.from) << "->" << int(c.to);
}

TEST(CalculatorsTest, ConsumptionInAllFiveUnits)
{
    const struct {
        EconomyUnit from;
        double value;
        std::array<double, economyUnits> shown; // KPL, l/100km, MPG UK, MPG US, MPL
    } cases[] = {
        {EconomyUnit::LitrePer100Km, 5, {20.00, 5.00, 56.50, 47.04, 12.43}},
        {EconomyUnit::Kpl, 20, {20.00, 5.00, 56.50, 47.04, 12.43}},
        {EconomyUnit::MpgUs, 30, {12.75, 7.84, 36.03, 30.00, 7.93}},
        {EconomyUnit::MpgUk, 40, {14.16, 7.06, 40.00, 33.31, 8.80}},
        {EconomyUnit::Mpl, 10, {16.09, 6.21, 45.46, 37.85, 10.00}},
    };
    for (const auto& c : cases) {
        // The result holds all five units in the order shown next to the expected values; 5 l/100
        // km equals 20 km per litre. A 0 is refused for the three units where 0 would have to be
        // divided by.
        const auto converted = convertEconomy(c.from, c.value);
        ASSERT_TRUE(converted.ok());
        for (int i = 0; i < economyUnits; ++i)
            EXPECT_EQ(cents((*converted)[std::size_t(i)]), c.shown[std::size_t(i)]) << int(c.from) << " unit " << i;
    }
    for (EconomyUnit from : {EconomyUnit::Kpl, EconomyUnit::LitrePer100Km, EconomyUnit::Mpl}) {
        const auto zero = convertEconomy(from, 0.0);
        ASSERT_FALSE(zero.ok());
        EXPECT_EQ(zero.refused().fault, Calc::Fault::Zero);
    }
}

TEST(CalculatorsTest, TripCostByMethodFromTheQuantityShown)
{
    // The rounding passed in decides the quantity that is shown, and the cost is computed from
    // that shown quantity.
    const Calc::Shown twoDecimals = cents;
    const struct {
        TripMethod method;
        double consumption, distance;
        std::optional<double> price;
        double required;
        std::optional<double> cost;
    } cases[] = {
        {TripMethod::PerHundred, 6, 250, 1.8, 15, 27},
        {TripMethod::DistancePerUnit, 25, 250, 2, 10, 20},
        {TripMethod::PerDistance, 0.06, 250, std::nullopt, 15, std::nullopt},
        // 100 / 7 = 14.2857... shows 14.29, and the cost goes on from what is shown.
        {TripMethod::DistancePerUnit, 7, 100, 2, 100.0 / 7, 28.58},
    };
    // Required fuel is 6 × 250 / 100 = 15 per hundred, 250 / 25 = 10 by distance per unit, or 0.06
    // × 250 = 15 per distance. In the last case, 100 / 7 shows as 14.29, and 14.29 × 2 gives 28.58
    // rather than 28.57.
    for (const auto& c : cases) {
        const auto trip = tripCost(c.method, c.consumption, c.distance, c.price, twoDecimals);
        ASSERT_TRUE(trip.ok());
        EXPECT_DOUBLE_EQ(trip->required, c.required);
        ASSERT_EQ(trip->cost.has_value(), c.cost.has_value());
        if (c.cost) {
            EXPECT_DOUBLE_EQ(*trip->cost, *c.cost);
        }
    }
    const auto zero = tripCost(TripMethod::DistancePerUnit, 0, 100, 2, twoDecimals);
    ASSERT_FALSE(zero.ok());
    EXPECT_EQ(zero.refused().field, TripField::Consumption);
    // A per-hundred consumption of 0 multiplies, so the trip needs no fuel; only the divided form
    // is refused.
    EXPECT_TRUE(tripCost(TripMethod::PerHundred, 0, 100, 2, twoDecimals).ok()); // 0 needs no fuel
}

TEST(CalculatorsTest, OdometerAndDateFromADailyAverage)
{
    const QDate last(2024, 1, 1);
    // The days between the two dates count in either order.
    EXPECT_DOUBLE_EQ(*odometerOn(50, last, QDate(2024, 1, 11), 10000), 10500);
    EXPECT_DOUBLE_EQ(*odometerOn(50, last, QDate(2023, 12, 22), 10000), 10500);
    EXPECT_DOUBLE_EQ(*odometerOn(0, last, QDate(2024, 3, 1), 10000), 10000);

    const struct {
        double target;
        QDate reached;
    } cases[] = {
        {10145, QDate(2024, 1, 3)},   // 2.9 days: the whole part
        {10150, QDate(2024, 1, 4)},
        {9900, QDate(2023, 12, 30)},  // below the actual odometer: backwards
        {9951, QDate(2024, 1, 1)},    // -0.98 days: toward zero
        {10000, QDate(2024, 1, 1)},
    };
    // The date is the last one moved by (target − odometer) / average whole days, truncated toward
    // zero. 145 / 50 = 2.9 gives 2 days, so Jan 3. −49 / 50 = −0.98 gives 0 days, so Jan 1.
    for (const auto& c : cases)
        EXPECT_EQ(*dateReached(50, last, 10000, c.target), c.reached) << c.target;

    const auto noAverage = dateReached(0, last, 10000, 10145);
    ASSERT_FALSE(noAverage.ok());
    EXPECT_EQ(noAverage.refused().field, EstimateField::Average);
    EXPECT_EQ(noAverage.refused().fault, Calc::Fault::Zero);
    // 1e9 / 1e-9 is 1e18 days, which is beyond any date, so the target is refused as out of range.
    const auto beyond = dateReached(1e-9, last, 0, 1e9);
    ASSERT_FALSE(beyond.ok());
    EXPECT_EQ(beyond.refused().field, EstimateField::Target);
    EXPECT_EQ(beyond.refused().fault, Calc::Fault::OutOfRange);
}

} // namespace
