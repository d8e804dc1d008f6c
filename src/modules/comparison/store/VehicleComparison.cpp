/*
 * Reads the active vehicles in ID order, then the cost sums and odometer spans of all vehicles in
 * one pass each, and joins them by the vehicle's IDNAME. FUEL's VEHICLEID text is used as the key
 * when looking up IDNAME.
 */
#include "modules/comparison/store/VehicleComparison.h"

#include "data/Connection.h"
#include "data/StoredFormat.h"

#include <QHash>
#include <QSqlQuery>

namespace VehicleComparison {

QList<Column> read(const Connection& connection, const CostBoxes& boxes)
{
    QList<Column> columns;
    QSqlQuery vehicles = connection.exec(QStringLiteral("SELECT IDNAME, ACTIVE FROM VEHICLE ORDER BY ID"));
    // Inactive vehicles are skipped here and never get a column.
    while (vehicles.next())
        if (StoredFormat::toBool(vehicles.value(1)))
            columns.append({vehicles.value(0).toString(), {}, 0});
    // No active vehicle means the sums and the fuel query are never run.
    if (columns.isEmpty())
        return columns;

    const QHash<QString, CostSums> sums = MakeFullStat::sumsOfAll(connection, boxes);
    QHash<QString, double> distances;
    QSqlQuery fuel = connection.exec(
        QStringLiteral("SELECT VEHICLEID, MAX(ODOMETER) - MIN(ODOMETER) FROM FUEL GROUP BY VEHICLEID"));
    while (fuel.next())
        distances.insert(fuel.value(0).toString(), fuel.value(1).toDouble());
    // A vehicle missing from either hash gets default CostSums and a distance of 0.
    for (Column& c : columns) {
        c.sums = sums.value(c.vehicle);
        c.distance = distances.value(c.vehicle);
    }
    return columns;
}

} // namespace VehicleComparison
