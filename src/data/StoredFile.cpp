#include "data/StoredFile.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/SqlIdentifier.h"

#include <sqlite3.h>

namespace StoredFile {

qint64 largestValue(const Connection& connection)
{
    return sqlite3_limit(connection.handle(), SQLITE_LIMIT_LENGTH, -1);
}

namespace {

// One statement for both columns, the row found by its ID and the path it was read with.
void put(Connection& connection, const StoredFileColumns& columns, qint64 id, const QVariant& bytes,
         const QVariant& path, const QVariant& oldPath)
{
    using SqlIdentifier::quoted;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE \"ID\" = ? AND COALESCE(%3, '') = COALESCE(?, '')")
                            .arg(quoted(columns.table), quoted(columns.bytes), quoted(columns.path));
    // A path stored empty counts as none.
    const QVariant old = oldPath.isNull() ? QVariant() : QVariant(oldPath.toString());
    Transaction tx(connection);
    connection.exec(sql, {bytes, path, id, old});
    if (connection.changes() != 1)
        throw conflictError(QStringLiteral("The record (%1, ID %2) has been changed or deleted by another user in the "
                                           "meantime. Nothing was saved; refresh and try again.")
                                .arg(columns.table)
                                .arg(id));
    tx.commit();
}

} // namespace

void write(Connection& connection, const StoredFileColumns& columns, qint64 id, const QByteArray& bytes,
           const QString& path, const QVariant& oldPath)
{
    if (bytes.size() > largestValue(connection))
        throw AppError(ErrorClass::InOutError,
                       QStringLiteral("The file \"%1\" is too large to keep in the database (%2 bytes; at most %3).")
                           .arg(path)
                           .arg(bytes.size())
                           .arg(largestValue(connection)));
    // An empty file is stored as an empty blob, never as NULL (which is no file).
    const QVariant stored(bytes.isEmpty() ? QByteArray("", 0) : bytes);
    put(connection, columns, id, stored, path.isEmpty() ? QVariant() : QVariant(path), oldPath);
}

void clear(Connection& connection, const StoredFileColumns& columns, qint64 id, const QVariant& oldPath)
{
    put(connection, columns, id, QVariant(), QVariant(), oldPath);
}

} // namespace StoredFile
