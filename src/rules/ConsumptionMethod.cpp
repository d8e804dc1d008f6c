/*
 * Turns a distance and a fuel quantity into a consumption figure by one of five numbered formulas,
 * and names the unit that figure is shown in. segment works on one tank-to-tank stretch and
 * refuses non-positive inputs, while average works on a vehicle's totals and refuses only zero
 * divisors. Both pass their result through finite, so a NaN or infinity is never returned. unit
 * and quantityUnit fall back to "km" and "l" for blank units.
 */
#include "rules/ConsumptionMethod.h"

#include <cmath>

namespace ConsumptionMethod {

namespace {

constexpr double mpgeEnergy = 3370.0;    // 33.7 kWh per gallon, per 100 distance units
constexpr double kmPerMile = 1.609344;

// Gives callers nothing instead of NaN or an infinity, for example from dividing a huge quantity
// by a tiny distance.
std::optional<double> finite(double v)
{
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

} // namespace

bool isKnown(int method)
{
    return method >= 1 && method <= 5;
}

std::optional<double> segment(int method, double distance, double quantity)
{
    // Written as !(x > 0) so that a NaN distance or quantity is refused along with 0 and negative
    // values.
    if (!isKnown(method) || !(distance > 0) || !(quantity > 0))
        return std::nullopt;
    // Shared by methods 2, 4 and 5. For example, 40 l over 500 km gives 8 l/100km, and method 4
    // would then give 3370 / 8 = 421.25.
    const double per100 = quantity / distance * 100.0;
    switch (method) {
    case 1: return finite(distance / quantity);
    case 2: return finite(per100);
    case 3: return finite(quantity / distance);
    case 4: return finite(mpgeEnergy / per100);
    // Method 5 differs from method 4 only by first converting the per-100 figure from kilometres
    // to miles. Because of the isKnown check above, the default branch here is reached only by
    // method 5.
    default: return finite(mpgeEnergy / (kmPerMile * per100));
    }
}

std::optional<double> average(int method, double coveredDistance, double usedQuantity)
{
    if (!isKnown(method))
        return std::nullopt;
    const double c = coveredDistance;
    const double v = usedQuantity;
    switch (method) {
    case 1:
        // Unlike segment, only a zero divisor is refused, so negative totals still produce a
        // negative figure.
        return v != 0 ? finite(c / v) : std::nullopt;
    case 2:
        return c != 0 ? finite(v / c * 100.0) : std::nullopt;
    case 3:
        return c != 0 ? finite(v / c) : std::nullopt;
    case 4:
        // Same as segment's method 4 with v / c * 100 in place of per100. For example, c = 1000
        // and v = 80 give 3370 / 8 = 421.25.
        return (c != 0 && v != 0) ? finite(mpgeEnergy / (100.0 * (v / c))) : std::nullopt;
    default:
        return (c != 0 && v != 0) ? finite(mpgeEnergy / (kmPerMile * 100.0 * (v / c))) : std::nullopt;
    }
}

QString quantityUnit(const QString& quantityUnit)
{
    // The trimmed text is returned, so surrounding spaces never reach a built unit.
    return quantityUnit.trimmed().isEmpty() ? QStringLiteral("l") : quantityUnit.trimmed();
}

QString unit(int method, const QString& quantityUnit, const QString& distanceUnit)
{
    const QString quantity = ConsumptionMethod::quantityUnit(quantityUnit);
    const QString distance = distanceUnit.trimmed().isEmpty() ? QStringLiteral("km") : distanceUnit.trimmed();
    switch (method) {
    case 1:
        return distance + QLatin1Char('/') + quantity;
    case 2:
        // No space is inserted; "l" and "km" give "l/100km".
        return quantity + QStringLiteral("/100") + distance;
    case 3:
        return quantity + QLatin1Char('/') + distance;
    case 4:
    case 5:
        return QStringLiteral("MPGe");
    default:
        return QString();
    }
}

} // namespace ConsumptionMethod
