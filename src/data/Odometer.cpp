#include "data/Odometer.h"

#include "data/FuelStat.h"
#include "data/DisplayFormats.h"
#include "data/OdometerHandOff.h"
#include "data/StoredFormat.h"
#include "strings/Catalogue.h"

#include <QSqlQuery>

namespace {

struct Reading {
    double odometer;
    QString source;
};

// The reading holding the vehicle's highest (or lowest) value, the first stored among equals.
// Both lookups walk the (VEHICLEID, ODOMETER) index: one seek for the extreme value, one
// for its first row.
std::optional<Reading> extremeReading(const Connection& connection, const QString& vehicle, bool highest)
{
    const QString sql = highest
        ? QStringLiteral("SELECT ODOMETER, SOURCE FROM ODOREADING WHERE VEHICLEID = ? AND ODOMETER = "
                         "(SELECT MAX(ODOMETER) FROM ODOREADING WHERE VEHICLEID = ?) ORDER BY ID LIMIT 1")
        : QStringLiteral("SELECT ODOMETER, SOURCE FROM ODOREADING WHERE VEHICLEID = ? AND ODOMETER = "
                         "(SELECT MIN(ODOMETER) FROM ODOREADING WHERE VEHICLEID = ?) ORDER BY ID LIMIT 1");
    QSqlQuery q = connection.exec(sql, {vehicle, vehicle});
    if (!q.next())
        return std::nullopt;
    return Reading{q.value(0).toDouble(), q.value(1).toString()};
}

} // namespace

bool Odometer::OdoReading(Connection& connection, const QString& vehicle, double odometer,
                          const QString& source, const OdoStamp& stamp)
{
    Transaction tx(connection);
    // A repeat is a value equal to the highest reading with that same source among the
    // readings of that value; the order in which equal readings were stored does not matter.
    const QVariant repeat = connection.scalar(
        QStringLiteral("SELECT 1 FROM ODOREADING WHERE VEHICLEID = ? AND ODOMETER = ? AND SOURCE IS ? "
                       "AND ODOMETER = (SELECT MAX(ODOMETER) FROM ODOREADING WHERE VEHICLEID = ?) LIMIT 1"),
        {vehicle, odometer, source, vehicle});
    if (repeat.isValid()) {
        tx.commit();
        return false;
    }
    addReading(connection, vehicle, odometer, source, stamp);
    tx.commit();
    return true;
}

bool Odometer::handOff(Connection& connection, const QString& vehicle, const QVariant& recordOdometer,
                       std::optional<double> lastOdometer, bool readAll, const QString& source,
                       const OdoStamp& stamp)
{
    const std::optional<double> value =
        OdometerHandOff::value(recordOdometer, DisplayFormats::current().decimalSeparator);
    if (vehicle.isEmpty() || !OdometerHandOff::decide(value, lastOdometer, readAll))
        return false;
    return OdoReading(connection, vehicle, *value, source, stamp);
}

qint64 Odometer::addReading(Connection& connection, const QString& vehicle, double odometer,
                            const QString& source, const OdoStamp& stamp)
{
    Transaction tx(connection);
    const QSqlQuery q = connection.exec(
        QStringLiteral("INSERT INTO ODOREADING (VEHICLEID, ODOMETER, \"DATE\", SOURCE, CREATEDBY, CREATEDON) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {vehicle, odometer, StoredFormat::dateValue(stamp.now.date()), source,
         stamp.user.isEmpty() ? QVariant() : QVariant(stamp.user), StoredFormat::dateTimeValue(stamp.now)});
    const qint64 id = q.lastInsertId().toLongLong();
    connection.markWritten(QStringLiteral("ODOREADING"));
    tx.commit();
    return id;
}

int Odometer::deleteVehicleReadings(Connection& connection, const QString& vehicle)
{
    Transaction tx(connection);
    connection.exec(QStringLiteral("DELETE FROM ODOREADING WHERE VEHICLEID = ?"), {vehicle});
    const int removed = connection.changes();
    if (removed > 0)
        connection.markWritten(QStringLiteral("ODOREADING"));
    tx.commit();
    return removed;
}

std::optional<double> Odometer::lastOdometer(const Connection& connection, const QString& vehicle)
{
    if (vehicle.isEmpty())
        return std::nullopt;
    return CalcOdo(connection, vehicle, FuelStat::compute(connection, vehicle).odometer).last;
}

std::optional<double> Odometer::highestReading(const Connection& connection, const QString& vehicle)
{
    const QVariant v =
        connection.scalar(QStringLiteral("SELECT MAX(ODOMETER) FROM ODOREADING WHERE VEHICLEID = ?"), {vehicle});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

OdoFigures Odometer::CalcOdo(const Connection& connection, const QString& vehicle, const OdoFigures& shown)
{
    OdoFigures figures = shown;
    if (vehicle.isEmpty())
        return figures;
    if (const auto last = extremeReading(connection, vehicle, true)) {
        figures.last = last->odometer;
        figures.lastSource = last->source;
    }
    if (const auto first = extremeReading(connection, vehicle, false)) {
        figures.first = first->odometer;
        figures.firstSource = first->source;
    }
    const QVariant purchase = connection.scalar(
        QStringLiteral("SELECT PURCHASEODOMETER FROM VEHICLE WHERE IDNAME = ?"), {vehicle});
    if (purchase.isValid() && !purchase.isNull() && !purchase.toString().isEmpty() && figures.first) {
        bool ok = false;
        const double value = purchase.toDouble(&ok);
        if (ok && value < *figures.first) {
            figures.first = value;
            figures.firstSource = tr_("msg_59");
        }
    }
    if (figures.first && figures.last)
        figures.coveredDistance = *figures.last == *figures.first ? 0.0 : *figures.last - *figures.first;
    return figures;
}
