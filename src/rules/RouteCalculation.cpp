/*
 * Checks the route inputs, then sums time and fuel over the parts that have a speed. It turns the
 * fuel into a cost and into the fill-ups needed beyond the tank's usable start fuel. Each refusal
 * names the field the page should point at.
 */
#include "rules/RouteCalculation.h"

#include <algorithm>
#include <cmath>

namespace RouteCalculation {

namespace {

Calc::Refused<Field> refused(Field field, Calc::Fault fault)
{
    return Calc::Refused<Field>{field, fault};
}

} // namespace

Calc::Result<Outcome, Field> calculate(const Input& in, const Calc::Shown& shown)
{
    if (in.capacity == 0)
        return refused(Field::Capacity, Calc::Fault::Zero);
    if (in.limit >= 100)
        return refused(Field::Limit, Calc::Fault::LimitReached);

    struct Driven {
        const Part* part;
        Field consumptionField;
    };
    // This holds at most two parts, off-highway first. A part with speed 0 adds neither time nor
    // fuel and is not checked for a zero consumption.
    Driven driven[2];
    int count = 0;
    if (in.offHighway.speed != 0)
        driven[count++] = {&in.offHighway, Field::OffHighwayConsumption};
    if (in.highway.speed != 0)
        driven[count++] = {&in.highway, Field::HighwayConsumption};
    if (in.method == Method::DistancePerUnit) {
        for (int i = 0; i < count; ++i)
            if (driven[i].part->consumption == 0)
                return refused(driven[i].consumptionField, Calc::Fault::Zero);
    }

    Outcome out;
    out.total = in.offHighway.distance + in.highway.distance;
    // With nothing driven the outcome carries only the total distance and no plan.
    if (count == 0)
        return out;

    Plan p;
    double hours = 0;
    double fuel = 0;
    for (int i = 0; i < count; ++i) {
        const Part& part = *driven[i].part;
        hours += part.distance / part.speed;
        fuel += in.method == Method::PerHundred ? part.distance / 100 * part.consumption
                                                : part.distance / part.consumption;
    }
    p.minutes = 60 * hours + in.rest1Count * in.rest1Minutes + in.rest2Count * in.rest2Minutes;
    p.fuel = fuel;
    // Cost and fill-ups use the fuel as the page shows it, so they agree with the figures the user
    // sees.
    const double fuelShown = shown(fuel);
    p.cost = fuelShown * in.price + in.extraCost;
    const double share = in.limit / 100.0;
    // Only fuel above the safety share is usable. Capacity 50, limit 10 and load 20 leave 15
    // usable; a shown need of 40 leaves 25 missing, which is 25 / 45 ≈ 0.56 tanks.
    const double usableAtStart = in.load - in.capacity * share;
    const double missing = fuelShown - usableAtStart;
    p.fillUps = shown(missing / (in.capacity * (1 - share)));
    if (missing >= 0)
        p.toFill = missing;

    // A value that is not finite or lies beyond 1e15 is refused under Capacity, so no plan carries
    // it.
    const double values[] = {p.minutes, p.fuel, p.cost, missing, p.fillUps, out.total};
    for (double v : values)
        if (!std::isfinite(v) || std::abs(v) > 1e15)
            return refused(Field::Capacity, Calc::Fault::OutOfRange);
    p.hours = static_cast<long long>(std::trunc(p.minutes / 60));
    p.restMinutes = int(std::trunc(p.minutes - 60.0 * p.hours));
    // Any share of a tank above 0.001 is one more fill-up.
    p.fillUpCount = std::max(0LL, static_cast<long long>(std::trunc(p.fillUps + 0.999)));
    out.plan = p;
    return out;
}

} // namespace RouteCalculation
