// A service's tax and total from its four costs, its discount, the five taxable boxes and the
// company's rates, as "=" writes them (plain number texts).
#include "rules/ExpenseTax.h"
#include "rules/ServiceTotals.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using ServiceTotals::Amount;
using ServiceTotals::Input;

constexpr std::optional<double> none;

QString plain(double value)
{
    return ExpenseTax::plainNumber(value, QLatin1Char('.'));
}

struct TotalsCase {
    const char* name;
    std::optional<double> part, material, labour, other, discount;
    bool taxable; // every box checked
    bool inWarranty;
    const char* tax;   // "" : the tax stays as it is
    const char* total;
};

class ServiceTotalsTest : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(ServiceTotalsTest, TaxAndTotal)
{
    const TotalsCase& c = GetParam();
    const auto amount = [&](std::optional<double> value) { return Amount{value, c.taxable, 27}; };
    Input input{amount(c.part), amount(c.material), amount(c.labour), amount(c.other), amount(c.discount),
                c.inWarranty};
    const auto figures = ServiceTotals::compute(input);
    ASSERT_TRUE(figures.has_value());
    EXPECT_EQ(figures->tax ? plain(*figures->tax) : QString(), QString::fromLatin1(c.tax));
    EXPECT_EQ(plain(figures->total), QString::fromLatin1(c.total));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceTotalsTest,
    ::testing::Values(
        // The subtotal is below 0: no tax at all.
        TotalsCase{"NegativeSubtotalHasNoTax", 10, none, 5, none, 20, true, false, "0", "-5"},
        // The discount's tax is taken off: 27 - 2.7.
        TotalsCase{"DiscountTaxIsSubtracted", 100, none, none, none, 10, true, false, "24.3", "114.3"},
        TotalsCase{"FifteenSignificantDigits", 1000000.1, 0.2, none, none, none, false, false, "0", "1000000.3"},
        TotalsCase{"InWarrantyOnlyTheTotal", 100, none, 50, none, none, true, true, "", "0"},
        TotalsCase{"EmptyEditsAreIgnored", none, none, none, none, none, true, false, "0", "0"},
        TotalsCase{"NothingTaxable", 100, 20, 30, 5, 15, false, false, "0", "140"},
        TotalsCase{"AllFourCostsTaxed", 100, 20, 30, 5, none, true, false, "41.85", "196.85"},
        TotalsCase{"ZeroSubtotalHasNoTax", 50, none, none, none, 50, true, false, "0", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceTotalsRates, EachAmountTakesTheRateOfItsKindAndOnlyWhenTaxable)
{
    Input input;
    input.part = {100, true, 10};
    input.material = {100, false, 50}; // not taxable: its rate does not count
    input.labour = {100, true, 20};
    input.other = {100, true, 5};
    input.discount = {100, true, 1};
    const auto figures = ServiceTotals::compute(input);
    ASSERT_TRUE(figures.has_value());
    EXPECT_EQ(plain(*figures->tax), "34"); // 10 + 20 + 5 - 1
    EXPECT_EQ(plain(figures->total), "334");
}

TEST(ServiceTotalsRates, AmountsTooLargeGiveNoFigures)
{
    Input input;
    input.part = {std::numeric_limits<double>::max(), true, 200};
    EXPECT_FALSE(ServiceTotals::compute(input).has_value());
}

} // namespace
