/*
 * Sums each vehicle's costs from twelve tables into Parts and derives CostSums from them.
 * sumsOfAll reads every vehicle with one grouped statement per table through readParts. read fills
 * one vehicle's Parts from its VEHICLE row and the connection's RunningTotals, and does so only
 * for the tables in the given set, so a caller can refresh just what a commit wrote. sums(Parts)
 * is plain arithmetic over the parts and reads nothing.
 */
#include "data/MakeFullStat.h"

#include "data/RunningTotals.h"

#include <QSqlQuery>

#include <algorithm>
#include <iterator>

namespace {

// The vehicles a read covers: one vehicle by its key, or every vehicle at once, each table
// read by one statement grouped by vehicle either way.
struct Scope {
    bool all = false;
    QString vehicle;

    // "1" keeps the statement's shape the same when reading all vehicles. Otherwise there is one
    // placeholder, and params() always matches the placeholder count.
    QString where(const char* column) const
    {
        return all ? QStringLiteral("1") : QLatin1String(column) + QStringLiteral(" = ?");
    }
    QVariantList params() const { return all ? QVariantList{} : QVariantList{vehicle}; }
};

using PartsByVehicle = QHash<QString, MakeFullStat::Parts>;

// One grouped sum of a table into one member of each vehicle's parts; a vehicle without rows
// gets 0 (an empty sum reads as 0).
void groupedSum(const Connection& connection, const Scope& scope, const char* sum, const char* table,
                const char* vehicleColumn, PartsByVehicle& parts, double MakeFullStat::Parts::*member)
{
    // Every entry is reset first, so a vehicle with no rows in this table does not keep an older
    // sum.
    for (MakeFullStat::Parts& p : parts)
        p.*member = 0;
    QSqlQuery q = connection.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 GROUP BY %1")
                                      .arg(QLatin1String(vehicleColumn), QLatin1String(sum), QLatin1String(table),
                                           scope.where(vehicleColumn)),
                                  scope.params());
    // operator[] adds an entry for a vehicle first seen in this table. Table and column names come
    // from literals in this file; the values are bound.
    while (q.next())
        parts[q.value(0).toString()].*member = q.value(1).toDouble();
}

// The vehicles' own rows: price, actual value, fuel types, distance unit.
void readVehicles(const Connection& connection, const Scope& scope, PartsByVehicle& parts)
{
    using P = MakeFullStat::Parts;
    // Cleared first, so a vehicle whose row is gone reads as zero price and empty fuel types.
    for (P& p : parts) {
        p.vehiclePrice = 0;
        p.actualValue = 0;
        p.fuelType1.clear();
        p.fuelType2.clear();
        p.distanceUnit.clear();
    }
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT IDNAME, PURCHASEPRICE, ACTUALVALUE, FUELTYPE1, FUELTYPE2, DISTANCEUNIT "
                       "FROM VEHICLE WHERE %1")
            .arg(scope.where("IDNAME")),
        scope.params());
    while (q.next()) {
        P& p = parts[q.value(0).toString()];
        p.vehiclePrice = q.value(1).toDouble();
        p.actualValue = q.value(2).toDouble();
        p.fuelType1 = q.value(3).toString();
        p.fuelType2 = q.value(4).toString();
        p.distanceUnit = q.value(5).toString();
    }
}

void readParts(const Connection& connection, const Scope& scope, const CostBoxes& boxes, const QSet<QString>& tables,
               PartsByVehicle& parts)
{
    // Each table is read only when it is in the set; sumsOfAll passes all twelve.
    const auto wrote = [&tables](const char* table) { return tables.contains(QLatin1String(table)); };
    using P = MakeFullStat::Parts;
    if (wrote("VEHICLE"))
        readVehicles(connection, scope, parts);
    if (wrote("EXPENSE")) {
        // Expenses written by other modules, by their origin code.
        for (P& p : parts)
            p.expenses.clear();
        // Only origin codes 1 to 7 and 9 are kept, one sum per code. A code with no rows is absent
        // and reads as 0 in sums().
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT VEHICLEID, MID, SUM(TOTAL) FROM EXPENSE WHERE %1 "
                           "AND MID IN (1, 2, 3, 4, 5, 6, 7, 9) GROUP BY VEHICLEID, MID")
                .arg(scope.where("VEHICLEID")),
            scope.params());
        while (q.next())
            parts[q.value(0).toString()].expenses.insert(q.value(1).toInt(), q.value(2).toDouble());
    }
    if (wrote("LICENCE"))
        groupedSum(connection, scope, "SUM(PRICE)", "LICENCE", "VEHICLEID", parts, &P::licence);
    if (wrote("INCOME"))
        groupedSum(connection, scope, "SUM(COST)", "INCOME", "VEHICLEID", parts, &P::income);
    if (wrote("TIRE"))
        groupedSum(connection, scope, "SUM(COST)", "TIRE", "VEHICLEID", parts, &P::tire);
    if (wrote("TIRES"))
        groupedSum(connection, scope, "SUM(PURPRICE)", "TIRES", "VEHICLE", parts, &P::tires);
    if (wrote("TIRETRACK"))
        groupedSum(connection, scope, "SUM(COST)", "TIRETRACK", "VEHICLE", parts, &P::tireTrack);
    if (wrote("TRIP"))
        groupedSum(connection, scope, "SUM(COST)", "TRIP", "VEHICLEID", parts, &P::trip);
    if (wrote("ACCIDENT"))
        groupedSum(connection, scope, "SUM(COST)", "ACCIDENT", "VEHICLEID", parts, &P::accident);
    if (wrote("BREAKDOWN"))
        groupedSum(connection, scope, "SUM(COST)", "BREAKDOWN", "VEHICLEID", parts, &P::breakdown);
    if (wrote("SERVICE")) {
        for (P& p : parts)
            std::fill(std::begin(p.service), std::end(p.service), 0.0);
        // The chosen service types are one parenthesised condition beside the vehicle's.
        QString sql = QStringLiteral("SELECT VEHICLEID, SUM(PARTCOST), SUM(MATERIALCOST), SUM(LABORCOST), "
                                     "SUM(OTHERCOST), SUM(TOTALCOST) FROM SERVICE WHERE %1")
                          .arg(scope.where("VEHICLEID"));
        // Service types are appended as bound placeholders. For types {2,5} the statement gets
        // "AND TYPE IN (?,?)", with params [vehicle,2,5], or [2,5] for all vehicles. An empty list
        // means every type.
        QVariantList params = scope.params();
        const QList<int> types = boxes.serviceTypes();
        if (!types.isEmpty()) {
            QStringList marks;
            for (const int type : types) {
                marks << QStringLiteral("?");
                params << type;
            }
            sql += QStringLiteral(" AND TYPE IN (%1)").arg(marks.join(QLatin1Char(',')));
        }
        sql += QStringLiteral(" GROUP BY VEHICLEID");
        QSqlQuery q = connection.exec(sql, params);
        while (q.next()) {
            P& p = parts[q.value(0).toString()];
            // Columns 1 to 5 in SELECT order: part, material, labour, other, total.
            for (int i = 0; i < 5; ++i)
                p.service[i] = q.value(i + 1).toDouble();
        }
    }
    // Fuel rows are matched against the vehicle's fuel types, so a changed VEHICLE row rereads
    // fuel too. readVehicles has already run above in that case.
    if (wrote("FUEL") || wrote("VEHICLE")) {
        // Fuel cost and quantity of each vehicle's two fuel types.
        for (P& p : parts)
            p.fuelCost1 = p.fuelCost2 = p.fuelQuantity1 = p.fuelQuantity2 = 0;
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT VEHICLEID, FUELTYPE, SUM(COST), SUM(QUANTITY) FROM FUEL WHERE %1 "
                           "GROUP BY VEHICLEID, FUELTYPE")
                .arg(scope.where("VEHICLEID")),
            scope.params());
        while (q.next()) {
            const auto found = parts.find(q.value(0).toString());
            // Unlike groupedSum, this adds no entry: a vehicle that is not in parts has no fuel
            // types to match.
            if (found == parts.end())
                continue; // fuel of no vehicle row
            P& p = *found;
            const QString type = q.value(1).toString();
            if (type == p.fuelType1) {
                p.fuelCost1 = q.value(2).toDouble();
                p.fuelQuantity1 = q.value(3).toDouble();
            }
            // Both tests run, so when the two fuel types are equal the same sums land in both
            // slots.
            if (type == p.fuelType2) {
                p.fuelCost2 = q.value(2).toDouble();
                p.fuelQuantity2 = q.value(3).toDouble();
            }
        }
    }
}

} // namespace

const QSet<QString>& MakeFullStat::tables()
{
    static const QSet<QString> read{
        QStringLiteral("VEHICLE"), QStringLiteral("EXPENSE"), QStringLiteral("LICENCE"),  QStringLiteral("INCOME"),
        QStringLiteral("TIRE"),    QStringLiteral("TIRES"),   QStringLiteral("TIRETRACK"), QStringLiteral("TRIP"),
        QStringLiteral("ACCIDENT"), QStringLiteral("BREAKDOWN"), QStringLiteral("SERVICE"), QStringLiteral("FUEL")};
    return read;
}

// A single vehicle always gets every table, starting from an empty Parts.
CostSums MakeFullStat::sums(const Connection& connection, const QString& vehicle, const CostBoxes& boxes)
{
    Parts parts;
    read(connection, vehicle, boxes, tables(), parts);
    return sums(parts);
}

QHash<QString, CostSums> MakeFullStat::sumsOfAll(const Connection& connection, const CostBoxes& boxes)
{
    PartsByVehicle parts;
    readParts(connection, Scope{true, QString()}, boxes, tables(), parts);
    QHash<QString, CostSums> result;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        result.insert(it.key(), sums(it.value()));
    return result;
}

void MakeFullStat::read(const Connection& connection, const QString& vehicle, const CostBoxes& boxes,
                        const QSet<QString>& tables, Parts& p)
{
    const auto wrote = [&tables](const char* table) { return tables.contains(QLatin1String(table)); };
    if (wrote("VEHICLE")) {
        PartsByVehicle parts;
        // readVehicles works on a hash, so the one Parts is moved in and taken back, keeping the
        // members it does not touch.
        parts.insert(vehicle, std::move(p));
        readVehicles(connection, Scope{false, vehicle}, parts);
        p = parts.take(vehicle);
    }
    // The other tables' sums are the connection's running totals of the vehicle: read once,
    // then kept by the writes themselves.
    using T = RunningTotals::Table;
    // Reads the vehicle's groups from the connection's running totals rather than issuing
    // statements.
    RunningTotals& totals = connection.totals();
    const auto one = [&](T table, const char* name, double Parts::*member) {
        if (wrote(name))
            p.*member = totals.group(table, vehicle, QString()).value(0);
    };
    if (wrote("EXPENSE")) {
        // Expenses written by other modules, by their origin code.
        p.expenses.clear();
        const RunningTotals::Groups& groups = totals.of(T::Expense, vehicle);
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            bool isCode = false;
            const int code = it.key().toInt(&isCode);
            // The same codes as the statement path. Keys that are not numbers, and groups with no
            // rows, are skipped.
            if (isCode && ((code >= 1 && code <= 7) || code == 9) && it->rows > 0)
                p.expenses.insert(code, it->value(0));
        }
    }
    one(T::Licence, "LICENCE", &Parts::licence);
    one(T::Income, "INCOME", &Parts::income);
    one(T::Tire, "TIRE", &Parts::tire);
    one(T::Tires, "TIRES", &Parts::tires);
    one(T::TireTrack, "TIRETRACK", &Parts::tireTrack);
    one(T::Trip, "TRIP", &Parts::trip);
    one(T::Accident, "ACCIDENT", &Parts::accident);
    one(T::Breakdown, "BREAKDOWN", &Parts::breakdown);
    if (wrote("SERVICE")) {
        // The chosen service types, or every service.
        std::fill(std::begin(p.service), std::end(p.service), 0.0);
        const QList<int> types = boxes.serviceTypes();
        const RunningTotals::Groups& groups = totals.of(T::Service, vehicle);
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            bool isType = false;
            const int type = it.key().toInt(&isType);
            // With an empty type list every group counts, even one whose key is not a number.
            // Otherwise only numeric keys in the list count, and their sums accumulate.
            if (!types.isEmpty() && !(isType && types.contains(type)))
                continue;
            for (int i = 0; i < 5; ++i)
                p.service[i] += it->value(i);
        }
    }
    // When VEHICLE is not in the set, the fuel types matched here are the ones the caller's Parts
    // already held.
    if (wrote("FUEL") || wrote("VEHICLE")) {
        // Fuel cost and quantity of the vehicle's two fuel types.
        p.fuelCost1 = p.fuelCost2 = p.fuelQuantity1 = p.fuelQuantity2 = 0;
        const RunningTotals::Groups& groups = totals.of(T::Fuel, vehicle);
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            if (it.key() == p.fuelType1) {
                p.fuelCost1 = it->value(RunningTotals::FuelCost);
                p.fuelQuantity1 = it->value(RunningTotals::FuelQuantity);
            }
            if (it.key() == p.fuelType2) {
                p.fuelCost2 = it->value(RunningTotals::FuelCost);
                p.fuelQuantity2 = it->value(RunningTotals::FuelQuantity);
            }
        }
    }
}

CostSums MakeFullStat::sums(const Parts& p)
{
    CostSums s;
    s.actualValue = p.actualValue;
    s.fuelType1 = p.fuelType1;
    s.fuelType2 = p.fuelType2;
    s.distanceUnit = p.distanceUnit;
    // The purchase price includes expenses of code 1: a price of 10000 with 500 of such expenses
    // gives 10500, which then enters vehicleTotal.
    s.purchasePrice = p.vehiclePrice + p.expenses.value(1);
    s.leasing = p.expenses.value(2);
    s.insurance = p.expenses.value(3);
    s.t3 = p.expenses.value(4);
    s.e1 = p.expenses.value(5);
    s.t12 = p.expenses.value(6);
    s.t9 = p.expenses.value(7);
    s.t6 = p.expenses.value(9);
    s.licence = p.licence;
    s.vehicleTotal = s.purchasePrice + s.leasing + s.insurance + s.licence;
    s.e2 = p.income;
    // Tire costs come from three tables: TIRE, TIRES and TIRETRACK.
    s.t2 = p.tire + p.tires + p.tireTrack;
    // Each pair forms a total with its subtotal: t1 = t2 + t3, t4 = t5 + t6, t7 = t8 + t9 and t10
    // = t11 + t12. The second term of each is an expense code.
    s.t1 = s.t2 + s.t3;
    s.t5 = p.trip;
    s.t4 = s.t5 + s.t6;
    s.t8 = p.accident;
    s.t7 = s.t8 + s.t9;
    s.t11 = p.breakdown;
    s.t10 = s.t11 + s.t12;
    s.s1 = p.service[0];
    s.s2 = p.service[1];
    s.s3 = p.service[2];
    s.s4 = p.service[3];
    s.s5 = p.service[4];
    s.f1 = p.fuelCost1;
    s.f2 = p.fuelCost2;
    s.fuelQuantity1 = p.fuelQuantity1;
    s.fuelQuantity2 = p.fuelQuantity2;
    // f3 adds the two fuel costs; the quantities stay apart because they may be in different
    // units.
    s.f3 = s.f1 + s.f2;
    return s;
}
