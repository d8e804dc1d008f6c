#pragma once
// A trip's income handed over to the income ledger: one INCOME row tied to the trip (MID 9,
// SID = the trip's ID) that takes the trip's stored customer (its destination partner),
// name, dates, odometers, distance and income. A trip is handed over at most once: the check
// for an earlier row and the insert run in one transaction, so two clicks or two installations
// give one row.
#include "data/Connection.h"

#include <QDateTime>
#include <QString>

namespace TripIncome {

// Whether the trip's income has been handed over already.
bool transferred(const Connection& connection, qint64 tripId);

enum class Outcome {
    Added,
    AlreadyAdded, // an income row of the trip exists; nothing written
    NoTrip,       // the trip is not stored (deleted meanwhile); nothing written
};

// Inside the caller's operation (or as one of its own): the check, then the insert of the
// income of the trip as stored, of this income type, stamped by the user at `now`.
Outcome transfer(Connection& connection, qint64 tripId, const QString& incomeType, const QString& user,
                 const QDateTime& now);

} // namespace TripIncome
