#pragma once
// The stand-alone calculators of the calculator page: fuel consumption from two odometers,
// the distance a tank lasts, speed, volume and consumption units, the fuel and cost of a trip,
// and the odometer or date a daily average leads to. Distances, quantities and consumptions
// are unit-neutral: the same formulas serve kilometres or miles and litres, gallons or kWh.
#include "rules/CalcResult.h"

#include <QDate>

#include <array>
#include <optional>

namespace Calculators {

// --- fuel consumption from a distance and the quantity used ----------------------------------

enum class FuelField { Distance, Quantity };

struct FuelFigures {
    double distancePerUnit = 0; // distance / quantity (MPG, km/l)
    double perHundred = 0;      // 100 x quantity / distance (l/100 km)
    std::optional<double> total;           // quantity x unit price, with a price
    std::optional<double> costPerDistance; // total / distance
};

// Refused when the distance or the quantity is 0.
Calc::Result<FuelFigures, FuelField> fuelConsumption(double distance, double quantity,
                                                     std::optional<double> unitPrice);

// --- the distance the fuel in the tank lasts -------------------------------------------------

enum class RangeField { Consumption };

// With a consumption as distance per unit: consumption x quantity; as quantity per 100
// distance: 100 x quantity / consumption (refused at 0).
Calc::Result<double, RangeField> range(double consumption, bool perHundred, double quantity);

// --- odometer accuracy -----------------------------------------------------------------------

enum class OffsetField { Actual, Shown };

// The odometer offset: the distance actually travelled / the distance the odometer showed.
// Refused when the shown distance is 0.
Calc::Result<double, OffsetField> odometerOffset(double actual, double shown);

// --- speed -----------------------------------------------------------------------------------

double mphFromKmh(double kmh);
double kmhFromMph(double mph);

// --- volume ----------------------------------------------------------------------------------

enum class VolumeUnit { UsGallon, UkGallon, Litre };

// The factor from one unit to another (1 for the same unit).
double volumeFactor(VolumeUnit from, VolumeUnit to);

// --- consumption units -----------------------------------------------------------------------

// In the order of the converter's outputs.
enum class EconomyUnit { Kpl, LitrePer100Km, MpgUk, MpgUs, Mpl };
inline constexpr int economyUnits = 5;

enum class EconomyField { Input };

// The value in all five units, indexed by EconomyUnit; the source unit's own entry is the
// value. Refused at 0 (every source divides by it somewhere).
Calc::Result<std::array<double, economyUnits>, EconomyField> convertEconomy(EconomyUnit from, double value);

// --- trip cost -------------------------------------------------------------------------------

enum class TripMethod { PerHundred, DistancePerUnit, PerDistance };
enum class TripField { Consumption };

struct TripCost {
    double required = 0;       // the fuel quantity the trip needs
    std::optional<double> cost; // that quantity as shown x the unit price, with a price
};

// required: method PerHundred consumption x distance / 100, DistancePerUnit distance /
// consumption (refused at 0), PerDistance distance x consumption.
Calc::Result<TripCost, TripField> tripCost(TripMethod method, double consumption, double distance,
                                           std::optional<double> unitPrice, const Calc::Shown& shown);

// --- date and odometer estimation ------------------------------------------------------------

enum class EstimateField { Average, Target };

// The odometer on `day`: average per day x the whole days between the last fill-up and that
// day (in either order) + the actual odometer.
Calc::Result<double, EstimateField> odometerOn(double averagePerDay, const QDate& lastFillUp, const QDate& day,
                                               double actualOdometer);
// The day the target odometer is reached: the last fill-up + the whole part (toward zero) of
// (target - actual) / average days. Refused at an average of 0 and for a day beyond the
// calendar.
Calc::Result<QDate, EstimateField> dateReached(double averagePerDay, const QDate& lastFillUp,
                                               double actualOdometer, double targetOdometer);

} // namespace Calculators
