// The Main page and fuel save computations for one heavy vehicle, and the due-item scan of
// the whole fleet, each beside the plain sqlite3 reading of the same rows.
//
// The fleet database gets, in a copy of its own: one vehicle with 10,000 fill-ups and their
// readings, services with due dates and odometers, reminders, recurring tasks and tracked
// parts with stock batches.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/Connection.h"
#include "data/Odometer.h"
#include "modules/dashboard/store/DueItemScan.h"
#include "data/FuelStat.h"
#include "data/MakeFullStat.h"
#include "modules/dashboard/store/UpdateReminder.h"
#include "data/FuelAverage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace {

// Part of the generated file's name. The copy is rebuilt only when no file of that name exists, so
// a change to rulesScript is picked up only under a new value here.
const char* const kRulesVersion = "rules-v1";
// The vehicle the script gives 10,000 fill-ups; the Main page figures are computed for it.
const QString heavy = QStringLiteral("BIG-0001");

// Loaded in one transaction; ANALYZE then gives the planner statistics on the new rows. Fill-up i
// is dated i days after 1995-01-01 at odometer 10000 + 420·i; every fifth is LPG, every fourth not
// full, every 97th missed. For example, i = 20 is LPG, not full, dated 1995-01-21 at 18400, with
// 28 units costing 42. Services spread over VEH-0001 to VEH-0500, with every 20th left open, and
// their due odometer rises 1100 every 500 rows (i = 501 is VEH-0001 at 11100). Even reminders are
// dated and odd ones go by odometer.
const char* const rulesScript = R"(
BEGIN;
INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE, TYPE, FUELTYPE1, FUELTYPE2, DISTANCEUNIT, CONSUMPTION,
                     PURCHASEODOMETER, MAXSERVICECOST, ALARM1, ALARM2)
VALUES ('BIG-0001', 'BIG-001', 1, 'Car', 'Petrol', 'LPG', 'km', 2, 5000, 1000, 4, 12);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
INSERT INTO FUEL (VEHICLEID, FUELTYPE, "DATE", ODOMETER, QUANTITY, UNITPRICE, COST, "FULL", MISSED)
SELECT 'BIG-0001', CASE WHEN i % 5 = 0 THEN 'LPG' ELSE 'Petrol' END, date('1995-01-01', '+' || i || ' days'),
       10000 + i * 420.0, 28 + i % 20, 1.5, (28 + i % 20) * 1.5, CASE WHEN i % 4 = 0 THEN 0 ELSE 1 END,
       CASE WHEN i % 97 = 0 THEN 1 ELSE 0 END
FROM n;
INSERT INTO ODOREADING (ODOMETER, "DATE", SOURCE, CREATEDBY, VEHICLEID)
SELECT ODOMETER, "DATE", 'Fuel', 'admin', VEHICLEID FROM FUEL WHERE VEHICLEID = 'BIG-0001';
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO SERVICE (VEHICLEID, NAME, "DATE", TOTALCOST, TYPE, CLOSED, DUEDATE, DUEODOMETER)
SELECT 'VEH-' || printf('%04d', (i - 1) % 500 + 1), 'Service ' || i, date('2015-01-01', '+' || (i / 50) || ' days'),
       100 + i % 400, 1 + i % 4, CASE WHEN i % 20 = 0 THEN 0 ELSE 1 END,
       date('2015-01-01', '+' || (i / 30) || ' days'), 10000 + ((i - 1) / 500) * 1100.0
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO REMINDER (VEHICLEID, NAME, STARTDATE, ENDDATE, STARTODO, ENDODO, ACTIVE)
SELECT 'VEH-' || printf('%04d', (i - 1) % 500 + 1), 'Reminder ' || i,
       CASE WHEN i % 2 = 0 THEN date('2024-01-01', '+' || (i % 300) || ' days') END,
       CASE WHEN i % 2 = 0 THEN date('2024-03-01', '+' || (i % 400) || ' days') END,
       CASE WHEN i % 2 = 1 THEN 200000 + i * 10 END, CASE WHEN i % 2 = 1 THEN 230000 + i * 10 END, 1
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO MAINTENANCE (VEHICLEID, NAME, ACTIVE, NEXTDATE, NEXTODO)
SELECT 'VEH-' || printf('%04d', (i - 1) % 500 + 1), 'Task ' || i, 1, date('2024-06-01', '+' || (i % 200) || ' days'),
       200000 + i * 100.0
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
INSERT INTO PART (PARTNUMBER, NAME, INVENTORYTRACKED, ACTIVE, MINIMUMSTOCK, MAXIMUMSTOCK)
SELECT 'PN-' || i, 'Part ' || i, i % 2, CASE WHEN i % 50 = 0 THEN 0 ELSE 1 END, 5, 40 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
INSERT INTO PARTINVENTORY (PARTNUMBER, NAME, INSTOCK) SELECT 'PN-' || ((i - 1) % 2000 + 1), 'Batch ' || i, i % 7 FROM n;
COMMIT;
ANALYZE;
)";

// Builds, once, a copy of the fleet database with the rules rows added. The copy sits beside the
// fleet file under its base name plus "-rules-v1.db3"; for example, fleet.db3 gives
// fleet-rules-v1.db3.
QString rulesDatabase()
{
    const QString fleet = fleetDatabase();
    const QFileInfo info(fleet);
    const QString file =
        info.dir().filePath(info.completeBaseName() + QStringLiteral("-%1.db3").arg(QLatin1String(kRulesVersion)));
    if (QFile::exists(file))
        return file;
    // Files made from an earlier fleet database are of no more use.
    for (const QString& stale :
         info.dir().entryList({QStringLiteral("*-%1.db3").arg(QLatin1String(kRulesVersion))}, QDir::Files))
        QFile::remove(info.dir().filePath(stale));
    std::printf("  generating %s ...\n", qPrintable(file));
    std::fflush(stdout);
    // The copy is built under a .tmp name and renamed only when complete. An interrupted run
    // therefore never leaves a file that the exists check would reuse.
    const QString temp = file + QStringLiteral(".tmp");
    QFile::remove(temp);
    if (!QFile::copy(fleet, temp))
        throw std::runtime_error("cannot copy the fleet database");
    sqlite3* db = nullptr;
    if (sqlite3_open(temp.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open the copy of the fleet database");
    char* error = nullptr;
    // Journaling and syncing are off for the bulk load, and foreign keys are on so the inserted
    // rows are checked. The first call passes no error pointer, so its failure is reported through
    // sqlite3_errmsg.
    if (sqlite3_exec(db, "pragma journal_mode=off; pragma synchronous=off; pragma foreign_keys=1;", nullptr, nullptr,
                     nullptr) != SQLITE_OK ||
        sqlite3_exec(db, rulesScript, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    // WAL is set after loading and stays recorded in the file, so later connections open it in
    // that mode.
    sqlite3_exec(db, "pragma journal_mode=wal;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (!QFile::rename(temp, file))
        throw std::runtime_error("cannot rename the generated database");
    return file;
}

} // namespace

TROVADEX_BENCH(MainPageFigures)
{
    const QString file = rulesDatabase();
    Connection db(file);
    const int fills = db.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt();
    const int own = db.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE VEHICLEID = ?"), {heavy}).toInt();
    std::printf("  vehicle %s: %d of %d fill-ups\n", qPrintable(heavy), own, fills);

    FuelStatFigures stat;
    // FuelStat must run first, because its odometer, consumption method and fuel types feed
    // CalcOdo and the FuelAverage settings.
    const Timing fuelStat = timed([&] { stat = FuelStat::compute(db, heavy); });
    const Timing calcOdo = timed([&] { Odometer::CalcOdo(db, heavy, stat.odometer); });
    const FuelAverageSettings settings = FuelAverage::settings(stat.consumptionMethod, stat.fuelType1, stat.fuelType2);
    // The first run brings every computed column up to date; a save then changes a few rows.
    {
        Transaction tx(db);
        FuelAverage::run(db, heavy, settings);
        tx.commit();
    }
    // After the run above nothing is stale, so this timing covers a full walk that changes no
    // figures.
    const Timing average = timed([&] {
        Transaction tx(db);
        FuelAverage::run(db, heavy, settings);
        tx.commit();
    });
    // With the script's odometers, offset 5000 is fill-up 5001 at 10000 + 5001·420 = 2110420, and
    // the maximum is 4210000. A span of one odometer reruns from that fill-up onward.
    const double middle = db.scalar(QStringLiteral("SELECT ODOMETER FROM FUEL WHERE VEHICLEID = ? ORDER BY ODOMETER "
                                                   "LIMIT 1 OFFSET 5000"), {heavy}).toDouble();
    const double last = db.scalar(QStringLiteral("SELECT MAX(ODOMETER) FROM FUEL WHERE VEHICLEID = ?"), {heavy}).toDouble();
    const Timing fromMiddle = timed([&] {
        Transaction tx(db);
        FuelAverage::runFrom(db, heavy, settings, FuelAverage::Span{middle, middle});
        tx.commit();
    });
    const Timing fromEnd = timed([&] {
        Transaction tx(db);
        FuelAverage::runFrom(db, heavy, settings, FuelAverage::Span{last, last});
        tx.commit();
    });
    int written = 0;
    FuelAverageSettings other = settings;
    // Changing method makes every row's figures differ from the stored ones. written keeps the row
    // count of the last measured run for the label.
    other.method = 1;
    const Timing rewrite = timed([&] {
        Transaction tx(db); // rolled back: every run rewrites all rows
        written = FuelAverage::run(db, heavy, other).rowsWritten;
    });
    const Timing fullStat = timed([&] { MakeFullStat::sums(db, heavy, CostBoxes()); });

    // The vehicle id is pasted into the text because the floor takes only statement text. The read
    // is ordered by ODOMETER, DATE, ID.
    const QString where = QStringLiteral(" WHERE VEHICLEID = '%1'").arg(heavy);
    const QString fillUps = QStringLiteral("SELECT ID, FUELTYPE, ODOMETER, \"DATE\", QUANTITY, \"FULL\", MISSED, MILEAGE, "
                                           "CONSUMPTION, DISTANCEPERUNIT FROM FUEL") +
        where + QStringLiteral(" ORDER BY ODOMETER, \"DATE\", ID");
    const Timing floor = rawReadSeconds(file, fillUps);
    printTiming(QStringLiteral("FuelStat (target < 50)"), fuelStat);
    printTiming(QStringLiteral("CalcOdo (target < 50)"), calcOdo);
    printTiming(QStringLiteral("C loop reading the vehicle's fill-ups in odometer order"), floor);
    printTiming(QStringLiteral("FuelAverage over every fill-up, figures up to date"), average, &floor);
    printTiming(QStringLiteral("FuelAverage from the middle (5,000 of %1 fill-ups)").arg(own), fromMiddle, &floor);
    printTiming(QStringLiteral("FuelAverage from the last fill-up"), fromEnd, &floor);
    printTiming(QStringLiteral("FuelAverage, all %1 rows rewritten").arg(written), rewrite, &floor);
    printTiming(QStringLiteral("MakeFullStat sums"), fullStat);
}

TROVADEX_BENCH(DueItemScanFleet)
{
    const QString file = rulesDatabase();
    Connection db(file);
    // A fixed today makes the due items the same on any day the bench runs; the script's reminders
    // and tasks are dated around 2024.
    const QDate today(2025, 1, 1);
    DueScanSettings settings;
    settings.today = today;
    settings.currentVehicle = heavy;
    settings.serviceTotal = 5000;
    std::size_t found = 0;
    const Timing scan = timed([&] { found = DueItemScan::run(db, settings).size(); });
    const Timing update = timed([&] {
        Transaction tx(db); // rolled back, so that every run has the same work
        UpdateReminder::run(db, today);
    });
    std::printf("  %d vehicles, %d services, %d reminders, %d readings; %zu due items\n",
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE")).toInt(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM SERVICE")).toInt(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM REMINDER")).toInt(),
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM ODOREADING")).toInt(), found);
    // Every scripted service has both a due date and a due odometer, so of its 100,000 rows this
    // floor reads the 5,000 open ones, those with i a multiple of 20.
    const QString services = QStringLiteral("SELECT ID, VEHICLEID, NAME, DUEDATE, DUEODOMETER FROM SERVICE "
                                            "WHERE CLOSED = 0 AND (DUEDATE IS NOT NULL OR DUEODOMETER IS NOT NULL)");
    const Timing floor = rawReadSeconds(file, services);
    printTiming(QStringLiteral("C loop reading the open services with a due date or odometer"), floor);
    printTiming(QStringLiteral("due-item scan (target < 25)"), scan, &floor);
    printTiming(QStringLiteral("UpdateReminder of every reminder"), update);
}
