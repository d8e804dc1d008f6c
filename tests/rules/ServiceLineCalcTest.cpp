// The "=" calculators of service lines, as a table of cases each.
#include "rules/ServiceLineCalc.h"

#include <gtest/gtest.h>

namespace {

// The mask rounds every result to two decimals, so 33.333 becomes 33.33.
const NumberMask mask(QStringLiteral("0.00"));
using Opt = std::optional<double>;

// The total is the rate times the units, or 0 in warranty even without a rate; without units there
// is no total.
TEST(ServiceLineCalcTest, LabourTotal)
{
    struct Case {
        Opt rate, units;
        bool inWarranty;
        Opt total;
    };
    for (const Case& c : {Case{40, 1.5, false, 60.0}, Case{40, 1.5, true, 0.0}, Case{40, {}, false, {}},
                          Case{{}, 2, true, 0.0}, Case{33.333, 1, false, 33.33}})
        EXPECT_EQ(ServiceLineCalc::labourTotal(c.rate, c.units, c.inWarranty, mask), c.total);
}

// The markup of 27 % is added only when its flag is set. The part total uses the selling price, or
// else the second price, times the quantity; it is 0 in warranty and empty when both prices are
// missing.
TEST(ServiceLineCalcTest, SellingPriceAndTotal)
{
    EXPECT_EQ(ServiceLineCalc::sellingPrice(100, 27, true, mask), Opt(127.0));
    EXPECT_EQ(ServiceLineCalc::sellingPrice(100, 27, false, mask), Opt(100.0));
    EXPECT_EQ(ServiceLineCalc::sellingPrice(100, {}, true, mask), Opt());
    EXPECT_EQ(ServiceLineCalc::partTotal(127.0, 100.0, 3, false, mask), Opt(381.0));
    EXPECT_EQ(ServiceLineCalc::partTotal({}, 12.5, 4, false, mask), Opt(50.0));
    EXPECT_EQ(ServiceLineCalc::partTotal(127.0, 100.0, 3, true, mask), Opt(0.0));
    EXPECT_EQ(ServiceLineCalc::partTotal({}, {}, 3, false, mask), Opt());
}

} // namespace
