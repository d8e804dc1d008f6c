// The depreciation tables of a new and a used vehicle, and what they refuse.
#include "rules/Depreciation.h"

#include <gtest/gtest.h>

namespace {

// Sets the given rates as the first years in order and leaves every later year at the zero that
// `r{}` gives, so a year past the list depreciates nothing.
Depreciation::Rates model(std::initializer_list<double> first)
{
    Depreciation::Rates r{};
    std::size_t i = 0;
    for (double rate : first)
        r[i++] = rate;
    return r;
}

// Years 1 to 4 lose 20, 15, 10 and 10 % of the price when new; year 5 and on lose nothing.
const Depreciation::Rates Sample = model({0.2, 0.15, 0.1, 0.1});

struct RowCase {
    int age;
    double rate, cost, resale;
};

// Asserts the row count first so the indexed checks below stay inside both lists. Rates are
// compared exactly. Costs and resales come from sums of products, so they get a tolerance.
void expectRows(const Depreciation::Table& t, const std::vector<RowCase>& rows)
{
    ASSERT_EQ(t.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.rows[i].age, rows[i].age);
        EXPECT_DOUBLE_EQ(t.rows[i].rate, rows[i].rate);
        EXPECT_NEAR(t.rows[i].cost, rows[i].cost, 1e-9);
        EXPECT_NEAR(t.rows[i].resale, rows[i].resale, 1e-9);
    }
}

// With a price of 10000, year 1 costs 0.2 * 10000 = 2000 and year 2 adds 0.15 * 10000 to reach
// 3500, leaving 6500. Row 0 is the purchase at cost 0. The annual figures divide by the 2 years:
// 1750 and 17.5 %.
TEST(DepreciationTest, NewVehicleCostsStraightLineOnThePriceWhenNew)
{
    const auto t = Depreciation::newVehicle(10000, 2, Sample);
    ASSERT_TRUE(t.ok());
    EXPECT_DOUBLE_EQ(t->priceNew, 10000);
    expectRows(*t, {{0, 0, 0, 10000}, {1, 0.2, 2000, 8000}, {2, 0.15, 3500, 6500}});
    EXPECT_NEAR(t->totalCost, 3500, 1e-9);
    EXPECT_NEAR(t->totalPercent, 35, 1e-9);
    EXPECT_NEAR(t->annualCost, 1750, 1e-9);
    EXPECT_NEAR(t->annualPercent, 17.5, 1e-9);
    EXPECT_EQ(t->finalAge, 2);
    EXPECT_NEAR(t->finalValue, 6500, 1e-9);
}

// The price when new is found from the paid price: 6500 / (1 - 0.2 - 0.15) = 10000. Years 3 and 4
// then cost 0.1 * 10000 each. Percentages are taken against the 6500 paid, not the price when new.
TEST(DepreciationTest, UsedVehicleCountsFromItsPresentAge)
{
    const auto t = Depreciation::usedVehicle(6500, 2, 4, Sample);
    ASSERT_TRUE(t.ok());
    EXPECT_NEAR(t->priceNew, 10000, 1e-9);
    expectRows(*t, {{2, 0, 0, 6500}, {3, 0.1, 1000, 5500}, {4, 0.1, 2000, 4500}});
    EXPECT_NEAR(t->totalCost, 2000, 1e-9);
    EXPECT_NEAR(t->totalPercent, 100 * 2000.0 / 6500, 1e-9);
    EXPECT_NEAR(t->annualCost, 1000, 1e-9);
    EXPECT_NEAR(t->annualPercent, 100 * 1000.0 / 6500, 1e-9);
    EXPECT_EQ(t->finalAge, 4);
    EXPECT_NEAR(t->finalValue, 4500, 1e-9);
}

// Six years add up 0.2 + 0.15 + 0.1 + 0.1 = 55 % of 10000 = 5500 and stop there. Three years at 60
// % of 1000 give resales 400, -200 and -800; those are held at 0, while the cost keeps growing to
// 1800.
TEST(DepreciationTest, MissingYearsCountZeroAndNoValueGoesBelowZero)
{
    // Years 5 and on have no rate: the cost stays where year 4 left it.
    const auto kept = Depreciation::newVehicle(10000, 6, Sample);
    ASSERT_TRUE(kept.ok());
    EXPECT_NEAR(kept->rows.back().cost, 5500, 1e-9);
    EXPECT_NEAR(kept->finalValue, 4500, 1e-9);
    EXPECT_DOUBLE_EQ(kept->rows.back().rate, 0);

    const auto steep = Depreciation::newVehicle(1000, 3, model({0.6, 0.6, 0.6}));
    ASSERT_TRUE(steep.ok());
    EXPECT_NEAR(steep->rows[2].resale, 0, 1e-9);
    EXPECT_NEAR(steep->rows[3].resale, 0, 1e-9);
    EXPECT_NEAR(steep->rows[3].cost, 1800, 1e-9);
    EXPECT_NEAR(steep->finalValue, 0, 1e-9);
}

// Rates for the years already lived that add up to 1 or more leave no share of the price to derive
// the price when new from, so they refuse on the age. An end age of 0 or 21 lies out of range. For
// a used vehicle, an end age not above the present age refuses as Zero.
TEST(DepreciationTest, RefusalsNameTheInput)
{
    using F = Depreciation::Field;
    using Fault = Calc::Fault;
    const struct {
        const char* what;
        Calc::Result<Depreciation::Table, F> result;
        F field;
        Fault fault;
    } cases[] = {
        {"new, price 0", Depreciation::newVehicle(0, 2, Sample), F::Price, Fault::Zero},
        {"new, price below 0", Depreciation::newVehicle(-5, 2, Sample), F::Price, Fault::Negative},
        {"new, 0 years", Depreciation::newVehicle(100, 0, Sample), F::EndAge, Fault::OutOfRange},
        {"new, 21 years", Depreciation::newVehicle(100, 21, Sample), F::EndAge, Fault::OutOfRange},
        {"used, rates add up to 1", Depreciation::usedVehicle(6500, 2, 4, model({0.5, 0.5})), F::Age, Fault::LimitReached},
        {"used, rates above 1", Depreciation::usedVehicle(6500, 2, 4, model({0.7, 0.5})), F::Age, Fault::LimitReached},
        {"used, end age equal to age", Depreciation::usedVehicle(6500, 2, 2, Sample), F::EndAge, Fault::Zero},
        {"used, end age below age", Depreciation::usedVehicle(6500, 3, 2, Sample), F::EndAge, Fault::Zero},
        {"used, price 0", Depreciation::usedVehicle(0, 2, 4, Sample), F::Price, Fault::Zero},
    };
    // ASSERT_FALSE ends the test before refused() is read on a result that holds a table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.result.ok());
        EXPECT_EQ(c.result.refused().field, c.field);
        EXPECT_EQ(c.result.refused().fault, c.fault);
    }
}

} // namespace
