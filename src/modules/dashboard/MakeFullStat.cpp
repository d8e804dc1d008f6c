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
    static const QSet<QString> read{
        QStringLiteral("VEHICLE"), QStringLiteral("EXPENSE"), QStringLiteral("LICENCE"),  QStringLiteral("INCOME"),
        QStringLiteral("TIRE"),    QStringLiteral("TIRES"),   QStringLiteral("TIRETRACK"), QStringLiteral("TRIP"),
        QStringLiteral("ACCIDENT"), QStringLiteral("BREAKDOWN"), QStringLiteral("SERVICE"), QStringLiteral("FUEL")};
    return read;
}

CostSums MakeFullStat::sums(const Connection& connection, const QString& vehicle, const CostBoxes& boxes)
{
    CostSums s;
    {
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT PURCHASEPRICE, ACTUALVALUE, FUELTYPE1, FUELTYPE2, DISTANCEUNIT "
                           "FROM VEHICLE WHERE IDNAME = ?"),
            {vehicle});
        if (q.next()) {
            s.purchasePrice = q.value(0).toDouble();
            s.actualValue = q.value(1).toDouble();
            s.fuelType1 = q.value(2).toString();
            s.fuelType2 = q.value(3).toString();
            s.distanceUnit = q.value(4).toString();
        }
    }
    {
        // Expenses written by other modules, by their origin code.
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT MID, SUM(TOTAL) FROM EXPENSE WHERE VEHICLEID = ? "
                           "AND MID IN (1, 2, 3, 4, 5, 6, 7, 9) GROUP BY MID"),
            {vehicle});
        while (q.next()) {
            const double sum = q.value(1).toDouble();
            switch (q.value(0).toInt()) {
            case 1: s.purchasePrice += sum; break;
            case 2: s.leasing = sum; break;
            case 3: s.insurance = sum; break;
            case 4: s.t3 = sum; break;
            case 5: s.e1 = sum; break;
            case 6: s.t12 = sum; break;
            case 7: s.t9 = sum; break;
            case 9: s.t6 = sum; break;
            default: break;
            }
        }
    }
    s.licence = sumOf(connection, QStringLiteral("SELECT SUM(PRICE) FROM LICENCE WHERE VEHICLEID = ?"), {vehicle});
    s.vehicleTotal = s.purchasePrice + s.leasing + s.insurance + s.licence;
    s.e2 = sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM INCOME WHERE VEHICLEID = ?"), {vehicle});

    s.t2 = sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM TIRE WHERE VEHICLEID = ?"), {vehicle}) +
           sumOf(connection, QStringLiteral("SELECT SUM(PURPRICE) FROM TIRES WHERE VEHICLE = ?"), {vehicle}) +
           sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM TIRETRACK WHERE VEHICLE = ?"), {vehicle});
    s.t1 = s.t2 + s.t3;
    s.t5 = sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM TRIP WHERE VEHICLEID = ?"), {vehicle});
    s.t4 = s.t5 + s.t6;
    s.t8 = sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM ACCIDENT WHERE VEHICLEID = ?"), {vehicle});
    s.t7 = s.t8 + s.t9;
    s.t11 = sumOf(connection, QStringLiteral("SELECT SUM(COST) FROM BREAKDOWN WHERE VEHICLEID = ?"), {vehicle});
    s.t10 = s.t11 + s.t12;

    {
        QString sql = QStringLiteral("SELECT SUM(PARTCOST), SUM(MATERIALCOST), SUM(LABORCOST), SUM(OTHERCOST), "
                                     "SUM(TOTALCOST) FROM SERVICE WHERE VEHICLEID = ?");
        QVariantList params{vehicle};
        const QList<int> types = boxes.serviceTypes();
        if (!types.isEmpty()) {
            QStringList marks;
            for (const int type : types) {
                marks << QStringLiteral("?");
                params << type;
            }
            sql += QStringLiteral(" AND TYPE IN (%1)").arg(marks.join(QLatin1Char(',')));
        }
        QSqlQuery q = connection.exec(sql, params);
        if (q.next()) {
            s.s1 = q.value(0).toDouble();
            s.s2 = q.value(1).toDouble();
            s.s3 = q.value(2).toDouble();
            s.s4 = q.value(3).toDouble();
            s.s5 = q.value(4).toDouble();
        }
    }
    {
        // Fuel cost and quantity of the vehicle's two fuel types.
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT FUELTYPE, SUM(COST), SUM(QUANTITY) FROM FUEL WHERE VEHICLEID = ? "
                           "AND FUELTYPE IN (?, ?) GROUP BY FUELTYPE"),
            {vehicle, s.fuelType1, s.fuelType2});
        while (q.next()) {
            const QString type = q.value(0).toString();
            if (type == s.fuelType1) {
                s.f1 = q.value(1).toDouble();
                s.fuelQuantity1 = q.value(2).toDouble();
            }
            if (type == s.fuelType2) {
                s.f2 = q.value(1).toDouble();
                s.fuelQuantity2 = q.value(2).toDouble();
            }
        }
    }
    s.f3 = s.f1 + s.f2;
    return s;
}
