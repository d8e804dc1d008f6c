#include "modules/fuel/FuelCalculators.h"
#include "data/StoredFormat.h"

#include <algorithm>
#include <cmath>

namespace FuelCalculators {

std::optional<double> typedOdometer(const QString& text, QChar decimalSeparator)
{
    if (text.isEmpty() || text == QLatin1String("0"))
        return std::nullopt;
    return StoredFormat::parseNumber(text, decimalSeparator);
}

Mileage mileage(double odometer, std::optional<double> previous)
{
    if (!previous || *previous == 0 || odometer <= *previous)
        return {};
    return {odometer - *previous, false};
}

bool distributionExceeds(const QStringList& parts, const QString& mileage, QChar decimalSeparator)
{
    const std::optional<double> limit = StoredFormat::parseNumber(mileage, decimalSeparator);
    if (!limit)
        return false;
    double sum = 0;
    for (const QString& part : parts)
        sum += StoredFormat::parseNumber(part, decimalSeparator).value_or(0.0);
    // Parts typed with decimals add up with binary rounding errors; a sum equal to the
    // mileage in its typed digits must pass.
    return sum > *limit + 1e-9 * std::max(1.0, std::abs(*limit));
}

} // namespace FuelCalculators
