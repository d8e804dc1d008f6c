/*
 * Builds bound WHERE conditions for the rows that belong to one owner, then tests, deletes, reads
 * and appends such rows. of() gives a Condition whose params line up with its "?" marks in order,
 * and exist() and remove() paste that condition behind a quoted table name. appendLine() runs
 * three steps in a fixed order. ownerOfLine() reads the owner row again through values() and
 * throws before anything is written. Then the caller's callback supplies the line's values, and
 * insertLine() writes the row through a Dataset with the audit stamp.
 */
#include "data/OwnedRows.h"

#include "data/AppError.h"
#include "data/AuditStamp.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/SqlIdentifier.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

using SqlIdentifier::quoted;

namespace {

// Equal as stored values: numbers by value, NULL only to NULL, anything else by its text.
bool sameStored(const QVariant& a, const QVariant& b)
{
    // NULL equals only NULL; a NULL beside any other value is unequal, even one whose text is
    // empty.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Numbers are compared numerically only when both sides convert to a number. Otherwise both
    // are compared by their text.
    const auto x = StoredFormat::toNumber(a);
    const auto y = StoredFormat::toNumber(b);
    if (x && y)
        return *x == *y;
    return a.toString() == b.toString();
}

} // namespace

namespace OwnedRows {

Condition of(const QString& keyColumn, const QString& key, const QList<Fixed>& fixed)
{
    // With no key the condition is the constant 0 with no parameters. exist() then answers false
    // and remove() deletes nothing.
    if (key.isEmpty())
        return {QStringLiteral("0"), {}};
    Condition c;
    // The key's term comes first, so params[0] is the key, and each fixed term appends its value
    // in the same order. For example, of("VEHICLEID", "5", {{"MID", 9}}) gives VEHICLEID = ? AND
    // MID = ?, with the names quoted and params {"5", 9}.
    QStringList terms{quoted(keyColumn) + QStringLiteral(" = ?")};
    c.params << key;
    for (const Fixed& f : fixed) {
        terms << quoted(f.column) + QStringLiteral(" = ?");
        c.params << f.value;
    }
    c.where = terms.join(QLatin1String(" AND "));
    return c;
}

// An empty list joins to an empty text.
QString orderBy(const QStringList& columns)
{
    QStringList quotedColumns;
    for (const QString& column : columns)
        quotedColumns << quoted(column);
    return quotedColumns.join(QLatin1String(", "));
}

bool exist(const Connection& connection, const QString& table, const Condition& condition)
{
    // EXISTS yields 0 or 1, which toBool turns into the answer.
    return connection
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(quoted(table), condition.where),
                condition.params)
        .toBool();
}

void remove(Connection& connection, const QString& table, const Condition& condition)
{
    connection.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(table), condition.where), condition.params);
}

std::optional<QVariantMap> values(const Connection& connection, const QString& table, const QString& keyColumn,
                                  const QVariant& key, const QStringList& columns)
{
    // The constant 1 keeps the select list from being empty when no columns are asked for, so a
    // found row still counts. The asked columns therefore sit at index i + 1: for {A, B}, A is
    // value 1 and B is value 2.
    QStringList select{QStringLiteral("1")};
    for (const QString& column : columns)
        select << quoted(column);
    QSqlQuery q = connection.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                                       .arg(select.join(QLatin1String(", ")), quoted(table), quoted(keyColumn)),
                                   {key});
    // A missing row gives nullopt, which is distinct from a row whose columns are all NULL.
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns.at(i), q.value(i + 1));
    return row;
}

QVariantMap ownerOfLine(const Connection& connection, const Line& line, const QVariant& ownerKey,
                        const QVariantMap& held)
{
    QStringList columns;
    for (const Line::Copied& copy : line.copies)
        columns << copy.ownerColumn;
    columns << line.lock.columns;
    // A column that is both copied and a lock is selected only once.
    columns.removeDuplicates();
    const auto stored = values(connection, line.ownerTable, line.ownerKeyColumn, ownerKey, columns);
    // The owner row vanished since the caller read it, so this is a conflict.
    if (!stored)
        throw conflictError(QStringLiteral("%1: the %2 row %3 was deleted by another user")
                                .arg(line.table, line.ownerTable, ownerKey.toString()));
    QVariantMap copied;
    for (const Line::Copied& copy : line.copies) {
        const QVariant value = stored->value(copy.ownerColumn);
        // A copied column absent from held compares as NULL, so any stored non-NULL value there
        // throws.
        if (!sameStored(value, held.value(copy.ownerColumn)))
            throw conflictError(QStringLiteral("%1: the %2 row %3 was changed by another user")
                                    .arg(line.table, line.ownerTable, ownerKey.toString()));
        copied.insert(copy.ownerColumn, value);
    }
    // Lock flags are checked only after every copied column matched, so a changed owner reports a
    // conflict rather than the lock's refusal.
    for (const QString& column : line.lock.columns)
        if (StoredFormat::toBool(stored->value(column)))
            throw WriteRefusal(line.lock.captionId, line.lock.textId);
    return copied;
}

qint64 insertLine(Connection& connection, const Line& line, const QVariant& ownerKey, const QVariantMap& owner,
                  const QVariantMap& values, const QString& user, const QDateTime& now)
{
    // Through a dataset of the line table, as Save writes rows.
    Dataset rows(line.table + QStringLiteral("Line"), &connection);
    // WHERE 0 opens the dataset with the table's columns and no rows, so the appended row is the
    // only one applyUpdates inserts.
    rows.setStatement(QStringLiteral("SELECT * FROM %1 WHERE 0").arg(quoted(line.table)));
    rows.open();
    const int row = rows.appendRow();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rows.setValue(row, rows.column(it.key()), it.value());
    // The owner key, copied and fixed values are set after the caller's values. They win over a
    // caller value in the same column.
    rows.setValue(row, rows.column(line.column), ownerKey);
    for (const Line::Copied& copy : line.copies)
        rows.setValue(row, rows.column(copy.column), owner.value(copy.ownerColumn));
    for (const Fixed& f : line.fixed)
        rows.setValue(row, rows.column(f.column), f.value);
    AuditStamp::put(rows, row, user, now);
    rows.applyUpdates();
    // The ID is read after applyUpdates has written the row.
    return rows.id(row);
}

qint64 appendLine(Connection& connection, const Line& line, const QVariant& ownerKey, const QVariantMap& held,
                  const std::function<QVariantMap(Connection& connection)>& values, const QString& user,
                  const QDateTime& now)
{
    // The owner is checked before the values callback runs. A gone, changed or locked owner throws
    // before the callback's own writes, such as stock taken, happen.
    const QVariantMap owner = ownerOfLine(connection, line, ownerKey, held);
    return insertLine(connection, line, ownerKey, owner, values(connection), user, now);
}

} // namespace OwnedRows
