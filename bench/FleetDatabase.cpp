#include "FleetDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace {

// Bump when the generated rows change, so that an old cached file is not reused.
const char* const kGeneratorVersion = "fleet-v1";

// Rows made by SQL itself: numbers 1..n from a recursive CTE turned into plausible records.
const char* const kScript = R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)
INSERT INTO PEOPLE (FULLNAME, DRIVER, EMPLOYEE, ACTIVE) SELECT 'Driver ' || i, 1, 1, 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
INSERT INTO PARTNER (NAME, PETROLSTATION, GARAGE, ACTIVE) SELECT 'Station ' || i, 1, i % 2, 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :vehicles)
INSERT INTO VEHICLE (IDNAME, PLATE, MAKER, MODEL, YEAR, ACTIVE, TYPE, FUELTYPE1, DISTANCEUNIT, QUANTITYUNIT1,
                     MEASURE1, PURCHASEDATE, PURCHASEODOMETER, PURCHASEPRICE, CREATEDBY, CREATEDON)
SELECT 'VEH-' || printf('%04d', i), 'ABC-' || printf('%03d', i), 'Maker ' || (i % 12), 'Model ' || (i % 40),
       2010 + i % 14, CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END, 'Car', CASE i % 3 WHEN 0 THEN 'Diesel' ELSE 'Petrol' END,
       'km', 'l', 'l/100km', '2014-12-01', 10000 + i, 15000 + i * 10, 'admin', '2014-12-01 09:00:00.000'
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :fillups),
f AS (SELECT i, (i - 1) % :vehicles + 1 AS v, (i - 1) / :vehicles AS k FROM n)
INSERT INTO FUEL (VEHICLEID, DRIVER, FUELTYPE, PRODUCT, "DATE", DEALER, ODOMETER, MILEAGE, QUANTITY, UNITPRICE, COST,
                  "FULL", CONSUMPTION, REFERENCE, NOTE, CREATEDBY, CREATEDON, MODIFIEDBY, MODIFIEDON, DISTANCEPERUNIT,
                  UPHILL, OUTOFTOWN, TRAFFICJAM, BUSINESS, MID)
SELECT 'VEH-' || printf('%04d', v), 'Driver ' || (i % 50 + 1), CASE v % 3 WHEN 0 THEN 'Diesel' ELSE 'Petrol' END,
       'Regular', date('2015-01-01', '+' || (k * 7 + v % 7) || ' days'), 'Station ' || (i % 20 + 1),
       10000 + v + k * 550.5, 550.5, 35 + (i * 7 % 200) / 10.0, 1.45 + (i % 50) / 100.0,
       round((35 + (i * 7 % 200) / 10.0) * (1.45 + (i % 50) / 100.0), 2), CASE WHEN i % 9 = 0 THEN 0 ELSE 1 END,
       round((35 + (i * 7 % 200) / 10.0) / 5.505, 2), 'R' || i, CASE WHEN i % 10 = 0 THEN 'Motorway trip' END,
       'admin', date('2015-01-01', '+' || (k * 7 + v % 7) || ' days') || ' 08:15:00.000',
       'admin', date('2015-01-01', '+' || (k * 7 + v % 7) || ' days') || ' 08:16:30.250',
       round(550.5 / (35 + (i * 7 % 200) / 10.0), 2), i % 30, 50, i % 20, i % 2, NULL
FROM f;
INSERT INTO ODOREADING (ODOMETER, "DATE", SOURCE, CREATEDBY, CREATEDON, VEHICLEID)
SELECT ODOMETER, "DATE", 'Fuel', 'admin', CREATEDON, VEHICLEID FROM FUEL;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :expenses),
e AS (SELECT i, (i - 1) % :vehicles + 1 AS v, (i - 1) / :vehicles AS k FROM n)
INSERT INTO EXPENSE ("DATE", VEHICLEID, ODOMETER, NAME, PAIDTO, DRIVER, NET, TAX, DISCOUNT, TOTAL, TYPE, REFERENCE,
                     NOTE, CLOSED, MID, SOURCE, CREATEDBY, CREATEDON, MODIFIEDBY, MODIFIEDON)
SELECT date('2015-01-03', '+' || (k * 7 + v % 5) || ' days'), 'VEH-' || printf('%04d', v), 10000 + v + k * 550.5,
       'Expense ' || (i % 100), 'Station ' || (i % 20 + 1), 'Driver ' || (i % 50 + 1), 10 + i % 300, (10 + i % 300) * 0.27,
       0, (10 + i % 300) * 1.27, CASE i % 6 WHEN 0 THEN 'Insurance' WHEN 1 THEN 'Vehicle tax' WHEN 2 THEN 'Parking'
       WHEN 3 THEN 'Toll' WHEN 4 THEN 'Car wash' ELSE 'Repair' END, 'E' || i,
       CASE WHEN i % 8 = 0 THEN 'Paid by card' END, i % 2, 5, 'expense', 'admin',
       date('2015-01-03', '+' || (k * 7 + v % 5) || ' days') || ' 12:00:00.000', 'admin',
       date('2015-01-03', '+' || (k * 7 + v % 5) || ' days') || ' 12:00:00.000'
FROM e;
COMMIT;
)";

// The rows beside the fill-ups and expenses that only some benchmarks ask for: services,
// tires with their operations, and the readings of the consumption type "Electricity meter".
const char* const kExtraScript = R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :services)
INSERT INTO SERVICE (VEHICLEID, NAME, "DATE", TOTALCOST, TYPE, CLOSED, CREATEDBY, CREATEDON)
SELECT 'VEH-' || printf('%04d', (i - 1) % :vehicles + 1), 'Service ' || (i % 40),
       date('2015-01-05', '+' || ((i - 1) / :vehicles * 9) || ' days'), 100 + i % 900, 1 + i % 4, 1, 'admin',
       '2015-01-05 10:00:00.000'
FROM n WHERE :services > 0;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :tires)
INSERT INTO TIRES (TIREID, VEHICLE, PURDATE, PURPRICE, PURODO, CREATEDBY, CREATEDON)
SELECT 'TIRE-' || i, 'VEH-' || printf('%04d', (i - 1) % :vehicles + 1),
       date('2015-01-02', '+' || ((i - 1) / :vehicles * 11) || ' days'), 80 + i % 120, 10000 + i, 'admin',
       '2015-01-02 10:00:00.000'
FROM n WHERE :tires > 0;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :tireops)
INSERT INTO TIRETRACK (TIREID, VEHICLE, "DATE", COST, OPERATION, ROTATE, CREATEDBY, CREATEDON)
SELECT 'TIRE-' || ((i - 1) % :tires + 1), 'VEH-' || printf('%04d', ((i - 1) % :tires) % :vehicles + 1),
       date('2015-02-01', '+' || ((i - 1) / :tires * 13) || ' days'), 20 + i % 50, 'Rotate', 1, 'admin',
       '2015-02-01 10:00:00.000'
FROM n WHERE :tireops > 0 AND :tires > 0;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :consumptions)
INSERT INTO CONSUMPTIONS (TYPE, "DATE", VALUE, UNITPRICE, CREATEDBY, CREATEDON)
SELECT 'Electricity meter', date('1995-01-01', '+' || i || ' days'), 1000 + i * 12.5 + i % 7, 0.25, 'admin',
       '1995-01-01 10:00:00.000'
FROM n WHERE :consumptions > 0;
COMMIT;
)";

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void generate(const QString& target, const FleetSize& size)
{
    const QString temp = target + QStringLiteral(".tmp");
    QFile::remove(temp);
    if (!QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), temp))
        throw std::runtime_error("cannot copy the default database");
    QFile::setPermissions(temp, QFile::permissions(temp) | QFile::WriteOwner);

    sqlite3* db = nullptr;
    check(sqlite3_open(temp.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "pragma journal_mode=off; pragma synchronous=off; pragma foreign_keys=1;", nullptr, nullptr, nullptr), db);
    QByteArray script(kScript);
    script.replace(":vehicles", QByteArray::number(size.vehicles));
    script.replace(":fillups", QByteArray::number(size.fillUps));
    script.replace(":expenses", QByteArray::number(size.expenses));
    if (size.services > 0 || size.tires > 0 || size.tireOperations > 0 || size.consumptions > 0) {
        QByteArray extra(kExtraScript);
        extra.replace(":vehicles", QByteArray::number(size.vehicles));
        extra.replace(":services", QByteArray::number(size.services));
        extra.replace(":tireops", QByteArray::number(size.tireOperations));
        extra.replace(":tires", QByteArray::number(size.tires));
        extra.replace(":consumptions", QByteArray::number(size.consumptions));
        script += extra;
    }
    char* error = nullptr;
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    check(sqlite3_exec(db, "pragma journal_mode=wal; analyze;", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    QFile::remove(target);
    if (!QFile::rename(temp, target))
        throw std::runtime_error("cannot rename the generated database");
}

// The CREATE statements of the default database, in a stable order.
QByteArray schemaText()
{
    sqlite3* db = nullptr;
    QByteArray text;
    if (sqlite3_open_v2(TROVADEX_DEFAULT_DB, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type, name", -1,
                               &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                text += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    if (text.isEmpty())
        throw std::runtime_error("cannot read the default database");
    return text;
}

} // namespace

QString fleetDatabase(const FleetSize& size)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("trovadex-bench"));
    QDir().mkpath(folder);
    // The default database's schema is part of the key: a schema change makes a new file.
    // (Not the whole file: every build stores a freshly salted admin password in it.)
    const QString schemaKey = QString::number(qHash(schemaText()), 16);
    QString sizeKey = QStringLiteral("%1-%2-%3").arg(size.vehicles).arg(size.fillUps).arg(size.expenses);
    if (size.services > 0 || size.tires > 0 || size.tireOperations > 0 || size.consumptions > 0)
        sizeKey += QStringLiteral("-%1-%2-%3-%4")
                       .arg(size.services)
                       .arg(size.tires)
                       .arg(size.tireOperations)
                       .arg(size.consumptions);
    const QString file = QDir(folder).filePath(
        QStringLiteral("%1-%2-%3.db3").arg(QString::fromLatin1(kGeneratorVersion), schemaKey, sizeKey));
    if (!QFile::exists(file)) {
        // Files of this size made from an earlier schema are of no more use.
        const QStringList stale = QDir(folder).entryList(
            {QStringLiteral("%1-*-%2.db3").arg(QString::fromLatin1(kGeneratorVersion), sizeKey)}, QDir::Files);
        for (const QString& name : stale)
            QFile::remove(QDir(folder).filePath(name));
        std::printf("  generating %s ...\n", qPrintable(file));
        std::fflush(stdout);
        QElapsedTimer t;
        t.start();
        generate(file, size);
        std::printf("  generated in %.1f s\n", double(t.elapsed()) / 1000.0);
    }
    return file;
}
