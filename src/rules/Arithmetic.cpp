/*
 * Wraps double arithmetic in optionals so that an absent input, a divisor of 0 or a result that is
 * not finite all come out absent, and turns hours into whole seconds.
 */
#include "rules/Arithmetic.h"

#include <algorithm>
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

long long wholeSeconds(double hours)
{
    constexpr double longest = 1e12; // hours
    // Written as !(hours > 0) so that NaN also gives 0, along with 0 and negative hours.
    if (!(hours > 0))
        return 0;
    // A hair above the whole second, so that 2.5 hours held as 2.4999999... are 9000 seconds.
    return static_cast<long long>(std::floor(std::min(hours, longest) * 3600 + 1e-6));
}

} // namespace Arithmetic
