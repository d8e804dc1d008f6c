#pragma once
// Consumption from full tank to full tank over one vehicle's fill-ups.
//
// Per fuel type, the fill-ups are walked in odometer order. The first one only starts the
// chain (mileage and consumption 0); every later one gets its MILEAGE (distance from the previous fill-up of the type,
// scaled by O_Offset) and adds its distance and quantity to the open segment. A full
// fill-up closes the segment and receives its consumption and distance per quantity unit;
// a partial one gets consumption 0; a fill-up marked as missed (one before it was not
// recorded) breaks the chain: consumption 0, its quantity counts nowhere, and a new segment
// starts after it. A closing fill-up without distance or quantity gets 0, never an infinite
// figure. Computed figures are rounded with the DefaultDecimal mask.
//
// Then, per fuel type, the used quantity (every fill-up but the missed ones) and the average
// consumption over the vehicle's covered distance (highest minus lowest fill-up odometer of
// all fuel types) are given as texts.
#include "rules/ConsumptionMethod.h"
#include "rules/NumberMask.h"

#include <QChar>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

struct FillUp {
    qint64 id = 0;
    QString fuelType;
    std::optional<double> odometer;
    QString date; // stored text; orders fill-ups at one odometer
    double quantity = 0;
    bool full = false;
    bool missed = false;
    // The computed columns MILEAGE, CONSUMPTION, DISTANCEPERUNIT.
    std::optional<double> mileage;
    std::optional<double> consumption;
    std::optional<double> distancePerUnit;
};

struct FuelAverageSettings {
    int method = ConsumptionMethod::defaultMethod;
    double offset = 1.0; // O_Offset
    NumberMask mask;
    QChar decimalSeparator = QLatin1Char('.');
    QString fuelType1;
    QString fuelType2;
    // The run follows a delete: a fill-up that starts its chain now may have closed a segment
    // that began at the deleted one, so the distance per unit it kept from then goes too.
    bool afterDelete = false;
};

// The two figures of one fuel type on the Fuel page; an empty text is an empty field.
struct FuelTypeSummary {
    QString usedQuantity;
    QString average;
};

struct FuelAverageOutcome {
    FuelTypeSummary type1;
    FuelTypeSummary type2;
    // The consumption of every fill-up that closes a segment with a computed consumption
    // (what the consumption alarms look at), by ID.
    QHash<qint64, double> closingConsumption;
};

// What the fill-ups of a type after a full or missed fill-up need of the fill-ups up to it:
// its odometer (the open segment is empty there).
struct FuelChainState {
    double previous = 0;
};

// Where the walk of one fuel type ended: its used quantity, and whether the last fill-up
// walked only started the chain (then the type shows no figures).
struct FuelWalkEnd {
    double used = 0;
    bool lastWasStart = false;
};

namespace FuelAverageRule {

// Odometer order: by ODOMETER (empty first), then by date, then by ID.
void sortByOdometer(std::vector<FillUp>& rows);

// Recomputes the computed columns of rows in place; rows must be in odometer order.
FuelAverageOutcome compute(std::vector<FillUp>& rows, const FuelAverageSettings& settings);

// The walk of one fuel type over rows[from..] (in odometer order) that continues a chain in
// the given state; recomputes those rows in place and collects the closing consumptions. The
// used quantity it returns counts only the rows walked.
FuelWalkEnd continueType(std::vector<FillUp>& rows, std::size_t from, const QString& fuelType,
                         const FuelAverageSettings& settings, QHash<qint64, double>& closing,
                         const FuelChainState& state);

// The two figures of a fuel type from its used quantity (summed in odometer order) and the
// vehicle's covered distance; empty when the type's last fill-up only started its chain.
FuelTypeSummary summary(const FuelWalkEnd& end, double coveredDistance, const FuelAverageSettings& settings);

} // namespace FuelAverageRule
