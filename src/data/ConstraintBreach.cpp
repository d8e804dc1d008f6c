/*
 * Tells what a refused write broke, working from SQLite's refusal text and from the values the
 * caller wrote. takenColumns parses a UNIQUE failure message into column names of one table.
 * missingReference walks the table's foreign keys in schema order and queries each referred table
 * for the written value. listOf asks LIST which TYPE holds a value. The functions share no state
 * and need no order of calls.
 */
#include "data/ConstraintBreach.h"

#include "data/Connection.h"
#include "data/SqlIdentifier.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace ConstraintBreach {

QStringList takenColumns(const QString& message, const QString& table)
{
    // Compiled once; the capture is one or more table.column pairs joined by commas and optional
    // spaces, as in "VEHICLE.IDNAME, VEHICLE.SITE".
    static const QRegularExpression unique(
        QStringLiteral("UNIQUE constraint failed: (\\w+\\.\\w+(?:, *\\w+\\.\\w+)*)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = unique.match(message);
    if (!match.hasMatch())
        return {};
    QStringList columns;
    for (const QString& part : match.captured(1).split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // One pair of another table empties the whole result, so a key is never reported partly;
        // "VEHICLE.IDNAME" with table "vehicle" gives {"IDNAME"}.
        if (dot < 0 || name.left(dot).compare(table, Qt::CaseInsensitive) != 0)
            return {};
        columns << name.mid(dot + 1);
    }
    return columns;
}

std::optional<MissingReference> missingReference(const Connection& connection, const QString& table,
                                                 const QHash<QString, QVariant>& values)
{
    // Ordering by id and seq keeps the schema's order, so the same missing key is reported first
    // each time.
    QSqlQuery keys = connection.exec(QStringLiteral("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?) "
                                                    "ORDER BY id, seq"),
                                     {table});
    while (keys.next()) {
        const QString referred = keys.value(0).toString();
        const QString column = keys.value(1).toString();
        // The caller's keys are upper case; a column absent from `values` gives a null QVariant
        // and is skipped like an empty one.
        const QVariant value = values.value(column.toUpper());
        if (value.isNull() || value.toString().isEmpty())
            continue;
        // An empty target column means the key refers to the referred table's primary key, which
        // is taken to be ID.
        const QString to = keys.value(2).toString().isEmpty() ? QStringLiteral("ID") : keys.value(2).toString();
        const QVariant found = connection.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                                     .arg(SqlIdentifier::quoted(referred), SqlIdentifier::quoted(to)),
                                                 {value});
        // An invalid result means no row held the value.
        if (!found.isValid())
            return MissingReference{column, value, referred.toUpper()};
    }
    return std::nullopt;
}

std::optional<int> listOf(const Connection& connection, const QString& value)
{
    const QVariant type = connection.scalar(QStringLiteral("SELECT TYPE FROM LIST WHERE VALUE = ?"), {value});
    bool ok = false;
    const int list = type.toInt(&ok);
    // A value in no list, or a TYPE that does not convert to int, gives nullopt.
    if (!type.isValid() || !ok)
        return std::nullopt;
    return list;
}

} // namespace ConstraintBreach
