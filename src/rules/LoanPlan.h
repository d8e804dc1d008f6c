#pragma once
// The repayment plan of an annuity loan: equal monthly payments, each split into the interest
// on the remaining balance and the repayment of principal. All in double precision; the page
// rounds only what it shows.
#include "rules/CalcResult.h"

#include <vector>

namespace LoanPlan {

enum class Field { Amount, Months, Rate };

// The longest plan: a hundred years of monthly payments.
inline constexpr int maxMonths = 1200;

struct Month {
    double payment = 0;
    double interest = 0;
    double principal = 0;
    double balance = 0; // never below 0
};

struct Plan {
    std::vector<Month> months; // none for a month count of 0 or less
    double payments = 0;       // the sums of the columns
    double interests = 0;
    double principals = 0;
};

// The plan for `amount` paid back in `months` monthly payments at `annualRate` percent a year.
// The payment is computed once from the monthly rate (annualRate / 1200); at 0 % it is
// amount / months. Refused: an amount of 0 or below, a negative rate, more than maxMonths
// months, and numbers too large for a finite payment.
Calc::Result<Plan, Field> plan(double amount, int months, double annualRate);

} // namespace LoanPlan
