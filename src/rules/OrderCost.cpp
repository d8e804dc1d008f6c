/*
 * Sums the cost parts into a base and the per-part taxes into a tax, then rejects results that are
 * not finite.
 */
#include "rules/OrderCost.h"

#include <cmath>

namespace OrderCost {

namespace {

double taxOf(const Amount& amount)
{
    // An absent value or an unticked box adds no tax; 200 at 19 % gives 38.
    return amount.taxable && amount.value ? *amount.value * amount.rate / 100.0 : 0.0;
}

} // namespace

std::optional<Figures> compute(const Input& input)
{
    const double base = input.net.value.value_or(0) - input.discount.value.value_or(0)
                        + input.freight.value.value_or(0) + input.other.value.value_or(0);
    const double tax = taxOf(input.net) - taxOf(input.discount) + taxOf(input.other) + taxOf(input.freight);
    const Figures figures{tax, base + tax};
    // Overflow to infinity or NaN leaves the caller with no figures.
    if (!std::isfinite(figures.tax) || !std::isfinite(figures.total))
        return std::nullopt;
    return figures;
}

} // namespace OrderCost
