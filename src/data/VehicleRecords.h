#pragma once
// Writes of single vehicle columns outside the vehicle page's Save.
#include "data/Connection.h"

namespace VehicleRecords {

// The stored picture of the vehicle goes; its other columns, the audit ones too, stay.
void clearPicture(Connection& connection, qint64 vehicleId);

} // namespace VehicleRecords
