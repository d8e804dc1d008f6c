// The alcoholmeter's formulas: a drink's alcohol, the drinking order and the estimate by both
// methods.
#include "rules/Alcoholmeter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Alcoholmeter;

// A figure as the mask "0.000" shows it.
double shown3(double value)
{
    // For example, 0.84535 becomes 845.35, rounds to 845, and yields 0.845.
    return std::round(value * 1000) / 1000;
}

TEST(AlcoholmeterTest, TheAlcoholOfADrinkInEveryVolumeUnit)
{
    const struct {
        double volume;
        VolumeUnit unit;
    } halfLitre[] = {
        {500, VolumeUnit::Millilitre},
        {5, VolumeUnit::Decilitre},
        {0.5, VolumeUnit::Litre},
        {16.907011279, VolumeUnit::FluidOunce},
    };
    // Every entry is half a litre, since 16.907011279 US fluid ounces equals 500 ml. At 5 % that
    // is 25 ml of alcohol, or 0.845 fluid ounces.
    for (const auto& c : halfLitre) {
        const DrinkAlcohol a = alcohol(c.volume, c.unit, 1, 5);
        EXPECT_EQ(shown3(a.ounces), 0.845) << int(c.unit);
        EXPECT_EQ(shown3(a.millilitres), 25.0) << int(c.unit);
    }
    // Three drinks of 330 ml at 4.5 % hold 44.55 ml of alcohol, which is 1.506 fluid ounces.
    EXPECT_EQ(shown3(alcohol(330, VolumeUnit::Millilitre, 3, 4.5).ounces), 1.506);
    EXPECT_EQ(shown3(pounds(80, WeightUnit::Kilogram)), 176.370);
    EXPECT_EQ(pounds(150, WeightUnit::Pound), 150);
}

TEST(AlcoholmeterTest, FactorsBySexAndMetabolism)
{
    EXPECT_EQ(widmarkFactor(Sex::Male), 0.73);
    EXPECT_EQ(widmarkFactor(Sex::Female), 0.66);
    const struct {
        Sex sex;
        Metabolism metabolism;
        double rate;
    } cases[] = {
        {Sex::Male, Metabolism::Slow, 0.013},   {Sex::Male, Metabolism::Normal, 0.015},
        {Sex::Male, Metabolism::Fast, 0.017},   {Sex::Female, Metabolism::Slow, 0.014},
        {Sex::Female, Metabolism::Normal, 0.017}, {Sex::Female, Metabolism::Fast, 0.021},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eliminationRate(c.sex, c.metabolism), c.rate) << int(c.sex) << int(c.metabolism);
}

TEST(AlcoholmeterTest, DrinksInTheOrderDrunk)
{
    // The longest elapsed time first; equal times keep their places.
    EXPECT_EQ(drinkingOrder({1, 3, 2, 3, 0}), (std::vector<int>{1, 3, 2, 0, 4}));
    // drinkingOrder returns indices, not times. Equal elapsed times keep their input order, so {1,
    // 3, 2, 3, 0} gives 1 and 3 first, then 2, then 0, then 4.
    EXPECT_EQ(drinkingOrder({2, 2, 2}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(drinkingOrder({}), std::vector<int>{});
}

// An 80 kg man, that is 176.37 pounds, with normal metabolism; his elimination rate is 0.015 per
// hour.
const Person man80{pounds(80, WeightUnit::Kilogram), Sex::Male, Metabolism::Normal};

TEST(AlcoholmeterTest, SimpleMethodFromTheTotalAndTheLatestTime)
{
    // The peak of about 0.0337 falls by 0.015 per hour over the 2 hours, which leaves 0.004. Sober
    // is reached after 0.0337 / 0.015 ≈ 2.249 h, that is 2 h 14 min 56 s.
    const auto e = estimate({{0.845, 2}}, man80, 0, false);
    ASSERT_TRUE(e.ok());
    EXPECT_DOUBLE_EQ(e->ounces, 0.845);
    EXPECT_EQ(shown3(e->peak), 0.034);
    EXPECT_EQ(shown3(10 * e->peak), 0.337);
    EXPECT_EQ(shown3(e->now), 0.004);
    EXPECT_EQ(e->hours, 2);
    EXPECT_EQ(e->rate, 0.015);
    EXPECT_NEAR(e->soberHours * 3600, 2 * 3600 + 14 * 60 + 56.25, 0.01);
    EXPECT_DOUBLE_EQ(e->legalHours, e->soberHours); // a legal limit of 0
    EXPECT_TRUE(e->steps.empty());

    // Several drinks: the sum of the alcohol, the time of the latest.
    const auto two = estimate({{0.845, 3}, {0.845, 1}}, man80, 0.05, false);
    ASSERT_TRUE(two.ok());
    EXPECT_DOUBLE_EQ(two->ounces, 1.69);
    EXPECT_EQ(two->hours, 1);
    // With a limit of 0.05, the legal moment comes before the sober moment. A single drink already
    // peaks at 0.034, below 0.05, so its legal time is negative.
    EXPECT_LT(two->legalHours, two->soberHours);
    // Below the legal limit from the start.
    EXPECT_LT(estimate({{0.845, 2}}, man80, 0.05, false)->legalHours, 0);
}

TEST(AlcoholmeterTest, CumulativeMethodDrinkByDrink)
{
    // Drink one peaks at 0.0337 and has 2 hours to fall before drink two, leaving 0.0037. Adding
    // drink two's 0.0337 gives 0.0375, which is the peak. One more hour brings it to 0.0225, and
    // 0.0375 / 0.015 ≈ 2.498 h to sober.
    const auto e = estimate({{0.845, 3}, {0.845, 1}}, man80, 0, true);
    ASSERT_TRUE(e.ok());
    ASSERT_EQ(e->steps.size(), 2u);
    EXPECT_EQ(shown3(e->steps[0].bac), 0.034);
    EXPECT_EQ(shown3(e->steps[1].bac), 0.037); // what is left of the first, plus the second
    EXPECT_EQ(shown3(e->peak), 0.037);
    EXPECT_EQ(shown3(e->now), 0.022);
    EXPECT_NEAR(e->soberHours * 3600, 2 * 3600 + 29 * 60 + 52.5, 0.1);
    // The total alcohol can be recovered from the peak with the male factor 0.73, so the peak
    // counts each drink once.
    EXPECT_NEAR(e->ounces, e->peak * man80.pounds * 0.73 / 5.14, 1e-12);

    // The first eliminated before the second: the second starts from its own share.
    const auto apart = estimate({{0.845, 6}, {0.845, 1}}, man80, 0, true);
    ASSERT_TRUE(apart.ok());
    EXPECT_EQ(shown3(apart->steps[1].bac), 0.034);
    for (const auto& step : apart->steps) {
        EXPECT_GE(step.bac, 0.0);
        EXPECT_FALSE(step.clipped);
    }
    // A share below 0 (a negative amount typed) shows 0, clipped.
    const auto negative = estimate({{-0.5, 1}}, man80, 0, true);
    ASSERT_TRUE(negative.ok());
    EXPECT_EQ(negative->steps[0].bac, 0.0);
    EXPECT_TRUE(negative->steps[0].clipped);
}

TEST(AlcoholmeterTest, RefusesWithoutDrinksOrBodyWeight)
{
    const struct {
        std::vector<Drink> drinks;
        double pounds;
        Field field;
        Calc::Fault fault;
    } cases[] = {
        {{}, 176, Field::Drinks, Calc::Fault::Zero},
        {{{0.845, 2}}, 0, Field::Weight, Calc::Fault::Zero},
        {{{0.845, 2}}, -80, Field::Weight, Calc::Fault::Negative},
        {{{0.845, 2}}, 1e-320, Field::Weight, Calc::Fault::OutOfRange}, // no inf
    };
    for (const auto& c : cases) {
        Person p = man80;
        p.pounds = c.pounds;
        // A weight of 1e-320 is so small that dividing by it would overflow to infinity; the
        // estimate refuses it as out of range instead.
        const auto e = estimate(c.drinks, p, 0, false);
        ASSERT_FALSE(e.ok()) << c.pounds;
        EXPECT_EQ(e.refused().field, c.field);
        EXPECT_EQ(e.refused().fault, c.fault);
    }
}

TEST(AlcoholmeterTest, MomentsCountFromTheLatestDrinksWholeHours)
{
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0));
    const double sober = 2.2489614;
    // Only the whole hours of the elapsed time count: both 2 and 2.9 put the latest drink at
    // 10:00, and adding 2.2489614 h gives 12:14:56.
    EXPECT_EQ(momentAfter(now, 2, sober), QDateTime(QDate(2024, 5, 1), QTime(12, 14, 56)));
    EXPECT_EQ(momentAfter(now, 2.9, sober), QDateTime(QDate(2024, 5, 1), QTime(12, 14, 56)));
    // 30 sober hours from 12:00 run past midnight to 18:00 on the next day. A negative sober time
    // adds nothing, leaving the drink's own time of 9:00.
    EXPECT_EQ(momentAfter(now, 0, 30), QDateTime(QDate(2024, 5, 2), QTime(18, 0)));
    EXPECT_EQ(momentAfter(now, 3, -1), QDateTime(QDate(2024, 5, 1), QTime(9, 0))); // below 0: none
    // The breath figure is the blood figure divided by 2.1: 0.1 / 2.1 = 0.047619.
    EXPECT_DOUBLE_EQ(breath(0.1), 0.047619);
}

} // namespace
