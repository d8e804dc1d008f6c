#include "rules/Arithmetic.h"

#include <cmath>

namespace Arithmetic {

std::optional<double> finite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> product(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b)
        return std::nullopt;
    return finite(*a * *b);
}

std::optional<double> quotient(std::optional<double> dividend, std::optional<double> divisor)
{
    if (!dividend || !divisor || *divisor == 0)
        return std::nullopt;
    return finite(*dividend / *divisor);
}

} // namespace Arithmetic
