/*
 * Keeps the ODOREADING history and derives the Main page's odometer figures from it. Saving pages
 * go through handOff, which parses and tests the record's odometer with OdometerHandOff. handOff
 * then calls OdoReading, which skips a repeat of the highest reading and otherwise appends through
 * addReading. Each writer opens a Transaction of its own. Readers take FuelStat's fill-up figures,
 * let extremes (the highest and lowest stored readings) override them in combine, and then let a
 * lower purchase odometer take the first place.
 */
#include "data/Odometer.h"

#include "data/FuelStat.h"
#include "data/DisplayFormats.h"
#include "data/OdometerHandOff.h"
#include "data/StoredFormat.h"
#include "strings/Catalogue.h"

#include <QSqlQuery>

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
    // SOURCE IS ? also matches when both sources are NULL. Example: with the highest reading 1200
    // from Fuel, another 1200 from Fuel is a repeat, while 1200 from Service or 1250 from Fuel is
    // stored. A repeat still commits before returning false.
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
    // The field is parsed with the display decimal separator, so a typed "1200,5" reads as 1200.5
    // where that separator is a comma.
    const std::optional<double> value =
        OdometerHandOff::value(recordOdometer, DisplayFormats::current().decimalSeparator);
    // Nothing is written when the vehicle is empty, the field does not parse, the last odometer is
    // unknown, or the value is not above it without readAll.
    if (vehicle.isEmpty() || !OdometerHandOff::decide(value, lastOdometer, readAll))
        return false;
    return OdoReading(connection, vehicle, *value, source, stamp);
}

qint64 Odometer::addReading(Connection& connection, const QString& vehicle, double odometer,
                            const QString& source, const OdoStamp& stamp)
{
    Transaction tx(connection);
    // CREATEDBY is NULL for an empty user; DATE holds only the stamp's date part and CREATEDON
    // holds the full moment.
    const QSqlQuery q = connection.exec(
        QStringLiteral("INSERT INTO ODOREADING (VEHICLEID, ODOMETER, \"DATE\", SOURCE, CREATEDBY, CREATEDON) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {vehicle, odometer, StoredFormat::dateValue(stamp.now.date()), source,
         stamp.user.isEmpty() ? QVariant() : QVariant(stamp.user), StoredFormat::dateTimeValue(stamp.now)});
    // The ID is taken from the insert's own query before the commit.
    const qint64 id = q.lastInsertId().toLongLong();
    tx.commit();
    return id;
}

int Odometer::deleteVehicleReadings(Connection& connection, const QString& vehicle)
{
    Transaction tx(connection);
    connection.exec(QStringLiteral("DELETE FROM ODOREADING WHERE VEHICLEID = ?"), {vehicle});
    // Read right after the DELETE, so the count is that statement's.
    const int removed = connection.changes();
    tx.commit();
    return removed;
}

namespace {

// The vehicle's last odometer, and whether a fill-up or a reading gave it (without either it is
// the 0 the Main page shows for want of one).
std::pair<std::optional<double>, bool> lastOf(const Connection& connection, const QString& vehicle)
{
    const FuelStat::VehicleRow row = FuelStat::vehicleRow(connection, vehicle);
    const FuelStat::Range range = FuelStat::range(connection, vehicle);
    const Odometer::Extremes readings = Odometer::extremes(connection, vehicle);
    const OdoFigures fuel = FuelStat::figures(range, row).odometer;
    // The fill-up figures are built from the vehicle row and fill-up range, then the readings and
    // purchase odometer are laid over them, as CalcOdo does. The flag is false only when neither a
    // fill-up nor a reading exists.
    return {Odometer::combine(fuel, readings, row.purchaseOdometer).last,
            range.highest.has_value() || readings.highest.has_value()};
}

} // namespace

std::optional<double> Odometer::lastOdometer(const Connection& connection, const QString& vehicle)
{
    if (vehicle.isEmpty())
        return std::nullopt;
    return lastOf(connection, vehicle).first;
}

std::optional<double> Odometer::knownLastOdometer(const Connection& connection, const QString& vehicle)
{
    if (vehicle.isEmpty())
        return std::nullopt;
    const auto [last, known] = lastOf(connection, vehicle);
    // When nothing is known, the 0 the Main page shows is dropped, so a schedule never counts from
    // it.
    return known ? last : std::nullopt;
}

std::optional<double> Odometer::highestReading(const Connection& connection, const QString& vehicle)
{
    const QVariant v =
        connection.scalar(QStringLiteral("SELECT MAX(ODOMETER) FROM ODOREADING WHERE VEHICLEID = ?"), {vehicle});
    // MAX over no rows yields NULL, which becomes an absent value.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

OdoFigures Odometer::CalcOdo(const Connection& connection, const QString& vehicle, const OdoFigures& shown)
{
    // For an empty vehicle, shown comes back unchanged and no query runs.
    if (vehicle.isEmpty())
        return shown;
    // A missing vehicle row or a NULL column leaves purchase invalid or null, and combine then
    // ignores it.
    const QVariant purchase = connection.scalar(
        QStringLiteral("SELECT PURCHASEODOMETER FROM VEHICLE WHERE IDNAME = ?"), {vehicle});
    return combine(shown, extremes(connection, vehicle), purchase);
}

Odometer::Extremes Odometer::extremes(const Connection& connection, const QString& vehicle)
{
    // The reading holding the vehicle's highest and the one holding its lowest value, the
    // first stored among equals: each one seek in the (VEHICLEID, ODOMETER) index for the
    // value and one for its first row.
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT * FROM (SELECT 1, ODOMETER, SOURCE FROM ODOREADING WHERE VEHICLEID = ? AND ODOMETER = "
                       "(SELECT MAX(ODOMETER) FROM ODOREADING WHERE VEHICLEID = ?) ORDER BY ID LIMIT 1) "
                       "UNION ALL "
                       "SELECT * FROM (SELECT 0, ODOMETER, SOURCE FROM ODOREADING WHERE VEHICLEID = ? AND ODOMETER = "
                       "(SELECT MIN(ODOMETER) FROM ODOREADING WHERE VEHICLEID = ?) ORDER BY ID LIMIT 1)"),
        {vehicle, vehicle, vehicle, vehicle});
    // With no readings there are no rows and both extremes stay absent; a single reading fills
    // highest and lowest with the same value.
    Extremes found;
    while (q.next()) {
        // Column 0 tags each row: 1 comes from the MAX half and 0 from the MIN half.
        const Reading reading{q.value(1).toDouble(), q.value(2).toString()};
        (q.value(0).toInt() == 1 ? found.highest : found.lowest) = reading;
    }
    return found;
}

OdoFigures Odometer::combine(const OdoFigures& shown, const Extremes& readings, const QVariant& purchase)
{
    OdoFigures figures = shown;
    // Readings replace the fill-up figures whenever they exist, whichever of the two is higher.
    if (readings.highest) {
        figures.last = readings.highest->odometer;
        figures.lastSource = readings.highest->source;
    }
    if (readings.lowest) {
        figures.first = readings.lowest->odometer;
        figures.firstSource = readings.lowest->source;
    }
    // The purchase odometer counts only when a first figure exists and the purchase value parses
    // and is below it. Example: first 1200 from the readings with purchase 500 gives first 500,
    // sourced by msg_59's English word.
    if (purchase.isValid() && !purchase.isNull() && !purchase.toString().isEmpty() && figures.first) {
        bool ok = false;
        const double value = purchase.toDouble(&ok);
        if (ok && value < *figures.first) {
            figures.first = value;
            figures.firstSource = Catalogue::english(QStringLiteral("msg_59"));
        }
    }
    // Both ends are needed; otherwise shown's coveredDistance stays. Equal ends give exactly 0.0,
    // and last 15000 with first 500 gives 14500.
    if (figures.first && figures.last)
        figures.coveredDistance = *figures.last == *figures.first ? 0.0 : *figures.last - *figures.first;
    return figures;
}

QString Odometer::shownSource(const QString& source)
{
    // The vehicle, the saving pages in their order, and Add Manually.
    static const QStringList ids = {QStringLiteral("msg_59"), QStringLiteral("msg_60"), QStringLiteral("msg_61"),
                                    QStringLiteral("msg_62"), QStringLiteral("msg_63"), QStringLiteral("msg_64"),
                                    QStringLiteral("msg_65"), QStringLiteral("msg_66"), QStringLiteral("msg_93")};
    return Catalogue::shownWord(source, ids);
}
