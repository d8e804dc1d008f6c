#pragma once
// FuelAverage: recomputes the consumption columns of every fill-up of one vehicle and the
// Fuel page's used quantity and average per fuel type, after every fuel save and delete,
// inside that operation's transaction. Only rows whose computed values change are written.
#include "data/Connection.h"
#include "modules/fuel/FuelAverageRule.h"

#include <QString>

class FuelAverage {
public:
    struct Result {
        FuelAverageOutcome outcome;
        int rowsWritten = 0;
    };

    // The settings of a run: the vehicle's method and fuel types (as FuelStat reads them),
    // O_Offset and the DefaultDecimal mask of the configuration, the decimal separator in force.
    static FuelAverageSettings settings(int method, const QString& fuelType1, const QString& fuelType2);

    static Result run(Connection& connection, const QString& vehicle, const FuelAverageSettings& settings);

    // The used quantities and averages of the vehicle's stored fill-ups, computed without
    // writing anything (the figures the page shows when it opens).
    static FuelAverageOutcome summary(const Connection& connection, const QString& vehicle,
                                      const FuelAverageSettings& settings);
};
