#pragma once
// Products and quotients of typed numbers for the calculators of every area: an input that is
// absent (empty or no number) or a divisor of 0 gives no result, and so does a result that is
// not finite, so a calculator's target keeps what it holds instead of showing inf or NaN.
#include <optional>

namespace Arithmetic {

// a x b. Absent when a factor is absent or the product overflows.
std::optional<double> product(std::optional<double> a, std::optional<double> b);

// dividend / divisor. Absent when either is absent, the divisor is 0 or the quotient
// overflows.
std::optional<double> quotient(std::optional<double> dividend, std::optional<double> divisor);

// The value when it is finite.
std::optional<double> finite(double value);

// The whole seconds of a duration in hours, the fraction of a second dropped; 0 for a
// duration below 0 or not finite; at most 10^12 hours.
long long wholeSeconds(double hours);

} // namespace Arithmetic
