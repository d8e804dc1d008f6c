#include "modules/fuel/FuelCalculators.h"
#include "data/StoredFormat.h"

#include <algorithm>
#include <cmath>

namespace FuelCalculators {

std::optional<double> number(const QString& text, QChar decimalSeparator)
{
    return StoredFormat::parseNumber(text, decimalSeparator);
}

std::optional<double> product(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b)
        return std::nullopt;
    const double result = *a * *b;
    return std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
}

std::optional<double> quotient(std::optional<double> dividend, std::optional<double> divisor)
{
    if (!dividend || !divisor || *divisor == 0)
        return std::nullopt;
    const double result = *dividend / *divisor;
    return std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
}

Mileage mileage(double odometer, std::optional<double> previous)
{
    if (!previous || *previous == 0 || odometer <= *previous)
        return {};
    return {odometer - *previous, false};
}

bool distributionExceeds(const QStringList& parts, const QString& mileage, QChar decimalSeparator)
{
    const std::optional<double> limit = number(mileage, decimalSeparator);
    if (!limit)
        return false;
    double sum = 0;
    for (const QString& part : parts)
        sum += number(part, decimalSeparator).value_or(0.0);
    // Parts typed with decimals add up with binary rounding errors; a sum equal to the
    // mileage in its typed digits must pass.
    return sum > *limit + 1e-9 * std::max(1.0, std::abs(*limit));
}

} // namespace FuelCalculators
