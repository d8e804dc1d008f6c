#pragma once
// The writes and reads of the tire inventory outside its page's Save: the positions a
// vehicle's tires hold, and the operations of a tire's life (mount,
// dismount, inspection, repair, other) with the mileage they add up to. Each operation is one
// transaction (joining the caller's): the tire's row changes by one guarded statement, so that
// two installations working on the same tire or position cannot both succeed, and its history
// row (TIRETRACK, a line of the tire: trackLine) is written with it or not at all. A refusal
// writes nothing.
#include "data/Connection.h"
#include "data/OwnedRows.h"
#include "rules/TireOperationRule.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace TireRecords {

// A history row of a tire: a line (TIRETRACK) of the tire's row by its TIREID, with the
// vehicle and position the tire is at copied.
OwnedRows::Line trackLine();

// The positions the vehicle's tires hold.
QSet<int> occupiedPositions(const Connection& connection, const QString& vehicle);

// The distance between two typed odometers (older tire records) as plain decimal text: "0"
// while either is empty, nothing while either is no number.
std::optional<QString> typedDistance(const QString& start, const QString& end, QChar decimalSeparator);

// A trip an operation may be tied to, as the trip picker offers it.
struct TripChoice {
    qint64 id = 0;
    QString name;
    QString dateFrom;
    QString driver;
};
// Every trip, or those not closed, by name.
QList<TripChoice> tripChoices(const Connection& connection, bool openOnly);

// The sum of the mileages of the tire's history rows; absent when none has one.
std::optional<double> mileageSum(const Connection& connection, const QString& tireId);

using Kind = TireOperationRule::Kind;
using Outcome = TireOperationRule::Outcome;

// One operation as the user gave it; numbers are converted before (absent: NULL).
struct Operation {
    Kind kind = Kind::Mount;
    QString tireId;
    QString vehicle;
    int position = 0;  // Mount: the chosen position; the others take the tire's own
    QString text;      // OPERATION: the caption of the kind, or the user's words for Other
    QDate date;
    double odometer = 0;
    std::optional<double> cost;
    std::optional<double> tread;
    std::optional<double> pressure;
    QString technician; // empty: NULL
    QString garage;     // empty: NULL
    QString note;
    std::optional<qint64> trip; // Inspection, Repair, Other: MID 9 and this SID
    QString user;
    QDateTime now;
};

struct Result {
    Outcome outcome = Outcome::Done;
    std::optional<double> mileage; // Dismount: the distance since the last mount
};

// Writes the operation: the tire's row and one history row.
// Dismount measures from the tire's most recent mount row (the highest ID).
Result perform(Connection& connection, const Operation& operation);

// TIRES.MILEAGE of the tire := the sum of its history's mileages (with the modifier pair),
// when there is such a sum; returns it.
std::optional<double> updateMileage(Connection& connection, qint64 tiresId, const QString& user, const QDateTime& now);

} // namespace TireRecords
