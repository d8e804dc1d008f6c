/*
 * Sets one vehicle's PICTURE to NULL by its ID, then marks VEHICLE as written on the connection.
 */
#include "data/VehicleRecords.h"

namespace VehicleRecords {

void clearPicture(Connection& connection, qint64 vehicleId)
{
    connection.exec(QStringLiteral("UPDATE VEHICLE SET PICTURE = NULL WHERE ID = ?"), {vehicleId});
    connection.markWritten(QStringLiteral("VEHICLE"));
}

} // namespace VehicleRecords
