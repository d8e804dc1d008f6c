/*
 * Adds one catalogue item to a kit as a component line and flags that item as a kit component,
 * both inside one transaction. componentLine describes the PARTKITITEM line that belongs to a PART
 * row through PARTKIT, matched on PARTNUMBER. addComponent passes that description to
 * OwnedRows::appendLine together with a callback that reads the item's values, and then runs the
 * flag update on the same connection.
 */
#include "modules/parts/store/PartKits.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace PartKits {

OwnedRows::Line componentLine()
{
    return OwnedRows::Line{
        .table = QStringLiteral("PARTKITITEM"),
        .column = QStringLiteral("PARTKIT"),
        .ownerTable = QStringLiteral("PART"),
        .ownerKeyColumn = QStringLiteral("PARTNUMBER"),
    };
}

qint64 addComponent(Connection& connection, const QString& kitPartNumber, qint64 itemId, double quantity,
                    const QString& user, const QDateTime& now)
{
    // The commit is reached only after the line append and the flag update have both returned; an
    // exception from the item lookup or from either write skips it.
    Transaction tx(connection);
    const qint64 id = OwnedRows::appendLine(
        connection, componentLine(), kitPartNumber, {},
        [&](Connection& c) {
            // The item is read inside appendLine's callback, on the connection that appendLine
            // passes in, so the copied PARTNUMBER, NAME and MEASURE come from the same transaction
            // as the insert.
            QSqlQuery item =
                c.query(QStringLiteral("SELECT PARTNUMBER, NAME, MEASURE FROM PART WHERE ID = ?"), {itemId});
            if (!item.next())
                throw AppError(ErrorClass::InvalidArgument,
                               QStringLiteral("The catalogue item %1 to add to a kit does not exist").arg(itemId));
            return QVariantMap{{QStringLiteral("PARTNUMBER"), item.value(0)},
                               {QStringLiteral("PARTNAME"), item.value(1)},
                               {QStringLiteral("MEASURE"), item.value(2)},
                               {QStringLiteral("QUANTITY"), quantity}};
        },
        user, now);
    // In SQLite, IS NOT 1 also matches NULL, so an item whose flag is NULL or 0 gets set, while an
    // item already at 1 keeps its MODIFIEDBY and MODIFIEDON. An empty user is stored as NULL.
    connection.exec(QStringLiteral("UPDATE PART SET PARTKITITEM = 1, MODIFIEDBY = ?, MODIFIEDON = ? "
                                   "WHERE ID = ? AND PARTKITITEM IS NOT 1"),
                    {user.isEmpty() ? QVariant() : QVariant(user), StoredFormat::dateTimeValue(now), itemId});
    tx.commit();
    return id;
}

} // namespace PartKits
