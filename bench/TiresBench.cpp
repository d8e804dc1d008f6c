// The Tires page over a fleet with 20,000 tires and 200,000 history rows: opening it (every
// tire of the inventory, the vehicle's wheel configuration and mounted tires), a row click on
// the inventory (the tire's history read), and a mount followed by a dismount from the page,
// beside the sqlite3 shell reading the same rows.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/DataModule.h"
#include "modules/tires/TireOperationsPanel.h"
#include "modules/tires/TiresPage.h"
#include "pages/record/RecordGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <vector>

TROVADEX_BENCH(TiresInventoryAndOperations)
{
    FleetSize size;
    // Ten history rows per tire on average; the row-click check below expects exactly 200000 /
    // 20000 = 10 for the clicked tire.
    size.tires = 20000;
    size.tireOperations = 200000;
    QTemporaryDir dir;
    // A copy in a temporary directory takes the mount and dismount writes.
    const QString file = fleetCopy(size, dir.path(), QStringLiteral("tires-bench.db3"));
    const QString vehicle = QStringLiteral("VEH-0001");
    BenchSession session(vehicle);
    DataModule dm;
    TiresPage page(dm);
    page.resize(1000, 760);
    dm.open(file);
    dm.openDatasets();
    // Filtering, the row click, prepare, showing and event processing are measured together, so
    // layout and painting count toward the opening time.
    const Timing open = timed(
        [&] {
            page.filterByVehicle(vehicle);
            page.rowClick();
            page.prepare();
            page.show();
            QApplication::processEvents();
        },
        1);
    Dataset& ds = page.dataset();
    const int rows = ds.rowCount();
    // The inventory must list all 20,000 tires, not only the vehicle's.
    if (rows != size.tires)
        throw std::runtime_error("the inventory does not list every tire");
    std::printf("  %d tires, %d history rows\n", rows,
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM TIRETRACK")).toInt());
    const Timing cliAll = sqliteCliSeconds(file, QStringLiteral("SELECT * FROM TIRES"));
    printTiming(QStringLiteral("sqlite3 reading every tire > /dev/null"), cliAll);
    printTiming(QStringLiteral("Tires page: opening"), open, nullptr, &cliAll);

    std::vector<double> clicks;
    // The loop runs 4·kRuns + 1 clicks and skips the first. The row steps by 997 modulo the row
    // count, so i = 1 is row 997 and i = 21 is row 937, which keeps neighbouring clicks far apart.
    for (int i = 0; i <= 4 * kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        ds.setCurrentRow((i * 997) % rows);
        page.rowClick();
        QApplication::processEvents();
        if (i > 0)
            clicks.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    if (page.history()->dataset().rowCount() != size.tireOperations / size.tires)
        throw std::runtime_error("the history does not show the tire's operations");
    // The tire of the last clicked row gives the history statement for the sqlite3 shell.
    const QString tire = ds.value(ds.currentRow(), QStringLiteral("TIREID")).toString();
    const Timing cliHistory =
        sqliteCliSeconds(file, QStringLiteral("SELECT * FROM TIRETRACK WHERE TIREID = '%1'").arg(tire));
    printTiming(QStringLiteral("sqlite3 reading one tire's history > /dev/null"), cliHistory);
    printTiming(QStringLiteral("Tires page: an inventory row click"), timingOf(clicks), nullptr, &cliHistory);

    // Mount the first free tire at position 1 and dismount it again, as the user does.
    page.findChild<QTabWidget*>(QStringLiteral("PageControl17"))->setCurrentIndex(1);
    TireOperationsPanel& ops = *page.operations();
    std::vector<double> cycles;
    double odometer = 1000;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        // The first free tire is selected, and the grid's cell-click handler runs as a user's
        // click would.
        ops.available().first();
        ops.DBGrid63CellClick();
        page.findChild<QComboBox*>(QStringLiteral("cbmountposition"))->setCurrentText(QStringLiteral("1"));
        page.findChild<QLineEdit*>(QStringLiteral("tiremountodometer"))->setText(QString::number(odometer));
        page.findChild<QPushButton*>(QStringLiteral("btnTireMount"))->click();
        // The mounted list must hold a row at position 1; that row is then made current so the
        // dismount acts on it.
        const int mounted = ops.mounted().find(QStringLiteral("POSITION"), 1);
        if (mounted < 0)
            throw std::runtime_error("the tire was not mounted");
        ops.mounted().setCurrentRow(mounted);
        // The odometer only rises: cycle one mounts at 1000 and dismounts at 1500, and cycle two
        // mounts at 1500.
        odometer += 500;
        page.findChild<QLineEdit*>(QStringLiteral("tiredismountodometer"))->setText(QString::number(odometer));
        page.findChild<QPushButton*>(QStringLiteral("btnTireDismount"))->click();
        QApplication::processEvents();
        cycles.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    // Exactly kRuns dismount rows are expected, so the generated history must contain none of its
    // own.
    if (dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM TIRETRACK WHERE DISMOUNT = 1")).toInt() != kRuns)
        throw std::runtime_error("the dismounts were not written");
    printTiming(QStringLiteral("Tires page: a mount and a dismount"), timingOf(cycles));
}
