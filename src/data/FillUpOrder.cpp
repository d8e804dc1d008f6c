/*
 * Looks for a stored fill-up of the same vehicle whose odometer breaks the date order of a fill-up
 * being checked.
 */
#include "data/FillUpOrder.h"

#include "data/Connection.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace FillUpOrder {

std::optional<FillUpOrderBreak> contradicting(const Connection& connection, const QString& vehicle,
                                              const QDate& date, double odometer, qint64 ownId)
{
    const QString day = StoredFormat::dateText(date);
    // Only the first ten characters of the date are compared, and rows with empty dates or
    // odometers are skipped, as is the row ownId. A contradiction is an earlier day with a higher
    // odometer, or a later day with a lower one. The nearest day wins, and ties go to the lowest
    // ID.
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT substr(\"DATE\", 1, 10) AS D, ODOMETER FROM FUEL "
                       "WHERE VEHICLEID = ? AND ID <> ? AND \"DATE\" IS NOT NULL AND \"DATE\" <> '' "
                       "AND ODOMETER IS NOT NULL AND ODOMETER <> '' "
                       "AND ((substr(\"DATE\", 1, 10) < ? AND ODOMETER > ?) "
                       "OR (substr(\"DATE\", 1, 10) > ? AND ODOMETER < ?)) "
                       "ORDER BY abs(julianday(substr(\"DATE\", 1, 10)) - julianday(?)), ID LIMIT 1"),
        {vehicle, ownId, day, odometer, day, odometer, day});
    if (!q.next())
        return std::nullopt;
    return FillUpOrderBreak{q.value(0).toString(), q.value(1).toDouble()};
}

} // namespace FillUpOrder
