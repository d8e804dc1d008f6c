/*
 * Builds the Main page's fuel figures from two reads, the odometer range of the vehicle's fill-ups
 * and the vehicle's own row, which figures() joins into one FuelStatFigures; compute() just chains
 * the three. A reader that keeps the parts can run range() or vehicleRow() again alone and hand
 * both to figures(). storedMethod turns a stored CONSUMPTION value into a method number, falling
 * back to the default.
 */
#include "data/FuelStat.h"
#include "strings/Catalogue.h"

#include <QSqlQuery>

FuelStatFigures FuelStat::compute(const Connection& connection, const QString& vehicle)
{
    return figures(range(connection, vehicle), vehicleRow(connection, vehicle));
}

FuelStat::Range FuelStat::range(const Connection& connection, const QString& vehicle)
{
    // Each aggregate on its own is one seek in the (VEHICLEID, ODOMETER) index; both in one
    // aggregate would walk the vehicle's fill-ups.
    QSqlQuery q = connection.exec(QStringLiteral("SELECT (SELECT MAX(ODOMETER) FROM FUEL WHERE VEHICLEID = ?), "
                                                 "(SELECT MIN(ODOMETER) FROM FUEL WHERE VEHICLEID = ?)"),
                                  {vehicle, vehicle});
    Range found;
    // MAX and MIN give NULL when the vehicle has no fill-ups; the optionals then stay empty.
    if (q.next()) {
        if (!q.value(0).isNull())
            found.highest = q.value(0).toDouble();
        if (!q.value(1).isNull())
            found.lowest = q.value(1).toDouble();
    }
    return found;
}

FuelStat::VehicleRow FuelStat::vehicleRow(const Connection& connection, const QString& vehicle)
{
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT FUELTYPE1, FUELTYPE2, CONSUMPTION, PURCHASEODOMETER FROM VEHICLE WHERE IDNAME = ?"),
        {vehicle});
    VehicleRow row;
    // Without a vehicle row the defaults stay: empty fuel types, method 2 and an invalid purchase
    // odometer.
    if (q.next()) {
        row.fuelType1 = q.value(0).toString();
        row.fuelType2 = q.value(1).toString();
        row.consumptionMethod = storedMethod(q.value(2));
        row.purchaseOdometer = q.value(3);
    }
    return row;
}

FuelStatFigures FuelStat::figures(const Range& range, const VehicleRow& row)
{
    FuelStatFigures figures;
    const QString fuel = Catalogue::english(QStringLiteral("msg_60"));
    // Without fill-ups both ends are 0 with no source, so the covered distance is 0; with 10000
    // and 12500 it is 2500.
    figures.odometer.last = range.highest.value_or(0.0);
    figures.odometer.lastSource = range.highest ? fuel : QString();
    figures.odometer.first = range.lowest.value_or(0.0);
    figures.odometer.firstSource = range.lowest ? fuel : QString();
    figures.odometer.coveredDistance = *figures.odometer.last - *figures.odometer.first;
    figures.fuelType1 = row.fuelType1;
    figures.fuelType2 = row.fuelType2;
    figures.consumptionMethod = row.consumptionMethod;
    return figures;
}

int FuelStat::storedMethod(const QVariant& value)
{
    // Taken from the struct's own default so that the two defaults cannot drift apart.
    const int defaultMethod = FuelStatFigures().consumptionMethod;
    // Null, empty or blank text gives the default; "abc" fails toInt and also gives it; "1" gives
    // 1.
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty())
        return defaultMethod;
    bool ok = false;
    const int method = value.toInt(&ok);
    return ok ? method : defaultMethod;
}
