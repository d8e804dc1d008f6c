// The repayment plan of an annuity loan, as the Loan page shows it with the mask "0.00".
#include "rules/LoanPlan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A figure as the mask "0.00" shows it.
double cents(double value)
{
    // Rounds to the nearest cent, halves away from zero, the way the "0.00" mask displays a
    // figure, so the checks below can compare against two-decimal literals.
    return std::round(value * 100) / 100;
}

// 12000 at 6 % a year is 0.5 % a month. The first interest is 12000 * 0.005 = 60, and the annuity
// payment 60 / (1 - 1.005^-12) = 1032.80 leaves a principal of 972.80. At 0 % the payment is 1200
// / 12 = 100.
TEST(LoanPlanTest, PlansAsTheMaskShowsThem)
{
    const struct {
        double amount;
        int months;
        double rate;
        LoanPlan::Month first;
        double payments, interests, principals;
    } cases[] = {
        {12000, 12, 6, {1032.80, 60.00, 972.80, 11027.20}, 12393.57, 393.57, 12000.00},
        {1000, 1, 12, {1010.00, 10.00, 1000.00, 0.00}, 1010.00, 10.00, 1000.00},
        {20000, 36, 4.5, {594.94, 75.00, 519.94, 19480.06}, 21417.79, 1417.79, 20000.00},
        {1200, 12, 0, {100.00, 0.00, 100.00, 1100.00}, 1200.00, 0.00, 1200.00}, // 0 %: amount / months
    };
    // Each plan has one month per requested month. The last balance must round to 0, and every
    // payment must equal the first exactly, not just after rounding.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << ", " << c.months << ", " << c.rate);
        const auto plan = LoanPlan::plan(c.amount, c.months, c.rate);
        ASSERT_TRUE(plan.ok());
        ASSERT_EQ(plan->months.size(), std::size_t(c.months));
        const LoanPlan::Month& m = plan->months.front();
        EXPECT_EQ(cents(m.payment), c.first.payment);
        EXPECT_EQ(cents(m.interest), c.first.interest);
        EXPECT_EQ(cents(m.principal), c.first.principal);
        EXPECT_EQ(cents(m.balance), c.first.balance);
        EXPECT_EQ(cents(plan->months.back().balance), 0.0);
        EXPECT_EQ(cents(plan->payments), c.payments);
        EXPECT_EQ(cents(plan->interests), c.interests);
        EXPECT_EQ(cents(plan->principals), c.principals);
        for (const LoanPlan::Month& month : plan->months) {
            EXPECT_GE(month.balance, 0.0);
            EXPECT_EQ(month.payment, m.payment); // fixed for the whole plan
        }
    }
}

TEST(LoanPlanTest, SecondMonthPaysInterestOnTheRemainingBalance)
{
    const auto plan = LoanPlan::plan(12000, 12, 6);
    ASSERT_TRUE(plan.ok());
    const LoanPlan::Month& m = plan->months.at(1);
    EXPECT_EQ(cents(m.payment), 1032.80);
    EXPECT_EQ(cents(m.interest), 55.14);
    EXPECT_EQ(cents(m.principal), 977.66);
    EXPECT_EQ(cents(m.balance), 10049.54);
}

// Zero or negative months are not refused; they give a plan with no months and zero sums.
TEST(LoanPlanTest, NoMonthsGiveAnEmptyPlanWithZeroSums)
{
    for (int months : {0, -3}) {
        const auto plan = LoanPlan::plan(5000, months, 5);
        ASSERT_TRUE(plan.ok());
        EXPECT_TRUE(plan->months.empty());
        EXPECT_EQ(plan->payments, 0.0);
        EXPECT_EQ(plan->principals, 0.0);
    }
}

// -0.0 refuses as Zero, not as Negative. A rate of 0 is accepted (see above), but a negative rate
// is not. One month above maxMonths is out of range.
TEST(LoanPlanTest, RefusesWhatHasNoPlan)
{
    using F = LoanPlan::Field;
    using Fault = Calc::Fault;
    const struct {
        double amount;
        int months;
        double rate;
        F field;
        Fault fault;
    } cases[] = {
        {0, 12, 6, F::Amount, Fault::Zero},
        {-0.0, 12, 6, F::Amount, Fault::Zero},
        {-100, 12, 6, F::Amount, Fault::Negative},
        {1000, 12, -1, F::Rate, Fault::Negative},
        {1000, LoanPlan::maxMonths + 1, 6, F::Months, Fault::OutOfRange},
    };
    for (const auto& c : cases) {
        const auto plan = LoanPlan::plan(c.amount, c.months, c.rate);
        ASSERT_FALSE(plan.ok()) << c.amount << " " << c.months << " " << c.rate;
        EXPECT_EQ(plan.refused().field, c.field);
        EXPECT_EQ(plan.refused().fault, c.fault);
    }
    // A payment that overflows has no plan; a large finite one has.
    const auto overflow = LoanPlan::plan(1e308, 1200, 1e6);
    ASSERT_FALSE(overflow.ok());
    EXPECT_EQ(overflow.refused().fault, Fault::OutOfRange);
    EXPECT_TRUE(LoanPlan::plan(1e300, 2, 0).ok());
}

} // namespace
