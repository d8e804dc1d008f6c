#include "data/OwnedRows.h"

#include "data/Connection.h"
#include "data/SqlIdentifier.h"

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

} // namespace OwnedRows
