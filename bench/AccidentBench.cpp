// A row click on the Accident page over a fleet with 20,000 accidents and three expenses each:
// the cost check's sum, the accident's expenses read for the cost list, the mark and the
// buttons, beside the sqlite3 shell running the sum alone.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/DataModule.h"
#include "modules/accidents/AccidentPage.h"
#include "shell/Session.h"

#include <QLineEdit>

#include <cstdio>
#include <stdexcept>
#include <vector>

TROVADEX_BENCH(AccidentRowClick)
{
    FleetSize size;
    size.accidents = 20000;
    const QString file = fleetDatabase(size);
    const QString vehicle = QStringLiteral("VEH-0001");
    BenchSession session(vehicle);
    DataModule dm;
    // As in the program, the page is built before the database opens.
    AccidentPage page(dm);
    openRecordPage(dm, file, vehicle, page, page);
    Dataset& ds = page.dataset();
    const int rows = ds.rowCount();
    if (rows < 2)
        throw std::runtime_error("the page shows no accidents");
    std::printf("  %s: %d of %d accidents, %d expenses\n", qPrintable(vehicle), rows,
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM ACCIDENT")).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM EXPENSE")).toInt());

    const std::vector<double> clicks = rowClickSeconds(page, ds);
    const auto* sum = page.findChild<QLineEdit*>(QStringLiteral("lblaccidentsum"));
    if (!sum || sum->text().isEmpty() || page.costList()->dataset().rowCount() != 3)
        throw std::runtime_error("the cost check shows no sum or not the accident's three expenses");

    const qint64 id = ds.id(ds.currentRow());
    const QString sql =
        QStringLiteral("SELECT SUM(TOTAL) FROM EXPENSE WHERE MID = 7 AND SID = %1 AND VEHICLEID = '%2'").arg(id).arg(vehicle);
    const Timing cli = sqliteCliSeconds(file, sql);
    printTiming(QStringLiteral("sqlite3 running one accident's sum > /dev/null"), cli);
    printTiming(QStringLiteral("Accident page: a row click (target < 20)"), timingOf(clicks), nullptr, &cli);
}
