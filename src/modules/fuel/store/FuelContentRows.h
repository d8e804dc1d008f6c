#pragma once
// What the fuel content of a vehicle's tank is computed from: the tank capacity and the
// vehicle's own fill-ups in the order the consumption figures walk them (odometer, then date,
// then ID), whatever page shows the fill-ups in whatever order.
#include "data/Connection.h"
#include "rules/FuelContentMixer.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace FuelContentRows {

// VEHICLE.FUELTANK as stored; an invalid value when there is no such vehicle.
QVariant tankCapacity(const Connection& connection, const QString& vehicle);

// The vehicle's fill-ups: brand, quantity and the full flag.
std::vector<TankFill> fills(const Connection& connection, const QString& vehicle);

} // namespace FuelContentRows
