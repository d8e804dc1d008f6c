/*
 * Checks the inputs, computes one annuity payment, then walks the months, splitting each payment
 * into interest on the current balance and principal while summing every column.
 */
#include "rules/LoanPlan.h"

#include <cmath>

namespace LoanPlan {

Calc::Result<Plan, Field> plan(double amount, int months, double annualRate)
{
    if (amount == 0)
        return Calc::Refused<Field>{Field::Amount, Calc::Fault::Zero};
    if (amount < 0)
        return Calc::Refused<Field>{Field::Amount, Calc::Fault::Negative};
    if (months > maxMonths)
        return Calc::Refused<Field>{Field::Months, Calc::Fault::OutOfRange};
    if (annualRate < 0)
        return Calc::Refused<Field>{Field::Rate, Calc::Fault::Negative};
    Plan p;
    // A month count of 0 or less passes the checks above and yields an empty plan with zero sums.
    if (months <= 0)
        return p;
    // Percent per year becomes a fraction per month: 12 % gives 0.01, and 1200 over 12 months at 0
    // % gives 100 a month.
    const double monthlyRate = annualRate / 1200;
    // The annuity: amount / sum of the discount factors of the months.
    const double payment = monthlyRate == 0
        ? amount / months
        : amount * monthlyRate / (1 - std::pow(1 + monthlyRate, -double(months)));
    // A huge amount or rate can push the power or the product to infinity; refusing it keeps
    // non-finite values out of every month.
    if (!std::isfinite(payment))
        return Calc::Refused<Field>{Field::Amount, Calc::Fault::OutOfRange};

    p.months.reserve(std::size_t(months));
    double balance = amount;
    for (int i = 0; i < months; ++i) {
        Month m;
        m.payment = payment;
        m.interest = balance * annualRate / 12 / 100;
        m.principal = payment - m.interest;
        balance -= m.principal;
        // Only the balance is clamped; the month's principal is recorded as computed.
        if (balance < 0)
            balance = 0;
        m.balance = balance;
        p.payments += m.payment;
        p.interests += m.interest;
        p.principals += m.principal;
        p.months.push_back(m);
    }
    return p;
}

} // namespace LoanPlan
