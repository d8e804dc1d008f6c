/*
 * Writes a trip's income into the INCOME table. It first looks for any income row with MID 9 and
 * the trip's id as SID, and returns AlreadyAdded if one exists. Otherwise it reads the trip row
 * and inserts its values inside the same transaction.
 */
#include "modules/trips/store/TripIncome.h"

#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace {

const int TripOrigin = 9;

// Turns a null value or empty text into SQL NULL, so empty texts are not stored as "".
QVariant textOrNull(const QVariant& value)
{
    return value.isNull() || value.toString().isEmpty() ? QVariant() : value;
}

} // namespace

namespace TripIncome {

bool transferred(const Connection& connection, qint64 tripId)
{
    // Any income row carrying the trip's MID and SID counts, whatever its contents.
    return !connection.scalar(QStringLiteral("SELECT ID FROM INCOME WHERE MID = ? AND SID = ? LIMIT 1"),
                              {TripOrigin, tripId})
                .isNull();
}

Outcome transfer(Connection& connection, qint64 tripId, const QString& incomeType, const QString& user,
                 const QDateTime& now)
{
    // The commit is reached only after the insert. Every earlier return leaves the transaction
    // uncommitted.
    Transaction tx(connection);
    if (transferred(connection, tripId))
        return Outcome::AlreadyAdded;
    // TO is quoted because it is an SQL keyword.
    QSqlQuery trip = connection.exec(
        QStringLiteral("SELECT VEHICLEID, \"TO\", NAME, DATEFROM, DATETO, ODOMETERSTART, ODOMETEREND, DISTANCE, "
                       "INCOME FROM TRIP WHERE ID = ?"),
        {tripId});
    if (!trip.next())
        return Outcome::NoTrip;
    const QVariant who = textOrNull(user);
    const QVariant when = StoredFormat::dateTimeValue(now);
    // The customer is the trip's TO partner. NAME, the odometers, DISTANCE and INCOME are copied
    // as stored. The creation and modification stamps get the same user and time, and an empty
    // user name is stored as NULL.
    connection.exec(
        QStringLiteral("INSERT INTO INCOME (VEHICLEID, TYPE, CUSTOMER, DESCRIPTION, STARTDATE, ENDDATE, ODOMETERFROM, "
                       "ODOMETERTO, DISTANCE, MID, SID, COST, CREATEDBY, CREATEDON, MODIFIEDBY, MODIFIEDON) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {textOrNull(trip.value(0)), textOrNull(incomeType), textOrNull(trip.value(1)), trip.value(2),
         textOrNull(trip.value(3)), textOrNull(trip.value(4)), trip.value(5), trip.value(6), trip.value(7), TripOrigin,
         tripId, trip.value(8), who, when, who, when});
    tx.commit();
    return Outcome::Added;
}

} // namespace TripIncome
