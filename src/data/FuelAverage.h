#pragma once
// FuelAverage: recomputes the consumption columns of the fill-ups of one vehicle and the
// Fuel page's used quantity and average per fuel type, after every fuel save and delete and
// after a vehicle save that changed what the figures follow (vehicleColumns), inside that
// operation's transaction. Only rows whose computed values change are written.
//
// A change between two odometers can only change the figures of the fill-ups of each fuel
// type from the last full (or missed) fill-up below it up to the first full (or missed)
// fill-up above it: a full or missed fill-up closes its segment, so the fill-ups after it need
// only its odometer. runFrom reads and walks just those fill-ups; the used quantity of each
// type, which counts every fill-up, is the connection's running total (RunningTotals), kept
// up to date by the writes themselves, so a save reads nothing in proportion to the vehicle.
//
// That holds only where every other fill-up already carries what the run's settings give.
// The connection knows it of a vehicle after a run over every fill-up and keeps knowing it
// through the shortened runs that follow, with the settings it was known for
// (RunningTotals::FuelFigures); it forgets it where another connection committed, a table
// changed its shape, fill-ups moved to another vehicle (a rename), an import added fill-ups,
// or the transaction that ran was taken back. Where it does not know it, or the settings
// differ (O_Offset, the method, the fuel types, the DefaultDecimal mask or the separator
// changed since, here or in another installation), every fill-up is walked: a session's
// first save of a vehicle among them.
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DecimalMask.h"
#include "data/FuelStat.h"
#include "rules/FuelAverageRule.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class FuelAverage {
public:
    struct Result {
        FuelAverageOutcome outcome;
        int rowsWritten = 0;
        std::vector<qint64> changedIds; // the fill-ups whose figures were written
        bool shortened = false;         // runFrom walked only the fill-ups that can change
        int rowsRead = 0;               // the fill-ups read and walked
    };

    // The lowest and the highest odometer that the fill-ups of a change had, before and after.
    struct Span {
        double from = 0;
        double to = 0;
    };
    // The span of the rows a dataset just wrote (their values before and after); none when one
    // of them had no odometer that is a number.
    static std::optional<Span> changedSpan(const std::vector<Dataset::WrittenRow>& written, int odometerColumn);

    // The settings of a run: the vehicle's method and fuel types (as FuelStat reads them),
    // O_Offset and the DefaultDecimal mask of the configuration, the decimal separator in force.
    static FuelAverageSettings settings(int method, const QString& fuelType1, const QString& fuelType2);
    // The columns of the vehicle's row that the settings take (FuelStat reads them): its
    // consumption method and its fuel types. A vehicle save that changes one of them refigures
    // every fill-up of the vehicle in its transaction (refigure without written rows).
    static const QStringList& vehicleColumns();

    static Result run(Connection& connection, const QString& vehicle, const FuelAverageSettings& settings);

    // The used quantities and averages of the vehicle's stored fill-ups, computed without
    // writing anything (the figures the page shows when it opens), from the running totals
    // unless a fill-up without odometer makes the whole walk needed. Gives no closing
    // consumptions.
    static FuelAverageOutcome summary(const Connection& connection, const QString& vehicle,
                                      const FuelAverageSettings& settings);

    // The same figures after a change that touched no fill-up outside the span; without a
    // span, where the fill-ups cannot be walked in part safely (a fill-up without odometer,
    // or with a quantity or missed mark stored as text), or where the connection does not
    // know that the other fill-ups carry the figures these settings give, it is run().
    static Result runFrom(Connection& connection, const QString& vehicle, const FuelAverageSettings& settings,
                          std::optional<Span> changed);

    // What follows a write of fill-ups inside the open transaction: the vehicle's FuelStat
    // figures (its method and fuel types) and the consumption columns recomputed from the
    // span of the written rows on. `written` are the rows just saved or deleted (a deleted row
    // has no values after); without any, every fill-up of the vehicle is walked (an import).
    struct Refigured {
        FuelStatFigures stat;
        Result average;
    };
    static Refigured refigure(Connection& connection, const QString& vehicle,
                              const std::vector<Dataset::WrittenRow>& written, int odometerColumn);

    // Fill-ups about to be inserted (an import), inside the open transaction: their figures
    // computed in memory together with the vehicle's stored fill-ups, before they are written.
    // `added` (without IDs) is put in the order it is to be inserted in (odometer, date, then
    // its own order), so that the IDs it gets keep the run's order; the stored fill-ups whose
    // figures change are written now.
    static Result figureAdded(Connection& connection, const QString& vehicle, std::vector<FillUp>& added,
                              const FuelAverageSettings& settings);
};
