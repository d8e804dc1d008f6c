#pragma once
// The reads and small writes of the Fuel page that are not its dataset's: the vehicle's fuel
// types and alarm band, the open trips a fill-up may belong to, the fill-up before an
// odometer, and the mark of a fill-up whose fuel was taken from own stock.
#include "data/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace FuelRecords {

// FUELTYPE1 and FUELTYPE2 of the vehicle, the empty ones left out.
QStringList vehicleFuelTypes(const Connection& connection, const QString& vehicle);

// The trips not closed, in the order they were stored, as "TRIPID-NAME-DATEFROM".
QStringList openTrips(const Connection& connection);

// One trip's reference text, as fill-ups and tire records store it: its TRIPID, NAME and
// DATEFROM joined by "-".
QString tripText(const QVariant& tripId, const QVariant& name, const QVariant& dateFrom);

// The highest fill-up odometer of the vehicle below the given one.
std::optional<double> previousOdometer(const Connection& connection, const QString& vehicle, double odometer);

// The vehicle's consumption alarm band (ALARM1, ALARM2); a limit is absent when empty.
struct AlarmBand {
    std::optional<double> lower;
    std::optional<double> upper;
};
AlarmBand alarmBand(const Connection& connection, const QString& vehicle);

// STOCKOK of the fill-up set: its fuel has been taken from the stock batch.
void markStockTaken(Connection& connection, qint64 fillUpId);

} // namespace FuelRecords
