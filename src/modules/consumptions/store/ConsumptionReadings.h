#pragma once
// The meter readings of one consumption type (CONSUMPTIONS rows of a TYPE) and their computed
// figures, AVERAGE and CONSUMED (rules/MeterConsumption).
#include "data/Connection.h"
#include "rules/MeterConsumption.h"

#include <QString>

#include <vector>

namespace ConsumptionReadings {

// Every reading of the type, with its stored figures.
std::vector<MeterReading> ofType(const Connection& connection, const QString& type);

// The type's figures computed anew and the changed ones written, in the caller's transaction.
MeterOutcome recompute(Connection& connection, const QString& type, const NumberMask& mask, const QString& dateFormat);

} // namespace ConsumptionReadings
