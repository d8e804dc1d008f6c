/*
 * Builds the search page's SELECT from a table, a column, an operator and a value. The column
 * names come from QueryMaker::columns and are quoted by SqlIdentifier, and the operator must be
 * one of the fixed list. The statement is returned twice: once with "?" and the raw value as its
 * single parameter for running, once with the value written in as a quoted literal for showing.
 */
#include "modules/reports/store/TableSearch.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "modules/reports/store/QueryMaker.h"
#include "data/SqlIdentifier.h"

namespace TableSearch {

const QStringList& tables()
{
    static const QStringList list = {
        "ACCESSORY",  "ACCIDENT", "BREAKDOWN",   "DEPRECIATION", "DOCUMENT",  "EMISSION",      "EXCHANGE",
        "EXPENSE",    "FUEL",     "INCOME",      "INSURANCE",    "LABORUSED", "LICENCE",       "LIST",
        "LOG",        "MAINTENANCE", "MESSAGE",  "MODULEID",     "MOVEMENT",  "NOTE",          "ODOREADING",
        "PART",       "PARTINVENTORY", "PARTKITITEM", "PARTNER", "PARTUSED",  "PENALTY",       "PEOPLE",
        "PICTURE",    "POITEMS",  "PURCHASEORDER", "REMINDER",   "REPORT",    "SERVICE",       "SERVICEITEM",
        "SETTINGS",   "SITE",     "SPECIFICATION", "TIRE",       "TIRECONFIG", "TIRES",        "TIRETRACK",
        "TRAINING",   "TRAVELORDER", "TRIP",     "TRIPSTOP",     "USERS",     "VEHICLE",       "WARRANTY",
        "WOITEMS",    "WORKORDER"};
    return list;
}

const QStringList& operators()
{
    static const QStringList list = {"=", ">", ">=", "<", "<=", "<>", "contains", "starts with", "ends with"};
    return list;
}

QStringList columns(const Connection& connection, const QString& table)
{
    QStringList names;
    for (const QueryMaker::Column& c : QueryMaker::columns(connection, table))
        names.append(c.name);
    return names;
}

Statement build(const Connection& connection, const QString& table, const QString& column, const QString& op,
                const QString& value, bool dateSearch)
{
    const QString t = SqlIdentifier::table(connection, table);
    const QStringList names = columns(connection, table);
    // Names compare exactly, so "name" does not find a stored "NAME". The quoted name is then
    // taken from the list, not from the argument.
    const qsizetype at = names.indexOf(column, 0);
    if (at < 0 || !operators().contains(op))
        throw AppError(ErrorClass::InvalidArgument,
                       QStringLiteral("There is no column \"%1\" in \"%2\" to search with \"%3\"").arg(column, table, op));
    const QString c = SqlIdentifier::quoted(names[at]);
    // A table with a column left out lists the others instead of "*".
    QStringList quotedNames;
    for (const QString& n : names)
        quotedNames.append(SqlIdentifier::quoted(n));
    const qsizetype stored =
        connection.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?)"), {table}).toLongLong();
    const QString all = names.size() < stored
                            ? quotedNames.join(QLatin1String(", "))
                            : QStringLiteral("*");
    // Only the shown statement uses this literal: O'Brien becomes 'O''Brien'. The statement that
    // runs binds the value unchanged.
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    const QString lit = QLatin1Char('\'') + v + QLatin1Char('\'');

    // The LIKE forms join the wildcards to the value in SQL with ||, so the bound value needs no
    // change: "ab" with contains gives LIKE '%' || ? || '%'. dateSearch affects only the six
    // comparison operators, where DATE(column) lets a stored date with a time compare to a bare
    // day.
    QString pattern; // the condition with %1 for the value
    if (op == QLatin1String("contains"))
        pattern = c + QStringLiteral(" LIKE '%' || %1 || '%'");
    else if (op == QLatin1String("starts with"))
        pattern = c + QStringLiteral(" LIKE %1 || '%'");
    else if (op == QLatin1String("ends with"))
        pattern = c + QStringLiteral(" LIKE '%' || %1");
    else
        pattern = (dateSearch ? QStringLiteral("DATE(") + c + QLatin1Char(')') : c) + QLatin1Char(' ') + op
                  + QStringLiteral(" %1");
    const QString head = QStringLiteral("SELECT ") + all + QStringLiteral(" FROM ") + t + QStringLiteral(" WHERE ");
    // The same head and pattern are filled twice, so the run and shown statements differ only in
    // the value's place.
    return {head + pattern.arg(QStringLiteral("?")), {value}, head + pattern.arg(lit)};
}

} // namespace TableSearch
