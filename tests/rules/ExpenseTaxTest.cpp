// The Expense page's tax and total from net, discount, the two taxable flags and the company
// rates, as the page writes them (plain number texts).
#include "rules/ExpenseTax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ExpenseTax::Input;

TEST(ExpenseTaxTest, TaxAndTotalAsPlainNumbers)
{
    const std::optional<double> none;
    const struct {
        std::optional<double> net;
        std::optional<double> discount;
        bool netTaxable;
        bool discountTaxable;
        const char* tax;
        const char* total;
    } cases[] = {
        {100, 10, true, true, "24.3", "114.3"},  // the discount's tax goes off the net's
        {100, none, false, false, "0", "100"},   // nothing taxable
        {100, none, false, true, "0", "100"},    // a taxable discount that is absent
        {none, 10, false, true, "-2.7", "-12.7"}, // only a discount
        {100, 10, true, false, "27", "117"},     // only the net carries tax
        {none, none, true, true, "0", "0"},      // both empty
        {0.1, none, true, false, "0.027", "0.127"},
        {1.0 / 3, none, false, false, "0", "0.333333333333333"}, // 15 significant digits
    };
    for (const auto& c : cases) {
        Input input;
        input.net = c.net;
        input.discount = c.discount;
        input.netTaxable = c.netTaxable;
        input.discountTaxable = c.discountTaxable;
        input.expenseRate = 27;
        input.discountRate = 27;
        const auto figures = ExpenseTax::compute(input);
        ASSERT_TRUE(figures.has_value());
        EXPECT_EQ(ExpenseTax::plainNumber(figures->tax, '.'), QLatin1String(c.tax)) << c.tax << " / " << c.total;
        EXPECT_EQ(ExpenseTax::plainNumber(figures->total, '.'), QLatin1String(c.total)) << c.tax << " / " << c.total;
    }
}

TEST(ExpenseTaxTest, EachRateForItsOwnAmount)
{
    Input input;
    input.net = 200;
    input.discount = 20;
    input.netTaxable = true;
    input.discountTaxable = true;
    input.expenseRate = 20;
    input.discountRate = 5;
    const auto figures = ExpenseTax::compute(input);
    ASSERT_TRUE(figures.has_value());
    EXPECT_DOUBLE_EQ(figures->tax, 40 - 1);
    EXPECT_DOUBLE_EQ(figures->total, 180 + 39);
}

TEST(ExpenseTaxTest, PlainNumbersTakeTheDecimalSeparatorAndNoMinusZero)
{
    EXPECT_EQ(ExpenseTax::plainNumber(114.3, ','), "114,3");
    EXPECT_EQ(ExpenseTax::plainNumber(-0.0, '.'), "0");
    EXPECT_EQ(ExpenseTax::plainNumber(1234567.5, '.'), "1234567.5");
}

TEST(ExpenseTaxTest, FiguresTooLargeForANumberAreNone)
{
    Input input;
    input.net = std::numeric_limits<double>::max();
    input.netTaxable = true;
    input.expenseRate = 200;
    EXPECT_FALSE(ExpenseTax::compute(input).has_value());
}

} // namespace
