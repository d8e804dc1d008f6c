#include "modules/dashboard/store/QuickReportStatements.h"

#include "data/StoredFormat.h"

namespace QuickReportStatements {

namespace {

// One source of a cost group: its table, the column summed, the date column, the column of
// the vehicle and the origin (EXPENSE.MID) it is limited to, 0 for none.
struct Source {
    const char* table;
    const char* value;
    const char* date;
    const char* vehicle;
    int mid;
};

QList<Source> sourcesOf(CostGroup group)
{
    const auto expense = [](int mid) { return Source{"EXPENSE", "TOTAL", "\"DATE\"", "VEHICLEID", mid}; };
    switch (group) {
    case CostGroup::Fuel:
        return {{"FUEL", "COST", "\"DATE\"", "VEHICLEID", 0}};
    case CostGroup::Maintenance:
        return {{"SERVICE", "TOTALCOST", "\"DATE\"", "VEHICLEID", 0}};
    case CostGroup::Expense:
        return {expense(5)};
    case CostGroup::Tire:
        return {{"TIRES", "PURPRICE", "PURDATE", "VEHICLE", 0},
                {"TIRETRACK", "COST", "\"DATE\"", "VEHICLE", 0},
                expense(4)};
    case CostGroup::Insurance:
        return {expense(3)};
    case CostGroup::Leasing:
        return {expense(2)};
    case CostGroup::Payment:
        return {expense(1)};
    }
    return {};
}

// "FROM <table> WHERE [MID = n AND] <vehicle> = ? AND <the date test>", and its values.
BoundStatement rowsOf(const Source& s, const Range& range)
{
    BoundStatement b;
    const QString date = QString::fromLatin1(s.date);
    b.sql = QStringLiteral(" FROM %1 WHERE ").arg(QLatin1String(s.table));
    if (s.mid > 0)
        b.sql += QStringLiteral("MID = %1 AND ").arg(s.mid);
    b.sql += QStringLiteral("%1 = ? AND STRFTIME('%Y-%m-%d', %2) >= ? AND STRFTIME('%Y-%m-%d', %2) <= ?")
                 .arg(QLatin1String(s.vehicle), date);
    b.params = {range.vehicle, StoredFormat::dateText(range.from), StoredFormat::dateText(range.to)};
    return b;
}

} // namespace

BoundStatement consumption(const Range& range)
{
    BoundStatement b = rowsOf(sourcesOf(CostGroup::Fuel).first(), range);
    b.sql = QStringLiteral("SELECT \"DATE\", CONSUMPTION") + b.sql + QStringLiteral(" ORDER BY ID");
    return b;
}

QList<BoundStatement> sums(CostGroup group, const Range& range)
{
    QList<BoundStatement> statements;
    for (const Source& s : sourcesOf(group)) {
        BoundStatement b = rowsOf(s, range);
        b.sql = QStringLiteral("SELECT SUM(%1)").arg(QLatin1String(s.value)) + b.sql;
        statements << b;
    }
    return statements;
}

BoundStatement overTime(CostGroup group, bool byMonth, const Range& range)
{
    const QString period = byMonth ? QStringLiteral("%Y-%m") : QStringLiteral("%Y");
    const QList<Source> sources = sourcesOf(group);
    BoundStatement b;
    if (sources.size() == 1) {
        const Source& s = sources.first();
        const BoundStatement rows = rowsOf(s, range);
        b.sql = QStringLiteral("SELECT STRFTIME('%1', %2) AS DateX, SUM(%3) AS ValueY")
                    .arg(period, QLatin1String(s.date), QLatin1String(s.value))
                + rows.sql + QStringLiteral(" GROUP BY DateX ORDER BY DateX");
        b.params = rows.params;
        return b;
    }
    // Every source's rows with their period, then one sum per period: a period that two
    // sources share with equal sums still counts both.
    QStringList parts;
    for (const Source& s : sources) {
        const BoundStatement rows = rowsOf(s, range);
        parts << QStringLiteral("SELECT STRFTIME('%1', %2) AS DateX, %3 AS ValueY")
                         .arg(period, QLatin1String(s.date), QLatin1String(s.value))
                     + rows.sql;
        b.params += rows.params;
    }
    b.sql = QStringLiteral("SELECT DateX, SUM(ValueY) AS ValueY FROM (") + parts.join(QStringLiteral(" UNION ALL "))
            + QStringLiteral(") GROUP BY DateX ORDER BY DateX");
    return b;
}

} // namespace QuickReportStatements
