// A row click on the Trip page over the large fleet with 20,000 trips: the trip's fill-ups,
// expenses, stops and tire operations read for the four lists, the cost check's sum, the mark
// and the buttons, beside the sqlite3 shell running the four lists' reads and the sum alone.
#include "Bench.h"
#include "FleetDatabase.h"
#include "PageBench.h"

#include "data/DataModule.h"
#include "modules/trips/TripPage.h"
#include "shell/Session.h"

#include <QLineEdit>

#include <cstdio>
#include <stdexcept>
#include <vector>

TROVADEX_BENCH(TripRowClick)
{
    FleetSize size;
    size.trips = 20000;
    const QString file = fleetDatabase(size);
    const QString vehicle = QStringLiteral("VEH-0001");
    BenchSession session(vehicle);
    DataModule dm;
    // As in the program, the page is built before the database opens.
    TripPage page(dm);
    openOnVehicle(page, dm, file, vehicle);
    Dataset& ds = page.dataset();
    const int rows = ds.rowCount();
    if (rows < 2)
        throw std::runtime_error("the page shows no trips");
    std::printf("  %s: %d of %d trips, %d fill-ups, %d expenses\n", qPrintable(vehicle), rows,
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM TRIP")).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM EXPENSE")).toInt());

    const std::vector<double> clicks = rowClickSeconds(page);
    const auto* sum = page.findChild<QLineEdit*>(QStringLiteral("totalcost1"));
    if (!sum || sum->text().isEmpty() || page.costList()->dataset().rowCount() != 2
        || page.fuelList()->dataset().rowCount() != 2 || page.stopList()->dataset().rowCount() != 3
        || page.tireList()->dataset().rowCount() != 1)
        throw std::runtime_error("a trip's lists do not show its two fill-ups, two expenses, three stops and tire operation");

    const qint64 id = ds.id(ds.currentRow());
    const QString where = QStringLiteral("MID = 9 AND SID = %1").arg(id);
    const QString sql =
        QStringLiteral("SELECT * FROM FUEL WHERE %1 AND VEHICLEID = '%2'; SELECT * FROM EXPENSE WHERE %1 AND VEHICLEID = '%2'; "
                       "SELECT * FROM TRIPSTOP WHERE %1 AND VEHICLEID = '%2'; SELECT * FROM TIRETRACK WHERE %1 AND "
                       "VEHICLE = '%2'; SELECT SUM(TOTAL) FROM EXPENSE WHERE %1 AND VEHICLEID = '%2';")
            .arg(where, vehicle);
    const Timing cli = sqliteCliSeconds(file, sql);
    printTiming(QStringLiteral("sqlite3 running one trip's four lists and sum > /dev/null"), cli);
    printTiming(QStringLiteral("Trip page: a row click (target < 20)"), timingOf(clicks), nullptr, &cli);
}
