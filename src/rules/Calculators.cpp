/*
 * The calculators first check the inputs they would divide by and refuse with the field to blame.
 * They then refuse with OutOfRange when any output is not finite, so the page never receives inf
 * or NaN. A unit price, when given, adds cost outputs. tripCost takes the rounding function of the
 * page, so its cost follows the quantity as displayed.
 */
#include "rules/Calculators.h"

#include <cmath>
#include <initializer_list>

namespace Calculators {

namespace {

// An empty list counts as all finite.
bool allFinite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

Calc::Result<FuelFigures, FuelField> fuelConsumption(double distance, double quantity,
                                                     std::optional<double> unitPrice)
{
    // Quantity is checked first, so when both inputs are 0 the refusal names the quantity.
    if (quantity == 0)
        return Calc::Refused<FuelField>{FuelField::Quantity, Calc::Fault::Zero};
    if (distance == 0)
        return Calc::Refused<FuelField>{FuelField::Distance, Calc::Fault::Zero};
    FuelFigures f;
    f.distancePerUnit = distance / quantity;
    // Example: 500 km on 40 l gives 12.5 km/l and 8 l/100 km; at a price of 1.8 that is a total of
    // 72 and 0.144 per km.
    f.perHundred = 100 * quantity / distance;
    if (unitPrice) {
        f.total = quantity * *unitPrice;
        f.costPerDistance = *f.total / distance;
    }
    // value_or(0) lets an absent cost pass the check.
    if (!allFinite({f.distancePerUnit, f.perHundred, f.total.value_or(0), f.costPerDistance.value_or(0)}))
        return Calc::Refused<FuelField>{FuelField::Quantity, Calc::Fault::OutOfRange};
    return f;
}

Calc::Result<double, RangeField> range(double consumption, bool perHundred, double quantity)
{
    // Only the per-hundred form divides, so a distance-per-unit consumption of 0 gives a range of
    // 0. Example: 6 l/100 km with 45 l gives 750.
    if (perHundred && consumption == 0)
        return Calc::Refused<RangeField>{RangeField::Consumption, Calc::Fault::Zero};
    const double distance = perHundred ? 100 * quantity / consumption : consumption * quantity;
    if (!std::isfinite(distance))
        return Calc::Refused<RangeField>{RangeField::Consumption, Calc::Fault::OutOfRange};
    return distance;
}

Calc::Result<double, OffsetField> odometerOffset(double actual, double shown)
{
    if (shown == 0)
        return Calc::Refused<OffsetField>{OffsetField::Shown, Calc::Fault::Zero};
    const double offset = actual / shown;
    if (!std::isfinite(offset))
        return Calc::Refused<OffsetField>{OffsetField::Shown, Calc::Fault::OutOfRange};
    return offset;
}

double mphFromKmh(double kmh)
{
    return kmh * 0.621371192;
}

double kmhFromMph(double mph)
{
    return mph * 1.609344;
}

double volumeFactor(VolumeUnit from, VolumeUnit to)
{
    // Rows: from; columns: to (US gallon, imperial gallon, litre).
    static constexpr double factors[3][3] = {
        {1, 0.83267, 3.78541178},
        {1.20094992, 1, 4.54609188},
        {0.26417205, 0.21996915, 1},
    };
    // The enum order UsGallon, UkGallon, Litre indexes both rows and columns. Example: UkGallon to
    // Litre is 4.546.
    return factors[int(from)][int(to)];
}

Calc::Result<std::array<double, economyUnits>, EconomyField> convertEconomy(EconomyUnit from, double x)
{
    if (x == 0)
        return Calc::Refused<EconomyField>{EconomyField::Input, Calc::Fault::Zero};
    std::array<double, economyUnits> v{};
    switch (from) {
    case EconomyUnit::Kpl:
        // Example: 20 km/l gives 5 l/100 km, 56.50 MPG (UK), 47.04 MPG (US) and 12.43 miles per
        // litre.
        v = {x, 100 / x, x * 2.8248093633, x * 2.3521458333, x * 0.6213711922};
        break;
    case EconomyUnit::LitrePer100Km:
        v = {100 / x, x, 282.4809363318 / x, 235.2145833336 / x, 62.1371192237 / x};
        break;
    case EconomyUnit::MpgUk:
        v = {x * 0.3540061899, 282.4809363318 / x, x, x * 0.8326741846, x * 0.2199692483};
        break;
    case EconomyUnit::MpgUs:
        v = {x * 0.4251437074, 235.2145833336 / x, x * 1.2009499255, x, x * 0.2641720524};
        break;
    case EconomyUnit::Mpl:
        v = {x * 1.609344, 62.1371192237 / x, x * 4.54609, x * 3.785411784, x};
        break;
    }
    for (double value : v)
        if (!std::isfinite(value))
            return Calc::Refused<EconomyField>{EconomyField::Input, Calc::Fault::OutOfRange};
    return v;
}

Calc::Result<TripCost, TripField> tripCost(TripMethod method, double consumption, double distance,
                                           std::optional<double> unitPrice, const Calc::Shown& shown)
{
    TripCost t;
    // Only DistancePerUnit divides by the consumption, so only that method is refused at 0.
    switch (method) {
    case TripMethod::PerHundred:
        t.required = consumption * distance / 100;
        break;
    case TripMethod::DistancePerUnit:
        if (consumption == 0)
            return Calc::Refused<TripField>{TripField::Consumption, Calc::Fault::Zero};
        t.required = distance / consumption;
        break;
    case TripMethod::PerDistance:
        t.required = distance * consumption;
        break;
    }
    if (unitPrice)
        t.cost = shown(t.required) * *unitPrice;
    if (!allFinite({t.required, t.cost.value_or(0)}))
        return Calc::Refused<TripField>{TripField::Consumption, Calc::Fault::OutOfRange};
    return t;
}

Calc::Result<double, EstimateField> odometerOn(double averagePerDay, const QDate& lastFillUp, const QDate& day,
                                               double actualOdometer)
{
    // llabs makes a day before the fill-up count the same as one after. Example: 10 days at 45 per
    // day from 12000 gives 12450.
    const double days = double(std::llabs(lastFillUp.daysTo(day)));
    const double odometer = averagePerDay * days + actualOdometer;
    if (!std::isfinite(odometer))
        return Calc::Refused<EstimateField>{EstimateField::Average, Calc::Fault::OutOfRange};
    return odometer;
}

Calc::Result<QDate, EstimateField> dateReached(double averagePerDay, const QDate& lastFillUp,
                                               double actualOdometer, double targetOdometer)
{
    if (averagePerDay == 0)
        return Calc::Refused<EstimateField>{EstimateField::Average, Calc::Fault::Zero};
    // Truncated toward zero. Example: 1000 to go at 45 per day gives 22.2 days, so 22. A target
    // below the actual odometer gives a negative count and a date before the fill-up.
    const double days = std::trunc((targetOdometer - actualOdometer) / averagePerDay);
    // QDate spans some billions of days; a day count beyond it has no date.
    constexpr double calendarDays = 1e9;
    // The bound is checked before the cast to qint64, so the cast only gets values that fit.
    if (!std::isfinite(days) || std::abs(days) > calendarDays)
        return Calc::Refused<EstimateField>{EstimateField::Target, Calc::Fault::OutOfRange};
    const QDate reached = lastFillUp.addDays(qint64(days));
    // Even within the bound, addDays can run past QDate's range and give an invalid date.
    if (!reached.isValid())
        return Calc::Refused<EstimateField>{EstimateField::Target, Calc::Fault::OutOfRange};
    return reached;
}

} // namespace Calculators
