/*
 * Applies the six-decimal count to stored values, to SQL text and to a guarded decrement, so C++
 * and SQLite compare the same rounded numbers.
 */
#include "data/StockQuantity.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/SqlIdentifier.h"
#include "data/StoredFormat.h"

#include <cmath>

namespace StockQuantity {

double counted(const QVariant& stored)
{
    const std::optional<double> value = StoredFormat::toNumber(stored);
    return value ? counted(*value) : 0.0;
}

QString countedSql(const QString& column)
{
    return QStringLiteral("round(%1, %2)").arg(SqlIdentifier::quoted(column)).arg(Decimals);
}

void requireAbove0(double quantity)
{
    // counted returns NaN unchanged, which fails the > test; infinity counts above 0, so isfinite
    // catches it.
    if (!(counted(quantity) > 0) || !std::isfinite(quantity))
        throw AppError(ErrorClass::InvalidArgument,
                       QStringLiteral("A stock quantity must be above 0 (given: %1); nothing was written.")
                           .arg(quantity));
}

bool lower(Connection& connection, const QString& table, const QString& column, qint64 id, double quantity)
{
    requireAbove0(quantity);
    const QString held = countedSql(column);
    const QString taken = QStringLiteral("round(?, %1)").arg(Decimals);
    const QString left = QStringLiteral("round(%1 - %2, %3)").arg(held, taken).arg(Decimals);
    // Binds the quantity for both copies of the remainder in CASE, then the ID, then the guard;
    // INSTOCK 0.30000000000000004 less 0.3 passes and stores 0.
    connection.exec(QStringLiteral("UPDATE %1 SET %2 = CASE WHEN %3 > 0 THEN %3 ELSE 0 END WHERE \"ID\" = ? AND %4 >= %5")
                        .arg(SqlIdentifier::quoted(table), SqlIdentifier::quoted(column), left, held, taken),
                    {quantity, quantity, id, quantity});
    return connection.changes() == 1;
}

} // namespace StockQuantity
