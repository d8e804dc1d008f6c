#pragma once
// FuelAverage: recomputes the consumption columns of the fill-ups of one vehicle and the
// Fuel page's used quantity and average per fuel type, after every fuel save and delete,
// inside that operation's transaction. Only rows whose computed values change are written.
//
// A change at some odometer can only change the figures of fill-ups from the last full (or
// missed) fill-up of each fuel type below it onwards: that fill-up closes its segment, so
// the fill-ups after it need only its odometer and the used quantity up to it, which two
// aggregates give. runFrom reads and walks just those fill-ups.
#include "data/Connection.h"
#include "data/DecimalMask.h"
#include "rules/FuelAverageRule.h"

#include <QString>

#include <optional>
#include <vector>

class FuelAverage {
public:
    struct Result {
        FuelAverageOutcome outcome;
        int rowsWritten = 0;
        std::vector<qint64> changedIds; // the fill-ups whose figures were written
        bool shortened = false;         // runFrom walked only the fill-ups that can change
    };

    // The settings of a run: the vehicle's method and fuel types (as FuelStat reads them),
    // O_Offset and the DefaultDecimal mask of the configuration, the decimal separator in force.
    static FuelAverageSettings settings(int method, const QString& fuelType1, const QString& fuelType2);

    static Result run(Connection& connection, const QString& vehicle, const FuelAverageSettings& settings);

    // The used quantities and averages of the vehicle's stored fill-ups, computed without
    // writing anything (the figures the page shows when it opens).
    static FuelAverageOutcome summary(const Connection& connection, const QString& vehicle,
                                      const FuelAverageSettings& settings);

    // The same figures after a change that touched no fill-up below fromOdometer (the lower of
    // a changed fill-up's odometers before and after the change); without one, or where the
    // rows before it cannot be summed up safely (a fill-up without odometer), it is run().
    static Result runFrom(Connection& connection, const QString& vehicle, const FuelAverageSettings& settings,
                          std::optional<double> fromOdometer);
};
