#pragma once
// What the reliability index reads of a vehicle: its refuellings of its first fuel type with
// a consumption figure (neither empty nor 0 as a number), its repairs (services of type 2) and
// its breakdowns, in that order, each table in stored order; and the automatic fuel
// reference, the average of those refuellings' consumption.
#include "rules/ReliabilityIndex.h"

#include <QString>

#include <optional>
#include <vector>

class Connection;

namespace ReliabilityEvents {

// The vehicle's model year (trimmed) and first fuel type, as stored; both empty when there is
// no such vehicle.
struct VehicleFacts {
    QString year;
    QString fuelType;
};
VehicleFacts vehicleFacts(const Connection& connection, const QString& vehicle);

std::vector<ReliabilityIndex::Event> read(const Connection& connection, const QString& vehicle,
                                          const QString& fuelType);

// The average consumption of the counted refuellings; nothing when none counts.
std::optional<double> fuelReference(const Connection& connection, const QString& vehicle, const QString& fuelType);

} // namespace ReliabilityEvents
