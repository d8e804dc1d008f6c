/*
 * Finds the tables that refer to one row by walking every user table's foreign keys, reading the
 * referenced column's value from that row and probing the child table for it; isForeignKeyRefusal
 * only matches the refusal message.
 */
#include "data/RowReferences.h"

#include "data/Connection.h"
#include "data/SqlIdentifier.h"

#include <QSqlQuery>

namespace RowReferences {

using SqlIdentifier::quoted;

QStringList referringTables(const Connection& connection, const QString& table, qint64 id)
{
    QStringList found;
    QSqlQuery tables = connection.exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    while (tables.next()) {
        const QString child = tables.value(0).toString();
        QSqlQuery keys = connection.exec(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quoted(child)));
        while (keys.next()) {
            // id, seq, table, from, to, on_update, on_delete, match
            if (keys.value(2).toString().compare(table, Qt::CaseInsensitive) != 0)
                continue;
            const QString from = keys.value(3).toString();
            // An empty target column means the key points at the parent's primary key, which is
            // taken to be ID.
            const QString to = keys.value(4).toString().isEmpty() ? QStringLiteral("ID") : keys.value(4).toString();
            const QVariant key = connection.scalar(
                QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(quoted(to), quoted(table)), {id});
            // A missing row or a NULL key value can have no referrer, so this key is skipped.
            if (!key.isValid() || key.isNull())
                continue;
            const QVariant used = connection.scalar(
                QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(quoted(child), quoted(from)), {key});
            if (used.isValid() && !found.contains(child.toUpper())) {
                found << child.toUpper();
                // One referring key is enough to list the table; its other keys are not probed.
                break;
            }
        }
    }
    return found;
}

bool isForeignKeyRefusal(const QString& message)
{
    return message.contains(QLatin1String("FOREIGN KEY constraint failed"), Qt::CaseInsensitive);
}

} // namespace RowReferences
