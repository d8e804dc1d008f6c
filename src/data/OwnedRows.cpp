#include "data/OwnedRows.h"

#include "data/Connection.h"
#include "data/SqlIdentifier.h"

#include <QSqlQuery>

using SqlIdentifier::quoted;

namespace OwnedRows {

Condition of(const QString& keyColumn, const QString& key, const QList<Fixed>& fixed)
{
    if (key.isEmpty())
        return {QStringLiteral("0"), {}};
    Condition c;
    QStringList terms{quoted(keyColumn) + QStringLiteral(" = ?")};
    c.params << key;
    for (const Fixed& f : fixed) {
        terms << quoted(f.column) + QStringLiteral(" = ?");
        c.params << f.value;
    }
    c.where = terms.join(QLatin1String(" AND "));
    return c;
}

QString orderBy(const QStringList& columns)
{
    QStringList quotedColumns;
    for (const QString& column : columns)
        quotedColumns << quoted(column);
    return quotedColumns.join(QLatin1String(", "));
}

bool exist(const Connection& connection, const QString& table, const Condition& condition)
{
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
    QStringList select{QStringLiteral("1")};
    for (const QString& column : columns)
        select << quoted(column);
    QSqlQuery q = connection.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                                       .arg(select.join(QLatin1String(", ")), quoted(table), quoted(keyColumn)),
                                   {key});
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    for (int i = 0; i < columns.size(); ++i)
        row.insert(columns.at(i), q.value(i + 1));
    return row;
}

} // namespace OwnedRows
