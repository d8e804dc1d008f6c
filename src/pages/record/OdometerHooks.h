#pragma once
// What a record page's Save hands to the odometer readings (OdometerHandOff), without knowing
// them: the odometer module installs its routines here at start-up.
//
// - handOff runs inside the Save's transaction when the saved record has an odometer value;
//   it gets the vehicle, the odometer and the page's source word ("Fuel", "Service", ...) and
//   decides itself, against the vehicle's last odometer and OdometerReadAll, whether a reading
//   is stored (OdoReading). Whatever it throws rolls the whole Save back.
// - calcOdo runs after a Save, Delete or Cancel of a vehicle-bound page (CalcOdo).
// - lastOdometer gives the current vehicle's last odometer for the due colours of the grids
//   (nothing when it is not known).
#include <QString>

#include <functional>
#include <optional>

class Connection;

namespace OdometerHooks {

using HandOff = std::function<void(Connection& connection, const QString& vehicle, double odometer,
                                   const QString& source)>;

void install(HandOff handOff);
void installCalcOdo(std::function<void()> calcOdo);
void installLastOdometer(std::function<std::optional<double>()> lastOdometer);

// Run the installed routines; each does nothing while none is installed.
void run(Connection& connection, const QString& vehicle, double odometer, const QString& source);
void calcOdo();
std::optional<double> lastOdometer();

} // namespace OdometerHooks
