#pragma once
// The consumption formulas a vehicle can choose (VEHICLE.CONSUMPTION):
//   1 distance per quantity unit (km/l, MPG, ...)          d / q
//   2 quantity per 100 distance units (l/100km, ...)       q / d * 100
//   3 quantity per distance unit (l/km, ...)               q / d
//   4 MPG equivalent from kWh per 100 miles (33.7 kWh = 1 gallon)   3370 / (q / d * 100)
//   5 MPG equivalent from kWh per 100 km                   3370 / (1.609344 * (q / d * 100))
// Another stored value computes nothing.
#include <QString>
#include <QVariant>

#include <optional>

namespace ConsumptionMethod {

// The method of a vehicle without one (as FuelStat::storedMethod reads an empty value).
inline constexpr int defaultMethod = 2;

bool isKnown(int method);

// Consumption of a segment of distance d and quantity q. Absent for an unknown method and
// when there is no distance or no quantity to divide by.
std::optional<double> segment(int method, double distance, double quantity);

// The average over the covered distance c with the used quantity v. Absent for an unknown
// method and when a divisor is zero.
std::optional<double> average(int method, double coveredDistance, double usedQuantity);

// The unit a consumption of the method is shown in, built from the vehicle's quantity and
// distance units ("l" and "km" when empty): "km/l", "l/100km", "l/km", "MPGe". Empty for an
// unknown method.
QString unit(int method, const QString& quantityUnit, const QString& distanceUnit);
// The vehicle's quantity unit as those units show it ("l" when empty).
QString quantityUnit(const QString& quantityUnit);

} // namespace ConsumptionMethod
