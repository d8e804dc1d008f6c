/*
 * Computes an expense's tax and total from optional amounts and percent rates, and writes numbers
 * as plain text with a chosen decimal separator.
 */
#include "rules/ExpenseTax.h"

#include <cmath>

namespace ExpenseTax {

std::optional<Figures> compute(const Input& input)
{
    const double net = input.net.value_or(0.0);
    const double discount = input.discount.value_or(0.0);
    double tax = 0;
    // A taxable box without an amount adds no tax, and an absent amount counts as 0 in the total.
    if (input.netTaxable && input.net)
        tax += net * input.expenseRate / 100.0;
    if (input.discountTaxable && input.discount)
        tax -= discount * input.discountRate / 100.0;
    const Figures figures{tax, net - discount + tax};
    if (!std::isfinite(figures.tax) || !std::isfinite(figures.total))
        return std::nullopt;
    return figures;
}

QString plainNumber(double value, QChar decimalSeparator)
{
    // Assigning 0 turns -0.0 into +0.0, since -0.0 == 0 is true.
    if (value == 0)
        value = 0; // no "-0"
    // With 'g' and 15 digits, very large or very small values switch to exponent form, such as
    // "1e+20".
    QString text = QString::number(value, 'g', 15);
    if (decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

} // namespace ExpenseTax
