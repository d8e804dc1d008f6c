/*
 * Builds the generated SQLite databases that the benchmarks open, and keeps them between runs in a
 * folder under the system temp directory. fleetDatabase turns a FleetSize into a SQL script, made
 * of the base fleet plus the optional parts whose counts are above zero, and into a size key.
 * cachedFile returns the file named by generator, schema hash and size key, or calls its maker
 * when that file is absent. generateFrom copies the default database, fills the ":name"
 * placeholders with numbers, runs the script and renames the result into place, so a file exists
 * under its final name only once it is complete. oneVehicleFleet, fleetCopy and fileRowsDatabase
 * build on the same cache.
 */
#include "FleetDatabase.h"

#include "data/Connection.h"
#include "data/FuelStat.h"
#include "data/FuelAverage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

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

// VEH-0001 with :heavy fill-ups and 19 vehicles with :others each; a fill-up's place in its
// vehicle's series (k of cnt) gives its day between 1995 and 2024, and the rows are stored in
// that order of time.
const char* const kOneVehicleScript = R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)
INSERT INTO PEOPLE (FULLNAME, DRIVER, EMPLOYEE, ACTIVE) SELECT 'Driver ' || i, 1, 1, 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
INSERT INTO PARTNER (NAME, PETROLSTATION, GARAGE, ACTIVE) SELECT 'Station ' || i, 1, i % 2, 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
INSERT INTO VEHICLE (IDNAME, PLATE, MAKER, MODEL, YEAR, ACTIVE, TYPE, FUELTYPE1, DISTANCEUNIT, QUANTITYUNIT1,
                     MEASURE1, PURCHASEDATE, PURCHASEODOMETER, PURCHASEPRICE, CREATEDBY, CREATEDON)
SELECT 'VEH-' || printf('%04d', i), 'ABC-' || printf('%03d', i), 'Maker ' || (i % 12), 'Model ' || (i % 40),
       2010 + i % 14, 1, 'Car', 'Petrol', 'km', 'l', 'l/100km', '1994-12-01', 10000 + i, 15000 + i * 10, 'admin',
       '1994-12-01 09:00:00.000'
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :heavy + 19 * :others),
f AS (SELECT i, CASE WHEN i <= :heavy THEN 1 ELSE 2 + (i - :heavy - 1) % 19 END AS v,
             CASE WHEN i <= :heavy THEN i - 1 ELSE (i - :heavy - 1) / 19 END AS k,
             CASE WHEN i <= :heavy THEN :heavy ELSE :others END AS cnt FROM n),
t AS (SELECT i, v, k, date('1995-01-01', '+' || (k * 10950 / cnt) || ' days') AS d FROM f ORDER BY k * 1.0 / cnt, v)
INSERT INTO FUEL (VEHICLEID, DRIVER, FUELTYPE, PRODUCT, "DATE", DEALER, ODOMETER, QUANTITY, UNITPRICE, COST,
                  "FULL", MISSED, REFERENCE, NOTE, CREATEDBY, CREATEDON, MODIFIEDBY, MODIFIEDON,
                  UPHILL, OUTOFTOWN, TRAFFICJAM, BUSINESS)
SELECT 'VEH-' || printf('%04d', v), 'Driver ' || (i % 50 + 1), 'Petrol', 'Regular', d, 'Station ' || (i % 20 + 1),
       10000 + v + k * 480.5, 35 + (i * 7 % 200) / 10.0, 1.45 + (i % 50) / 100.0,
       round((35 + (i * 7 % 200) / 10.0) * (1.45 + (i % 50) / 100.0), 2), CASE WHEN k % 9 = 8 THEN 0 ELSE 1 END,
       CASE WHEN k % 97 = 96 THEN 1 ELSE 0 END, 'R' || i, CASE WHEN i % 10 = 0 THEN 'Motorway trip' END,
       'admin', d || ' 08:15:00.000', 'admin', d || ' 08:16:30.250', i % 30, 50, i % 20, i % 2
FROM t;
INSERT INTO ODOREADING (ODOMETER, "DATE", SOURCE, CREATEDBY, CREATEDON, VEHICLEID)
SELECT ODOMETER, "DATE", 'Fuel', 'admin', CREATEDON, VEHICLEID FROM FUEL;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000),
e AS (SELECT i, (i - 1) % 20 + 1 AS v, (i - 1) / 20 AS k FROM n)
INSERT INTO EXPENSE ("DATE", VEHICLEID, ODOMETER, NAME, PAIDTO, NET, TAX, DISCOUNT, TOTAL, TYPE, CLOSED, MID,
                     CREATEDBY, CREATEDON)
SELECT date('1995-01-03', '+' || (k * 10) || ' days'), 'VEH-' || printf('%04d', v), 10000 + v + k * 900.0,
       'Expense ' || (i % 100), 'Station ' || (i % 20 + 1), 10 + i % 300, (10 + i % 300) * 0.27, 0,
       (10 + i % 300) * 1.27, 'Toll', 1, 1 + i % 9, 'admin', date('1995-01-03', '+' || (k * 10) || ' days')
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

// Accidents over the vehicles in turn (IDs 1..n), each with three expenses created from it.
const char* const kAccidentScript = R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :accidents)
INSERT INTO ACCIDENT (ID, "DATE", VEHICLEID, LOCATION, ODOMETER, COST, CLOSED, CREATEDBY, CREATEDON)
SELECT i, date('2000-01-03', '+' || ((i - 1) / :vehicles * 7) || ' days'), 'VEH-' || printf('%04d', (i - 1) % :vehicles + 1),
       'Road ' || (i % 60), 20000 + i, 300 + i % 400, 0, 'admin', '2000-01-03 10:00:00.000'
FROM n WHERE :accidents > 0;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :accidents * 3)
INSERT INTO EXPENSE ("DATE", VEHICLEID, NAME, NET, TAX, DISCOUNT, TOTAL, MID, SID, CLOSED, CREATEDBY, CREATEDON)
SELECT date('2000-01-05', '+' || ((i - 1) / 3 / :vehicles * 7) || ' days'),
       'VEH-' || printf('%04d', ((i - 1) / 3) % :vehicles + 1), 'Accident', 100 + i % 100, 0, 0, 100 + i % 100, 7,
       (i - 1) / 3 + 1, 0, 'admin', '2000-01-05 10:00:00.000'
FROM n WHERE :accidents > 0;
COMMIT;
)";

// Services of VEH-0001 alone, open ones due by date and odometer, then the part and labour
// lines of every service (the part lines' sum is the part cost for every other service), and
// one part row of a fill-up under the ID of each of VEH-0001's services.
const char* const kServiceLineScript = R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :ownservices)
INSERT INTO SERVICE (VEHICLEID, NAME, "DATE", ODOMETER, PARTCOST, LABORCOST, TOTALCOST, TYPE, CLOSED, DUEDATE,
                     DUEODOMETER, CREATEDBY, CREATEDON)
SELECT 'VEH-0001', 'Own service ' || (i % 40), date('2000-01-05', '+' || (i * 3) || ' days'), 10000 + i * 50.0,
       20 * :linesper + i % 2 * 5, 30 * :linesper, 50 * :linesper, 1 + i % 5, CASE WHEN i % 10 = 0 THEN 0 ELSE 1 END,
       date('2000-03-05', '+' || (i * 3) || ' days'), 12000 + i * 50.0, 'admin', '2015-01-05 10:00:00.000'
FROM n WHERE :ownservices > 0;
WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < :linesper)
INSERT INTO PARTUSED (SID, VEHICLEID, PARTNUMBER, NAME, QUANTITY, UNITPRICE, TOTALPRICE, FUEL, CREATEDBY, CREATEDON)
SELECT s.ID, s.VEHICLEID, 'PN-' || j, 'Part ' || j, 2, 10, 20, 0, 'admin', '2015-01-05 10:00:00.000'
FROM SERVICE s, k WHERE :linesper > 0;
WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < :linesper)
INSERT INTO LABORUSED (SID, VEHICLEID, CODE, NAME, STDHOUR, STDLABRPRICE, TOTALLABPRICE, CREATEDON)
SELECT s.ID, s.VEHICLEID, 'SI_' || j, 'Labour ' || j, 1.5, 20, 30, '2015-01-05 10:00:00.000'
FROM SERVICE s, k WHERE :linesper > 0;
INSERT INTO PARTUSED (SID, VEHICLEID, PARTNUMBER, NAME, QUANTITY, UNITPRICE, TOTALPRICE, FUEL, CREATEDBY, CREATEDON)
SELECT ID, VEHICLEID, 'FUEL', 'Fuel from stock', 40, 1.5, 60, 1, 'admin', '2015-01-05 10:00:00.000'
FROM SERVICE WHERE VEHICLEID = 'VEH-0001' AND :linesper > 0;
COMMIT;
)";

// Trips over the vehicles in turn (IDs 1..n), each with what hangs on a trip: two of its
// vehicle's fill-ups in the order made, two expenses, three stops and a tire operation.
const char* const kTripScript = R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :trips)
INSERT INTO TRIP (ID, TRIPID, NAME, DATEFROM, DATETO, VEHICLEID, DRIVER, COST, ODOMETERSTART, ODOMETEREND, DISTANCE,
                  INCOME, CLOSED, CREATEDBY, CREATEDON)
SELECT i, 'TRP_' || i, 'Trip ' || i, date('2015-01-01', '+' || ((i - 1) / :vehicles * 14) || ' days'),
       date('2015-01-02', '+' || ((i - 1) / :vehicles * 14) || ' days'), 'VEH-' || printf('%04d', (i - 1) % :vehicles + 1),
       'Driver ' || (i % 50 + 1), 250 + i % 300, 10000 + i, 10250 + i, 250, 400 + i % 200, i % 2, 'admin',
       '2015-01-01 10:00:00.000'
FROM n WHERE :trips > 0;
UPDATE FUEL SET MID = 9, SID = ((ID - 1) / :vehicles / 2) * :vehicles + (ID - 1) % :vehicles + 1
WHERE ((ID - 1) / :vehicles / 2) * :vehicles + (ID - 1) % :vehicles + 1 <= :trips;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :trips * 2)
INSERT INTO EXPENSE ("DATE", VEHICLEID, NAME, NET, TAX, DISCOUNT, TOTAL, MID, SID, CLOSED, CREATEDBY, CREATEDON)
SELECT date('2015-01-01', '+' || ((i - 1) / 2 / :vehicles * 14) || ' days'),
       'VEH-' || printf('%04d', ((i - 1) / 2) % :vehicles + 1), 'Toll', 100 + i % 100, 0, 0, 100 + i % 100, 9,
       (i - 1) / 2 + 1, 0, 'admin', '2015-01-01 10:00:00.000'
FROM n WHERE :trips > 0;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :trips * 3)
INSERT INTO TRIPSTOP (VEHICLEID, STOPID, LOCATION, ODOMETERFROM, ODOMETERTO, MID, SID, CREATEDBY, CREATEDON)
SELECT 'VEH-' || printf('%04d', ((i - 1) / 3) % :vehicles + 1), 'S' || i, 'Stop ' || (i % 3 + 1), 10000 + i, 10010 + i,
       9, (i - 1) / 3 + 1, 'admin', '2015-01-01 10:00:00.000'
FROM n WHERE :trips > 0;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :trips)
INSERT INTO TIRETRACK ("DATE", ODOMETER, VEHICLE, POSITION, COST, OPERATION, MID, SID)
SELECT date('2015-01-01', '+' || ((i - 1) / :vehicles * 14) || ' days'), 10000 + i,
       'VEH-' || printf('%04d', (i - 1) % :vehicles + 1), 1, 20, 'Inspection', 9, i
FROM n WHERE :trips > 0;
COMMIT;
)";

// Treats SQLITE_OK, SQLITE_DONE and SQLITE_ROW as success, so the result of sqlite3_step can be
// passed in as well as that of open or exec; any other code throws with the connection's current
// error text.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The CREATE statements of the default database, in a stable order.
QByteArray schemaText()
{
    // Reads the schema straight from the default database, read-only, so that computing a cache
    // key never changes the file it describes.
    sqlite3* db = nullptr;
    QByteArray text;
    // If the open or the prepare fails, text stays empty and the check below throws rather than
    // returning an empty key.
    if (sqlite3_open_v2(TROVADEX_DEFAULT_DB, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // ORDER BY type, name keeps the concatenation the same from run to run, so an unchanged
        // schema always hashes to the same key.
        if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY type, name", -1,
                               &st, nullptr) == SQLITE_OK) {
            // The statements are appended with no separator; the text is only hashed, never run,
            // so it needs none.
            while (sqlite3_step(st) == SQLITE_ROW)
                text += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    // Called whether or not the open succeeded, because sqlite3_open_v2 can hand back a handle
    // even on failure and that handle still has to be closed.
    sqlite3_close(db);
    if (text.isEmpty())
        throw std::runtime_error("cannot read the default database");
    return text;
}

// Runs script (":name" replaced by the numbers given) on a copy of the default database that
// becomes target.
void generateFrom(const QString& target, QByteArray script, const std::vector<std::pair<QByteArray, int>>& numbers,
                  bool analyse)
{
    // The work happens in target + ".tmp", so an interrupted run can never leave a half-built file
    // under the name the cache looks for.
    const QString temp = target + QStringLiteral(".tmp");
    // QFile::copy does not overwrite an existing file, so a .tmp left behind by an earlier failed
    // run has to be removed first.
    QFile::remove(temp);
    if (!QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), temp))
        throw std::runtime_error("cannot copy the default database");
    // A copy keeps the permissions of its source; owner write is added so the script can insert
    // rows even when the default database is read-only.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFile::WriteOwner);

    sqlite3* db = nullptr;
    check(sqlite3_open(temp.toUtf8().constData(), &db), db);
    // Turning journaling and syncing off makes the single bulk load faster. With foreign_keys on,
    // every generated row has to satisfy the schema's references, or the script fails.
    check(sqlite3_exec(db, "pragma journal_mode=off; pragma synchronous=off; pragma foreign_keys=1;", nullptr, nullptr, nullptr), db);
    // Plain text replacement, done in the order the pairs are given: ":vehicles" with 500 turns
    // "(i - 1) % :vehicles + 1" into "(i - 1) % 500 + 1". No placeholder name is the start of
    // another, so one replacement never cuts into a longer name. Names that the script does not
    // contain are simply ignored.
    for (const auto& [name, value] : numbers)
        script.replace(name, QByteArray::number(value));
    char* error = nullptr;
    // The whole script, BEGIN to COMMIT, runs in one call. On failure the message is copied before
    // sqlite3_free releases it, and the .tmp file stays on disk until the next run removes it.
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    // WAL is switched on only after the load, so the delivered file opens in WAL mode. ANALYZE
    // stores planner statistics so the benchmarks' queries are planned as they would be on an
    // analysed database; oneVehicleFleet passes false and skips it.
    check(sqlite3_exec(db, analyse ? "pragma journal_mode=wal; analyze;" : "pragma journal_mode=wal;", nullptr, nullptr,
                       nullptr),
          db);
    sqlite3_close(db);
    // QFile::rename fails if the destination exists, hence the remove first.
    QFile::remove(target);
    if (!QFile::rename(temp, target))
        throw std::runtime_error("cannot rename the generated database");
}

// The file of this generator and size in the benchmarks' folder: made by make() when it is not
// there yet, files of the same generator and size made from an earlier schema removed.
QString cachedFile(const QString& generator, const QString& sizeKey, const std::function<void(const QString&)>& make)
{
    // mkpath also creates the folder on the first run and does nothing once it exists;
    // fileRowsDatabase relies on it having been called.
    const QString folder = QDir::temp().filePath(QStringLiteral("trovadex-bench"));
    QDir().mkpath(folder);
    // The default database's schema is part of the key: a schema change makes a new file.
    // (Not the whole file: every build stores a freshly salted admin password in it.)
    const QString schemaKey = QString::number(qHash(schemaText()), 16);
    // The name is generator, schema key and size key joined by hyphens. For example, the fleet
    // generator with 20 vehicles, 1000 fill-ups and 500 expenses gives "fleet-v1-<schema
    // key>-20-1000-500.db3".
    const QString file = QDir(folder).filePath(QStringLiteral("%1-%2-%3.db3").arg(generator, schemaKey, sizeKey));
    // Stale files are looked for only when a build is due. The pattern matches the same generator
    // and size under any schema key, so after a schema change the old file of that size is deleted
    // before the new one is made.
    if (!QFile::exists(file)) {
        const QStringList stale =
            QDir(folder).entryList({QStringLiteral("%1-*-%2.db3").arg(generator, sizeKey)}, QDir::Files);
        for (const QString& name : stale)
            QFile::remove(QDir(folder).filePath(name));
        std::printf("  generating %s ...\n", qPrintable(file));
        // Flushed so the "generating" line shows before a build that can take a long time.
        std::fflush(stdout);
        QElapsedTimer t;
        t.start();
        make(file);
        // elapsed() is in milliseconds; it is divided by 1000 to print seconds.
        std::printf("  generated in %.1f s\n", double(t.elapsed()) / 1000.0);
    }
    return file;
}

} // namespace

QString oneVehicleFleet(int fillUps)
{
    // The cache key is just the fill-up count, for example "one-v1-<schema key>-100000.db3" for
    // 100000 fill-ups. The other 19 vehicles always get 2000 fill-ups each, so that figure is not
    // part of the key.
    return cachedFile(QStringLiteral("one-v1"), QString::number(fillUps), [&](const QString& file) {
        // The script output goes to file + ".made" (and generateFrom itself works in ".made.tmp").
        // The computed figures are written into that file before it gets the cached name, so a run
        // that stops between the two steps leaves no file that looks complete.
        const QString temp = file + QStringLiteral(".made");
        generateFrom(temp, kOneVehicleScript, {{":heavy", fillUps}, {":others", 2000}}, false);
        {
            // VEH-0001's figures as the program computes them, so that a save changes a few.
            Connection db(temp);
            // The fuel statistics come first, because their consumption method and fuel types pick
            // the settings with which FuelAverage then recomputes VEH-0001's figures.
            const FuelStatFigures stat = FuelStat::compute(db, QStringLiteral("VEH-0001"));
            FuelAverage::run(db, QStringLiteral("VEH-0001"),
                             FuelAverage::settings(stat.consumptionMethod, stat.fuelType1, stat.fuelType2));
        }
        QFile::remove(file);
        if (!QFile::rename(temp, file))
            throw std::runtime_error("cannot rename the generated database");
    });
}

QString vehicleName(int number)
{
    // Pads to four digits to match the scripts' 'VEH-' || printf('%04d', i): 7 gives "VEH-0007".
    // The width is a minimum, so 12345 gives "VEH-12345".
    return QStringLiteral("VEH-%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString fleetDatabase(const FleetSize& size)
{
    // The three counts every fleet has, for example "500-60000-200000" for 500 vehicles, 60000
    // fill-ups and 200000 expenses.
    QString sizeKey = QStringLiteral("%1-%2-%3").arg(size.vehicles).arg(size.fillUps).arg(size.expenses);
    QByteArray script(kScript);
    // Services, tires and meter readings only where a benchmark asks for them.
    if (size.services > 0 || size.tires > 0 || size.tireOperations > 0 || size.consumptions > 0) {
        sizeKey += QStringLiteral("-%1-%2-%3-%4")
                       .arg(size.services)
                       .arg(size.tires)
                       .arg(size.tireOperations)
                       .arg(size.consumptions);
        script += kExtraScript;
    }
    // Each optional part also adds a tagged piece to the key, such as "-acc300" for 300 accidents,
    // so fleets that differ only in these parts never share a file.
    if (size.accidents > 0) {
        sizeKey += QStringLiteral("-acc%1").arg(size.accidents);
        script += kAccidentScript;
    }
    if (size.ownServices > 0 || size.serviceLines > 0) {
        sizeKey += QStringLiteral("-svc%1x%2").arg(size.ownServices).arg(size.serviceLines);
        // This script is appended after the extra one. Its part and labour lines are a cross join
        // over every SERVICE row present at that point, so with :linesper = 3 each service from
        // either script gets three part lines and three labour lines.
        script += kServiceLineScript;
    }
    if (size.trips > 0) {
        sizeKey += QStringLiteral("-trp%1").arg(size.trips);
        // The trip script runs last because its UPDATE picks fill-ups by ID arithmetic over the
        // base fleet's FUEL rows. With 500 vehicles, IDs 1 and 501 both give trip 1 (VEH-0001),
        // while ID 1001 gives trip 501.
        script += kTripScript;
    }
    // Every placeholder is passed whichever parts were appended; those absent from the script are
    // left alone by the replacement.
    return cachedFile(QString::fromLatin1(kGeneratorVersion), sizeKey, [&](const QString& file) {
        generateFrom(file, script,
                     {{":vehicles", size.vehicles},
                      {":fillups", size.fillUps},
                      {":expenses", size.expenses},
                      {":services", size.services},
                      {":tireops", size.tireOperations},
                      {":tires", size.tires},
                      {":consumptions", size.consumptions},
                      {":accidents", size.accidents},
                      {":ownservices", size.ownServices},
                      {":linesper", size.serviceLines},
                      {":trips", size.trips}},
                     true);
    });
}

QString fleetCopy(const FleetSize& size, const QString& folder, const QString& name)
{
    // This can build the fleet first if it is not cached yet. The copy fails when name already
    // exists in folder, because QFile::copy does not overwrite.
    const QString fleet = fleetDatabase(size);
    const QString file = QDir(folder).filePath(name);
    if (!QFile::copy(fleet, file))
        throw std::runtime_error("cannot copy the fleet database");
    // Owner write is added so the benchmark can save into its private copy even if the cached file
    // is read-only.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
    return file;
}

namespace {

// A noisy picture saved as JPEG, enlarged until it takes about `bytes`.
QByteArray photo(int bytes)
{
    // A fixed seed makes the same requested size give the same picture bytes on every run.
    QRandomGenerator random(23);
    // The height grows by a quarter each round (256, 320, 400, 500, ...) and the width is 4/3 of
    // it, so the first round is 341 by 256.
    for (int side = 256;; side += side / 4) {
        QImage image(side * 4 / 3, side, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x + int(random.bounded(64))) % 256, (y + int(random.bounded(64))) % 256,
                               int(random.bounded(256)));
        }
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        // The first size at or above the request is returned, so the result can exceed the
        // requested bytes by up to one growth step.
        if (out.size() >= bytes)
            return out;
    }
}

void generateFileRows(const QString& target, const FileRowsSize& size)
{
    const QString temp = target + QStringLiteral(".tmp");
    QFile::remove(temp);
    // The base is the default-size fleet, so these rows sit on top of the same vehicles and
    // fill-ups the other benchmarks use.
    if (!QFile::copy(fleetDatabase(), temp))
        throw std::runtime_error("cannot copy the fleet database");
    QFile::setPermissions(temp, QFile::permissions(temp) | QFile::WriteOwner);
    sqlite3* db = nullptr;
    check(sqlite3_open(temp.toUtf8().constData(), &db), db);
    // BEGIN opens the one transaction for the documents and every picture row; it is closed by the
    // COMMIT below.
    check(sqlite3_exec(db, "pragma journal_mode=off; pragma synchronous=off; BEGIN;", nullptr, nullptr, nullptr), db);
    // Each document gets randomblob(:bytes) as its FILE and is assigned to one of 500 vehicles in
    // turn, a number written into the script itself.
    QByteArray documents = R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :documents)
INSERT INTO DOCUMENT (VEHICLEID, PEOPLEID, NAME, DOCTYPE, IDENTIFICATION, ISSUEDBY, ISSUEDON, EXPIRATION, FILE, PATH,
                      ACTIVE, NOTE, CREATEDBY, CREATEDON)
SELECT 'VEH-' || printf('%04d', (i - 1) % 500 + 1), 'Driver ' || (i % 50 + 1), 'Document ' || i, NULL, 'ID-' || i,
       'Authority ' || (i % 7), date('2020-01-01', '+' || (i % 900) || ' days'),
       date('2024-01-01', '+' || (i % 1200) || ' days'), randomblob(:bytes), '/scans/document-' || i || '.pdf',
       CASE WHEN i % 6 = 0 THEN 0 ELSE 1 END, 'Scanned copy', 'admin', '2020-01-01 10:00:00.000'
FROM n;
)";
    // The same text replacement as in generateFrom; neither name is the start of the other.
    documents.replace(":documents", QByteArray::number(size.documents));
    documents.replace(":bytes", QByteArray::number(size.fileBytes));
    check(sqlite3_exec(db, documents.constData(), nullptr, nullptr, nullptr), db);
    // One JPEG is encoded once, and every picture row stores these same bytes.
    const QByteArray jpeg = photo(size.fileBytes);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO PICTURE (VEHICLEID, NAME, PICTURE, PATH, NOTE, ACTIVE, CREATEDBY, CREATEDON) "
                             "VALUES (?, ?, ?, ?, 'Taken at delivery', 1, 'admin', '2020-01-01 10:00:00.000')",
                             -1, &st, nullptr),
          db);
    for (int i = 0; i < size.pictures; ++i) {
        // Consecutive pictures share a vehicle: with picturesPerVehicle 4, pictures 0..3 go to
        // VEH-0001 and 4..7 to VEH-0002. picturesPerVehicle must not be zero.
        const QByteArray vehicle = "VEH-" + QByteArray::number(i / size.picturesPerVehicle + 1).rightJustified(4, '0');
        const QByteArray name = "Picture " + QByteArray::number(i + 1);
        const QByteArray path = "/photos/" + name + ".jpg";
        // The texts are rebuilt on every pass, so SQLITE_TRANSIENT makes SQLite copy them.
        sqlite3_bind_text(st, 1, vehicle.constData(), int(vehicle.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        // SQLITE_STATIC avoids copying the blob for each row; jpeg outlives the statement, which
        // is finalized before jpeg goes out of scope.
        sqlite3_bind_blob(st, 3, jpeg.constData(), int(jpeg.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 4, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        // A successful insert returns SQLITE_DONE, which check accepts. The reset lets the same
        // prepared statement run again with the next bindings.
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // Commits the load, then switches to WAL and analyses, in the same order as generateFrom.
    check(sqlite3_exec(db, "COMMIT; pragma journal_mode=wal; analyze;", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    QFile::remove(target);
    if (!QFile::rename(temp, target))
        throw std::runtime_error("cannot rename the generated database");
}

} // namespace

QString fileRowsDatabase(const FileRowsSize& size)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("trovadex-bench"));
    // Called before the folder is used: through cachedFile it makes sure the folder exists, and it
    // supplies the fleet file whose name goes into this key.
    const QString fleet = fleetDatabase();
    // The key includes the fleet file's base name (its name without ".db3"), so a new schema or
    // fleet generator gives a new file here too. Unlike cachedFile, this does not remove older
    // files.
    const QString file = QDir(folder).filePath(QStringLiteral("files-v1-%1-%2-%3-%4-%5.db3")
                                                   .arg(QFileInfo(fleet).completeBaseName())
                                                   .arg(size.documents)
                                                   .arg(size.pictures)
                                                   .arg(size.fileBytes)
                                                   .arg(size.picturesPerVehicle));
    if (!QFile::exists(file)) {
        // Flushed so the "generating" line shows before the build, which writes every document and
        // picture blob.
        std::printf("  generating %s ...\n", qPrintable(file));
        std::fflush(stdout);
        QElapsedTimer t;
        t.start();
        generateFileRows(file, size);
        std::printf("  generated in %.1f s\n", double(t.elapsed()) / 1000.0);
    }
    return file;
}
