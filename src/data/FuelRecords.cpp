/*
 * Small reads and one write for the Fuel page, each run straight on the connection with bound
 * parameters: the fuel types and the alarm limits come from the vehicle's VEHICLE row, the open
 * trips from TRIP, the nearest lower odometer from FUEL, and a single fill-up gets its STOCKOK
 * mark. A missing vehicle row gives an empty list or a band with no limits.
 */
#include "data/FuelRecords.h"

#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace FuelRecords {

QStringList vehicleFuelTypes(const Connection& connection, const QString& vehicle)
{
    QStringList types;
    QSqlQuery row = connection.exec(QStringLiteral("SELECT FUELTYPE1, FUELTYPE2 FROM VEHICLE WHERE IDNAME = ?"), {vehicle});
    // Without a vehicle row the list stays empty; an empty FUELTYPE1 is skipped, so the second
    // type can end up first in the list.
    if (row.next()) {
        for (int c = 0; c < 2; ++c)
            if (const QString type = row.value(c).toString(); !type.isEmpty())
                types << type;
    }
    return types;
}

QStringList openTrips(const Connection& connection)
{
    QStringList trips;
    QSqlQuery open = connection.exec(QStringLiteral("SELECT TRIPID, NAME, DATEFROM, CLOSED FROM TRIP ORDER BY ID"));
    while (open.next()) {
        // CLOSED is read through StoredFormat::toBool, so any stored form it takes as true hides
        // the trip.
        if (StoredFormat::toBool(open.value(3)))
            continue;
        trips << tripText(open.value(0), open.value(1), open.value(2));
    }
    return trips;
}

QString tripText(const QVariant& tripId, const QVariant& name, const QVariant& dateFrom)
{
    return QStringList{tripId.toString(), name.toString(), dateFrom.toString()}.join(QLatin1Char('-'));
}

std::optional<double> previousOdometer(const Connection& connection, const QString& vehicle, double odometer)
{
    // The comparison is strict: a fill-up at exactly this odometer is not counted as the previous
    // one.
    return StoredFormat::toNumber(connection.scalar(
        QStringLiteral("SELECT MAX(ODOMETER) FROM FUEL WHERE ODOMETER < ? AND VEHICLEID = ?"), {odometer, vehicle}));
}

AlarmBand alarmBand(const Connection& connection, const QString& vehicle)
{
    AlarmBand band;
    QSqlQuery limits = connection.exec(QStringLiteral("SELECT ALARM1, ALARM2 FROM VEHICLE WHERE IDNAME = ?"), {vehicle});
    if (limits.next()) {
        band.lower = StoredFormat::toNumber(limits.value(0));
        band.upper = StoredFormat::toNumber(limits.value(1));
    }
    return band;
}

void markStockTaken(Connection& connection, qint64 fillUpId)
{
    // An ID with no row matches nothing, and the update then changes no row.
    connection.exec(QStringLiteral("UPDATE FUEL SET STOCKOK = 1 WHERE ID = ?"), {fillUpId});
}

} // namespace FuelRecords
