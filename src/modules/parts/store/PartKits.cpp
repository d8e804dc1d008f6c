#include "modules/parts/store/PartKits.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace PartKits {

qint64 addComponent(Connection& connection, const QString& kitPartNumber, qint64 itemId, double quantity,
                    const QString& user, const QDateTime& now)
{
    Transaction tx(connection);
    QSqlQuery item = connection.query(QStringLiteral("SELECT PARTNUMBER, NAME, MEASURE FROM PART WHERE ID = ?"), {itemId});
    if (!item.next())
        throw AppError(ErrorClass::InvalidArgument,
                       QStringLiteral("The catalogue item %1 to add to a kit does not exist").arg(itemId));
    const QVariant partNumber = item.value(0);
    const QVariant name = item.value(1);
    const QVariant measure = item.value(2);
    item.finish();
    const QVariant who = user.isEmpty() ? QVariant() : QVariant(user);
    const QVariant when = StoredFormat::dateTimeValue(now);
    const QSqlQuery insert = connection.exec(
        QStringLiteral("INSERT INTO PARTKITITEM (PARTKIT, PARTNUMBER, PARTNAME, QUANTITY, MEASURE, CREATEDBY, CREATEDON, "
                       "MODIFIEDBY, MODIFIEDON) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {kitPartNumber, partNumber, name, quantity, measure, who, when, who, when});
    const qint64 id = insert.lastInsertId().toLongLong();
    connection.exec(QStringLiteral("UPDATE PART SET PARTKITITEM = 1, MODIFIEDBY = ?, MODIFIEDON = ? "
                                   "WHERE ID = ? AND PARTKITITEM IS NOT 1"),
                    {who, when, itemId});
    tx.commit();
    return id;
}

} // namespace PartKits
