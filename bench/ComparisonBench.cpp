// The Comparison page's Refresh Data over the generated fleet's active vehicles, beside the
// sqlite3 shell running the same grouped sums (every cost table grouped by vehicle).
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/DataModule.h"
#include "modules/comparison/store/VehicleComparison.h"
#include "modules/comparison/ComparisonPage.h"

#include <QTableWidget>

#include <cstdio>
#include <stdexcept>

TROVADEX_BENCH(ComparisonRefresh)
{
    const QString file = fleetDatabase();
    BenchSession session(QStringLiteral("VEH-0001"));
    DataModule dm;
    ComparisonPage page(dm);
    page.resize(1000, 760);
    dm.open(file);
    dm.openDatasets();
    // This count is the reference for the table check below.
    const int active = dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE WHERE ACTIVE = 1")).toInt();
    const Timing sums = timed([&] { VehicleComparison::read(dm.connection(), CostBoxes()); });
    const Timing refresh = timed([&] { page.btnRefreshComparisonClick(); });
    // After the refresh the table must have active + 1 columns; 40 active vehicles need 41. Any
    // other count fails the case rather than printing a timing of an incomplete refresh.
    if (page.table()->columnCount() != active + 1)
        throw std::runtime_error("the table has not one column per active vehicle");

    // The statements of the refresh with the default boxes (every service type), as text.
    const QString grouped = QStringLiteral(
        "SELECT IDNAME, ACTIVE FROM VEHICLE ORDER BY ID;"
        "SELECT IDNAME, PURCHASEPRICE, ACTUALVALUE, FUELTYPE1, FUELTYPE2, DISTANCEUNIT FROM VEHICLE;"
        "SELECT VEHICLEID, MID, SUM(TOTAL) FROM EXPENSE WHERE MID IN (1, 2, 3, 4, 5, 6, 7, 9) GROUP BY VEHICLEID, MID;"
        "SELECT VEHICLEID, SUM(PRICE) FROM LICENCE GROUP BY VEHICLEID;"
        "SELECT VEHICLEID, SUM(COST) FROM INCOME GROUP BY VEHICLEID;"
        "SELECT VEHICLEID, SUM(COST) FROM TIRE GROUP BY VEHICLEID;"
        "SELECT VEHICLE, SUM(PURPRICE) FROM TIRES GROUP BY VEHICLE;"
        "SELECT VEHICLE, SUM(COST) FROM TIRETRACK GROUP BY VEHICLE;"
        "SELECT VEHICLEID, SUM(COST) FROM TRIP GROUP BY VEHICLEID;"
        "SELECT VEHICLEID, SUM(COST) FROM ACCIDENT GROUP BY VEHICLEID;"
        "SELECT VEHICLEID, SUM(COST) FROM BREAKDOWN GROUP BY VEHICLEID;"
        "SELECT VEHICLEID, SUM(PARTCOST), SUM(MATERIALCOST), SUM(LABORCOST), SUM(OTHERCOST), SUM(TOTALCOST) "
        "FROM SERVICE GROUP BY VEHICLEID;"
        "SELECT VEHICLEID, FUELTYPE, SUM(COST), SUM(QUANTITY) FROM FUEL GROUP BY VEHICLEID, FUELTYPE;"
        "SELECT VEHICLEID, MAX(ODOMETER) - MIN(ODOMETER) FROM FUEL GROUP BY VEHICLEID;");
    // One shell run takes every statement joined by semicolons, so each run opens the file once.
    // Its median is the base of the ratio for both program figures below.
    const Timing cli = sqliteCliSeconds(file, grouped);
    // These counts come after every timed run, so their queries are part of no timing.
    std::printf("  %d active vehicles, %d fill-ups, %d expenses, %d services\n", active,
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM EXPENSE")).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM SERVICE")).toInt());
    printTiming(QStringLiteral("sqlite3 shell, the same grouped sums"), cli);
    printTiming(QStringLiteral("comparison sums of every active vehicle (target within 3x)"), sums, nullptr, &cli);
    printTiming(QStringLiteral("comparison Refresh Data, table filled"), refresh, nullptr, &cli);
}
