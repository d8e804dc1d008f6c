/*
 * Recomputes mileage, consumption and distance per unit for each fill-up, and derives
 * per-fuel-type summaries. compute finds the covered distance from the lowest and highest odometer
 * over all rows, then walks each configured fuel type with walkType. walkType writes into the rows
 * in place and collects closing consumptions by ID into one shared map. summary turns a walk's end
 * into texts, and continueType resumes a walk from a given index with a carried previous odometer.
 * Rows must already be in sortByOdometer order.
 */
#include "rules/FuelAverageRule.h"

#include <algorithm>

namespace FuelAverageRule {

namespace {

FuelWalkEnd walkType(std::vector<FillUp>& rows, std::size_t from, const QString& fuelType,
                     const FuelAverageSettings& s, QHash<qint64, double>& closing, const FuelChainState& state)
{
    double previous = state.previous; // p: odometer of the previous fill-up of the type
    double distance = 0;              // d: distance of the open segment
    double quantity = 0;              // q: quantity of the open segment
    double used = 0;                  // u: used quantity of the type
    bool lastWasStart = false;
    for (std::size_t i = from; i < rows.size(); ++i) {
        FillUp& row = rows[i];
        if (row.fuelType != fuelType)
            continue;
        // A missing odometer is taken as 0. Because previous takes this value at the end of the
        // pass, the next fill-up of the type starts a new chain.
        const double odometer = row.odometer.value_or(0.0);
        if (previous == 0) {
            // The first fill-up of the type (or one after a fill-up without odometer) starts it.
            row.mileage = 0.0;
            row.consumption = 0.0;
            // A kept distance per unit is cleared only after a delete; otherwise a starting row
            // keeps whatever it had.
            if (s.afterDelete)
                row.distancePerUnit = std::nullopt;
            quantity = 0;
            // A starting fill-up's quantity counts as used even though it enters no segment.
            used += row.quantity;
            lastWasStart = true;
        } else {
            lastWasStart = false;
            // A missed fill-up discards the open segment and leaves its own mileage and distance
            // per unit as they were. previous still moves to its odometer, so the next segment is
            // measured from here.
            if (row.missed) {
                row.consumption = 0.0;
                distance = 0;
                quantity = 0;
            } else {
                // For example, odometers 1000 then 1500 with offset 1 give a mileage of 500; the
                // offset scales it.
                const double mileage = s.offset * (odometer - previous);
                row.mileage = mileage;
                distance += mileage;
                quantity += row.quantity;
                used += row.quantity;
                // A partial fill-up keeps the segment open. For example, 20 l partial then 30 l
                // full, over 300 km and 200 km, closes at 50 l over 500 km, which is 10 l/100km
                // with method 2.
                if (!row.full) {
                    row.consumption = 0.0;
                } else {
                    // Only a computed consumption enters the closing map. An unknown method leaves
                    // the row's consumption untouched, and a known one with no usable figure sets
                    // 0.
                    if (const auto c = ConsumptionMethod::segment(s.method, distance, quantity)) {
                        row.consumption = s.mask.round(*c);
                        closing.insert(row.id, *row.consumption);
                    } else if (ConsumptionMethod::isKnown(s.method)) {
                        row.consumption = 0.0;
                    }
                    // Distance per unit is computed whatever the method, for example 500 km / 50 l
                    // = 10, and is rounded with the mask.
                    row.distancePerUnit = quantity > 0 ? s.mask.round(distance / quantity) : 0.0;
                    distance = 0;
                    quantity = 0;
                }
            }
        }
        previous = odometer;
    }
    return {used, lastWasStart};
}

} // namespace

FuelTypeSummary summary(const FuelWalkEnd& end, double coveredDistance, const FuelAverageSettings& s)
{
    FuelTypeSummary figures;
    // A type whose last fill-up only started a chain shows both fields empty.
    if (end.lastWasStart)
        return figures;
    figures.usedQuantity = s.mask.format(end.used, s.decimalSeparator);
    // The average divides the rounded used quantity, while the shown used quantity is formatted
    // from the raw sum. A refused average leaves its field empty.
    if (const auto avg = ConsumptionMethod::average(s.method, coveredDistance, s.mask.round(end.used)))
        figures.average = s.mask.format(*avg, s.decimalSeparator);
    return figures;
}

void sortByOdometer(std::vector<FillUp>& rows)
{
    const auto before = [](const FillUp& a, const FillUp& b) {
        // An empty std::optional compares less than any value, which puts fill-ups without an
        // odometer first. Dates compare as text.
        if (a.odometer != b.odometer)
            return a.odometer < b.odometer; // an empty odometer sorts first
        if (a.date != b.date)
            return a.date < b.date;
        return a.id < b.id;
    };
    // Sorting is skipped when the rows are already ordered. The ID tie-break makes the order total
    // for distinct IDs, even though std::sort is not stable.
    if (!std::is_sorted(rows.begin(), rows.end(), before))
        std::sort(rows.begin(), rows.end(), before);
}

FuelWalkEnd continueType(std::vector<FillUp>& rows, std::size_t from, const QString& fuelType,
                         const FuelAverageSettings& settings, QHash<qint64, double>& closing,
                         const FuelChainState& state)
{
    return walkType(rows, from, fuelType, settings, closing, state);
}

FuelAverageOutcome compute(std::vector<FillUp>& rows, const FuelAverageSettings& settings)
{
    std::optional<double> lowest;
    std::optional<double> highest;
    for (const FillUp& row : rows) {
        if (!row.odometer)
            continue;
        if (!lowest || *row.odometer < *lowest)
            lowest = row.odometer;
        if (!highest || *row.odometer > *highest)
            highest = row.odometer;
    }
    // Odometers of every fuel type count, so 1000 to 5000 gives 4000. Rows with no odometer at all
    // give 0.
    const double coveredDistance = (lowest && highest) ? *highest - *lowest : 0.0;

    FuelAverageOutcome outcome;
    if (!settings.fuelType1.isEmpty())
        outcome.type1 = summary(walkType(rows, 0, settings.fuelType1, settings, outcome.closingConsumption, {}),
                                coveredDistance, settings);
    if (!settings.fuelType2.isEmpty())
        outcome.type2 = summary(walkType(rows, 0, settings.fuelType2, settings, outcome.closingConsumption, {}),
                                coveredDistance, settings);
    return outcome;
}

} // namespace FuelAverageRule
