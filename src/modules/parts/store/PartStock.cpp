/*
 * Each figure comes from one SUM query bound to the part number: the stock sum is taken first,
 * then the open-order sum.
 */
#include "modules/parts/store/PartStock.h"

#include "data/Connection.h"

namespace PartStock {

namespace {

double sumOf(const Connection& connection, const QString& sql, const QString& partNumber)
{
    const QVariant sum = connection.scalar(sql, {partNumber});
    // SUM over no matching rows gives NULL, which becomes 0.0 here.
    return sum.isNull() ? 0.0 : sum.toDouble();
}

} // namespace

Figures of(const Connection& connection, const QString& partNumber)
{
    return {sumOf(connection, QStringLiteral("SELECT SUM(INSTOCK) FROM PARTINVENTORY WHERE PARTNUMBER = ?"), partNumber),
            sumOf(connection, QStringLiteral("SELECT SUM(OPENORDER) FROM POITEMS WHERE PARTNUMBER = ?"), partNumber)};
}

} // namespace PartStock
