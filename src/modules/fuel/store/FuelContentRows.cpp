/*
 * Reads a vehicle's tank capacity and its fill-ups. fills keeps two views of each row: its sort
 * keys in a FillUp list, and its brand, quantity and full flag in a hash keyed by ID. It sorts the
 * list with the consumption rule's own sort, then emits the tank data in that order.
 */
#include "modules/fuel/store/FuelContentRows.h"

#include "data/StoredFormat.h"
#include "rules/FuelAverageRule.h"

#include <QHash>
#include <QSqlQuery>

namespace FuelContentRows {

QVariant tankCapacity(const Connection& connection, const QString& vehicle)
{
    QSqlQuery row = connection.query(QStringLiteral("SELECT FUELTANK FROM VEHICLE WHERE IDNAME = ?"), {vehicle});
    return row.next() ? row.value(0) : QVariant();
}

std::vector<TankFill> fills(const Connection& connection, const QString& vehicle)
{
    QSqlQuery rows = connection.query(QStringLiteral("SELECT ID, ODOMETER, \"DATE\", BRAND, QUANTITY, \"FULL\" FROM FUEL "
                                                     "WHERE VEHICLEID = ? ORDER BY ODOMETER, \"DATE\", ID"),
                                      {vehicle});
    // The order is that of the consumption figures' own sort; the statement's order only
    // saves it the work.
    std::vector<FillUp> order;
    // Keyed by ID so each row's tank data can be found again after sortByOdometer reorders the
    // keys; insert replaces, so a repeated ID would keep only its last row.
    QHash<qint64, TankFill> byId;
    while (rows.next()) {
        FillUp f;
        f.id = rows.value(0).toLongLong();
        f.odometer = StoredFormat::toNumber(rows.value(1));
        f.date = rows.value(2).toString();
        order.push_back(f);
        byId.insert(f.id, {rows.value(3).toString(), StoredFormat::toNumber(rows.value(4)),
                           StoredFormat::toBool(rows.value(5))});
    }
    FuelAverageRule::sortByOdometer(order);
    std::vector<TankFill> fills;
    fills.reserve(order.size());
    // Every ID in order was inserted into byId in the loop above, so value never falls back to a
    // default TankFill here.
    for (const FillUp& f : order)
        fills.push_back(byId.value(f.id));
    return fills;
}

} // namespace FuelContentRows
