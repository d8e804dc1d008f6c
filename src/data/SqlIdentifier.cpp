/*
 * Turns table and column names into quoted identifiers for SQL text. A name a user picked is first
 * matched against the open database's schema regardless of case, and the schema's own spelling is
 * what gets quoted. table() and column() both go through schemaTable, so a column lookup fails the
 * same way when its table is missing.
 */
#include "data/SqlIdentifier.h"
#include "data/AppError.h"
#include "data/Connection.h"

namespace SqlIdentifier {

namespace {

QString schemaTable(const Connection& connection, const QString& name)
{
    return connection
        .scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                               "AND name = ? COLLATE NOCASE"),
                {name})
        .toString();
}

} // namespace

QString quoted(const QString& name)
{
    QString q = name;
    // Doubling inner quotes keeps the name one identifier: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString table(const Connection& connection, const QString& name)
{
    const QString stored = schemaTable(connection, name);
    if (stored.isEmpty())
        throw AppError(ErrorClass::InvalidArgument, QStringLiteral("There is no table \"%1\"").arg(name));
    return quoted(stored);
}

QString column(const Connection& connection, const QString& table, const QString& name)
{
    const QString storedTable = schemaTable(connection, table);
    const QString stored =
        storedTable.isEmpty()
            ? QString()
            : connection
                  .scalar(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                          {storedTable, name})
                  .toString();
    if (stored.isEmpty())
        throw AppError(ErrorClass::InvalidArgument, QStringLiteral("There is no column \"%1\" in \"%2\"").arg(name, table));
    return quoted(stored);
}

} // namespace SqlIdentifier
