// A row click on the Service page for a vehicle with 2,000 services, two part and two labour
// lines each, in the large fleet: the part and labour sums, both line lists read, the marks,
// the buttons and the pickers, beside the sqlite3 shell running the two sums alone.
#include "Bench.h"
#include "FleetDatabase.h"
#include "PageBench.h"

#include "data/DataModule.h"
#include "modules/service/ServicePage.h"
#include "shell/Session.h"

#include <QLineEdit>

#include <cstdio>
#include <stdexcept>
#include <vector>

TROVADEX_BENCH(ServiceRowClick)
{
    FleetSize size;
    size.services = 50000;
    size.ownServices = 2000;
    size.serviceLines = 2;
    const QString file = fleetDatabase(size);
    const QString vehicle = QStringLiteral("VEH-0001");
    BenchSession session(vehicle);
    DataModule dm;
    // As in the program, the page is built before the database opens.
    ServicePage page(dm);
    openOnVehicle(page, dm, file, vehicle);
    Dataset& ds = page.dataset();
    const int rows = ds.rowCount();
    if (rows < 2000)
        throw std::runtime_error("the page shows fewer services than the vehicle has");
    std::printf("  %s: %d of %d services, %d part lines, %d labour lines\n", qPrintable(vehicle), rows,
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM SERVICE")).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM PARTUSED")).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM LABORUSED")).toInt());

    const std::vector<double> clicks = rowClickSeconds(page);
    const auto* parts = page.findChild<QLineEdit*>(QStringLiteral("totalcost4"));
    const auto* labour = page.findChild<QLineEdit*>(QStringLiteral("totalcost6"));
    if (!parts || !labour || parts->text() != QLatin1String("40") || labour->text() != QLatin1String("60")
        || page.partLines()->dataset().rowCount() != 2 || page.labourLines()->dataset().rowCount() != 2)
        throw std::runtime_error("the row click shows not the service's two part and two labour lines");

    const qint64 id = ds.id(ds.currentRow());
    const QString sql = QStringLiteral("SELECT SUM(TOTALPRICE) FROM PARTUSED WHERE SID = %1 AND VEHICLEID = '%2' AND "
                                       "FUEL = 0; SELECT SUM(TOTALLABPRICE) FROM LABORUSED WHERE SID = %1 AND "
                                       "VEHICLEID = '%2'")
                            .arg(id)
                            .arg(vehicle);
    const Timing cli = sqliteCliSeconds(file, sql);
    printTiming(QStringLiteral("sqlite3 running one service's two sums > /dev/null"), cli);
    printTiming(QStringLiteral("Service page: a row click (target < 20)"), timingOf(clicks), nullptr, &cli);
}
