/*
 * Inserts one SERVICE row that another module writes for one of its records: MID and SID of the
 * origin and the audit stamp of a new record first, then the caller's columns, each name resolved
 * against the table by SqlIdentifier::column, all values bound. It runs under a Transaction,
 * commits after reading the new row's ID and returns that ID.
 */
#include "data/OriginService.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/SqlIdentifier.h"
#include "data/StoredFormat.h"

#include <QStringList>
#include <QVariantList>

namespace OriginService {

namespace {

// The columns the writer fills itself.
const QStringList& ownColumns()
{
    static const QStringList columns = {"ID", "MID", "SID", "CREATEDBY", "CREATEDON", "MODIFIEDBY", "MODIFIEDON"};
    return columns;
}

} // namespace

qint64 insert(Connection& connection, const Origin& origin, const Columns& columns, const QString& user,
              const QDateTime& now)
{
    // An empty user is stored NULL.
    const QVariant who = user.isEmpty() ? QVariant() : QVariant(user);
    const QVariant when = StoredFormat::dateTimeValue(now);
    QStringList names = {"MID", "SID", "CREATEDBY", "CREATEDON", "MODIFIEDBY", "MODIFIEDON"};
    // The fixed names are quoted here, while the caller's names come from SqlIdentifier::column.
    for (QString& name : names)
        name = SqlIdentifier::quoted(name);
    QVariantList values = {origin.mid, origin.sid, who, when, who, when};
    for (const auto& [column, value] : columns) {
        // Checked without case before the name is resolved, so "id" is refused as well.
        if (ownColumns().contains(column, Qt::CaseInsensitive))
            throw AppError(ErrorClass::InvalidArgument,
                           QStringLiteral("SERVICE.%1 is written by the origin's writer itself").arg(column));
        names << SqlIdentifier::column(connection, QStringLiteral("SERVICE"), column);
        values << value;
    }
    QStringList marks;
    // One mark per name, fixed columns included.
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    Transaction tx(connection);
    const QSqlQuery query = connection.exec(
        QStringLiteral("INSERT INTO \"SERVICE\" (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), values);
    const qint64 id = query.lastInsertId().toLongLong();
    tx.commit();
    return id;
}

} // namespace OriginService
