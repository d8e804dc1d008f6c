/*
 * Sums a service's amounts into a subtotal and adds the tax of the taxed ones when that subtotal
 * is positive. Figures that overflow are rejected.
 */
#include "rules/ServiceTotals.h"

#include <cmath>

namespace ServiceTotals {

namespace {

double taxOf(const Amount& amount)
{
    return amount.taxable && amount.value ? *amount.value * amount.rate / 100.0 : 0.0;
}

} // namespace

std::optional<Figures> compute(const Input& input)
{
    if (input.inWarranty)
        return Figures{std::nullopt, 0.0};
    const auto value = [](const Amount& a) { return a.value.value_or(0.0); };
    const double subtotal =
        value(input.part) + value(input.material) + value(input.labour) + value(input.other) - value(input.discount);
    double tax = 0;
    // Part 100 taxed at 20 and a taxed discount of 10 at 20 give subtotal 90, tax 20 − 2 = 18 and
    // total 108.
    if (subtotal > 0)
        tax = taxOf(input.part) + taxOf(input.material) + taxOf(input.labour) + taxOf(input.other)
              - taxOf(input.discount);
    const Figures figures{tax, subtotal + tax};
    if (!std::isfinite(tax) || !std::isfinite(figures.total))
        return std::nullopt;
    return figures;
}

} // namespace ServiceTotals
