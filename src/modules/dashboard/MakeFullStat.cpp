/*
 * Reads one vehicle's cost figures from the database into a Parts record, then folds them into the
 * CostSums the Main page shows. The public sums reads every table in tables() into a fresh Parts
 * and combines them. read takes the set of tables to refresh, so a Parts kept between calls has
 * only the matching parts reread and keeps the rest. The fuel query filters on the fuel types that
 * the VEHICLE branch stores in the Parts, so those must be read into it first, in the same call or
 * an earlier one.
 */
#include "modules/dashboard/MakeFullStat.h"

#include <QSqlQuery>

namespace {

double sumOf(const Connection& connection, const QString& sql, const QVariantList& params)
{
    return connection.scalar(sql, params).toDouble(); // an empty sum reads as 0
}

} // namespace

const QSet<QString>& MakeFullStat::tables()
{
    // Built once; the public sums passes this full set, so every part is read.
    static const QSet<QString> read{
        QStringLiteral("VEHICLE"), QStringLiteral("EXPENSE"), QStringLiteral("LICENCE"),  QStringLiteral("INCOME"),
        QStringLiteral("TIRE"),    QStringLiteral("TIRES"),   QStringLiteral("TIRETRACK"), QStringLiteral("TRIP"),
        QStringLiteral("ACCIDENT"), QStringLiteral("BREAKDOWN"), QStringLiteral("SERVICE"), QStringLiteral("FUEL")};
    return read;
}

CostSums MakeFullStat::sums(const Connection& connection, const QString& vehicle, const CostBoxes& boxes)
{
    // A fresh Parts, so any part that read() skips would keep its default value.
    Parts parts;
    read(connection, vehicle, boxes, tables(), parts);
    return sums(parts);
}

void MakeFullStat::read(const Connection& connection, const QString& vehicle, const CostBoxes& boxes,
                        const QSet<QString>& tables, Parts& p)
{
    // A table outside the set leaves its fields in p exactly as they were before the call.
    const auto wrote = [&tables](const char* table) { return tables.contains(QLatin1String(table)); };
    if (wrote("VEHICLE")) {
        // Reset first, so a vehicle with no VEHICLE row gets zeros and empty fuel types rather
        // than the previous vehicle's values.
        p.vehiclePrice = 0;
        p.actualValue = 0;
        p.fuelType1.clear();
        p.fuelType2.clear();
        p.distanceUnit.clear();
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT PURCHASEPRICE, ACTUALVALUE, FUELTYPE1, FUELTYPE2, DISTANCEUNIT "
                           "FROM VEHICLE WHERE IDNAME = ?"),
            {vehicle});
        if (q.next()) {
            p.vehiclePrice = q.value(0).toDouble();
            p.actualValue = q.value(1).toDouble();
            p.fuelType1 = q.value(2).toString();
            p.fuelType2 = q.value(3).toString();
            p.distanceUnit = q.value(4).toString();
        }
    }
    if (wrote("EXPENSE")) {
        // Expenses written by other modules, by their origin code.
        p.expenses.clear();
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT MID, SUM(TOTAL) FROM EXPENSE WHERE VEHICLEID = ? "
                           "AND MID IN (1, 2, 3, 4, 5, 6, 7, 9) GROUP BY MID"),
            {vehicle});
        while (q.next())
            p.expenses.insert(q.value(0).toInt(), q.value(1).toDouble());
    }
    if (wrote("LICENCE"))
        p.licence = sumOf(connection, QStringLiteral("SELECT SUM(PRICE) FROM LICENCE WHERE VEHICLEID = ?"), {vehicle});
    if (wrote("INCOME"))
        p.income = sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM INCOME WHERE VEHICLEID = ?"), {vehicle});
    if (wrote("TIRE"))
        p.tire = sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM TIRE WHERE VEHICLEID = ?"), {vehicle});
    if (wrote("TIRES"))
        p.tires = sumOf(connection, QStringLiteral("SELECT SUM(PURPRICE) FROM TIRES WHERE VEHICLE = ?"), {vehicle});
    if (wrote("TIRETRACK"))
        p.tireTrack = sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM TIRETRACK WHERE VEHICLE = ?"), {vehicle});
    if (wrote("TRIP"))
        p.trip = sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM TRIP WHERE VEHICLEID = ?"), {vehicle});
    if (wrote("ACCIDENT"))
        p.accident = sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM ACCIDENT WHERE VEHICLEID = ?"), {vehicle});
    if (wrote("BREAKDOWN"))
        p.breakdown = sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM BREAKDOWN WHERE VEHICLEID = ?"), {vehicle});
    if (wrote("SERVICE")) {
        QString sql = QStringLiteral("SELECT SUM(PARTCOST), SUM(MATERIALCOST), SUM(LABORCOST), SUM(OTHERCOST), "
                                     "SUM(TOTALCOST) FROM SERVICE WHERE VEHICLEID = ?");
        QVariantList params{vehicle};
        const QList<int> types = boxes.serviceTypes();
        // With no chosen service types every service row counts; otherwise one placeholder per
        // type, e.g. types {2, 5} add " AND TYPE IN (?,?)" with params vehicle, 2, 5.
        if (!types.isEmpty()) {
            QStringList marks;
            for (const int type : types) {
                marks << QStringLiteral("?");
                params << type;
            }
            sql += QStringLiteral(" AND TYPE IN (%1)").arg(marks.join(QLatin1Char(',')));
        }
        QSqlQuery q = connection.exec(sql, params);
        const bool found = q.next();
        // Columns are part, material, labor, other and total cost; a missing row or NULL sums give
        // 0.
        for (int i = 0; i < 5; ++i)
            p.service[i] = found ? q.value(i).toDouble() : 0.0;
    }
    // Also rerun when VEHICLE is reread, because the vehicle's fuel types may have changed and the
    // old fuel sums would belong to the wrong types.
    if (wrote("FUEL") || wrote("VEHICLE")) {
        // Fuel cost and quantity of the vehicle's two fuel types.
        p.fuelCost1 = p.fuelCost2 = p.fuelQuantity1 = p.fuelQuantity2 = 0;
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT FUELTYPE, SUM(COST), SUM(QUANTITY) FROM FUEL WHERE VEHICLEID = ? "
                           "AND FUELTYPE IN (?, ?) GROUP BY FUELTYPE"),
            {vehicle, p.fuelType1, p.fuelType2});
        while (q.next()) {
            const QString type = q.value(0).toString();
            // Not an else: each type found is checked against both slots.
            if (type == p.fuelType1) {
                p.fuelCost1 = q.value(1).toDouble();
                p.fuelQuantity1 = q.value(2).toDouble();
            }
            if (type == p.fuelType2) {
                p.fuelCost2 = q.value(1).toDouble();
                p.fuelQuantity2 = q.value(2).toDouble();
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
    // QHash::value gives 0 for an absent code, so every cost code missing from EXPENSE adds
    // nothing.
    s.purchasePrice = p.vehiclePrice + p.expenses.value(1);
    s.leasing = p.expenses.value(2);
    s.insurance = p.expenses.value(3);
    s.t3 = p.expenses.value(4);
    s.e1 = p.expenses.value(5);
    s.t12 = p.expenses.value(6);
    s.t9 = p.expenses.value(7);
    s.t6 = p.expenses.value(9);
    s.licence = p.licence;
    // E.g. price 10000 plus code-1 expenses 500 gives a purchase price of 10500; with insurance
    // 800, licence 200 and no leasing the vehicle total is 11500.
    s.vehicleTotal = s.purchasePrice + s.leasing + s.insurance + s.licence;
    s.e2 = p.income;
    // Each subtotal adds its own table's sum to one expense code, e.g. tire 300 + tires 400 +
    // track 0 gives t2 = 700, and code-4 expenses of 100 make t1 = 800.
    s.t2 = p.tire + p.tires + p.tireTrack;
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
    s.f3 = s.f1 + s.f2;
    return s;
}
