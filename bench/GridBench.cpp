// Record pages on large vehicles, each beside the reads it runs replayed in C with the
// program's pragmas (every statement the work ran, with its values, read by
// trovadex_rawread): the first opening of the Fuel, Service and Expense pages for a vehicle
// with 10,000 rows each, a row click on services with 5,000 part and 5,000 labour lines, and
// the Fuel page of a vehicle with 1,000,000 fill-ups, with the peak memory of a process that
// does only that.
#include "Bench.h"
#include "FleetDatabase.h"
#include "PageBench.h"
#include "ReadTrace.h"

#include "data/Connection.h"
#include "data/DataModule.h"
#include "modules/expense/ExpensePage.h"
#include "modules/fuel/FuelPage.h"
#include "modules/service/ServicePage.h"
#include "shell/Session.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// One opening of a page made anew, as the first opening of its module: the vehicle's rows
// read, the row shown, the page prepared, shown and painted. The page is built before the
// clock starts.
struct Opening {
    double seconds = 0;
    double building = 0;
    QStringList reads;
    int rows = 0;
};

using PageMaker = std::function<std::unique_ptr<RecordPage>(DataModule&)>;

Opening openFresh(DataModule& dm, const PageMaker& make, const QString& vehicle, bool trace)
{
    Session::instance().setCurrentVehicle(vehicle);
    Opening opening;
    QElapsedTimer t;
    t.start();
    std::unique_ptr<RecordPage> page = make(dm);
    page->resize(1000, 760);
    opening.building = double(t.nsecsElapsed()) / 1e9;
    std::optional<ReadTrace> reads;
    if (trace)
        reads.emplace(dm.connection().handle());
    t.restart();
    page->filterByVehicle(vehicle);
    page->rowClick();
    page->prepare();
    page->show();
    QApplication::processEvents();
    opening.seconds = double(t.nsecsElapsed()) / 1e9;
    if (reads)
        opening.reads = reads->statements();
    opening.rows = page->rowCount();
    return opening;
}

// kRuns first openings of a page made anew for VEH-0001, each after a page of another vehicle
// (so that the rows are read again, as the floor reads them again); the reads of the last one
// are replayed as its floor.
void pageOpenings(const char* title, const QString& file, const PageMaker& make, int minimumRows)
{
    DataModule dm;
    dm.open(file);
    dm.openDatasets();
    std::vector<double> seconds;
    std::vector<double> building;
    Opening last;
    for (int run = 1; run <= kRuns; ++run) {
        openFresh(dm, make, vehicleName(2), false);
        last = openFresh(dm, make, vehicleName(1), run == kRuns);
        if (last.rows < minimumRows)
            throw std::runtime_error("the page shows fewer rows than the vehicle has");
        seconds.push_back(last.seconds);
        building.push_back(last.building);
    }
    const Timing floor = replayedReads(file, last.reads);
    std::printf("  %s: %d rows; %lld reads\n", title, last.rows, static_cast<long long>(last.reads.size()));
    printTiming(QStringLiteral("  its reads in C, the program's pragmas (the floor)"), floor);
    printTiming(QStringLiteral("  first opening, painted (target <= 2x the floor)"), timingOf(seconds), &floor);
    printTiming(QStringLiteral("  of it before: the page built"), timingOf(building));
}

template <class Page>
PageMaker maker()
{
    return [](DataModule& dm) { return std::make_unique<Page>(dm); };
}

} // namespace

TROVADEX_BENCH(GridPageOpenings)
{
    // 20 vehicles with 10,000 fill-ups, 10,000 expenses and 10,000 services each.
    FleetSize size;
    size.vehicles = 20;
    size.services = 200000;
    const QString file = fleetDatabase(size);
    BenchSession session(vehicleName(1));
    pageOpenings("Fuel page", file, maker<FuelPage>(), 10000);
    pageOpenings("Service page", file, maker<ServicePage>(), 10000);
    pageOpenings("Expense page", file, maker<ExpensePage>(), 10000);
}

// Row clicks between two services of VEH-0001 with 5,000 part and 5,000 labour lines each.
TROVADEX_BENCH(GridServiceLinesClick)
{
    FleetSize size;
    size.vehicles = 20;
    size.fillUps = 20000;
    size.expenses = 20000;
    size.ownServices = 2;
    size.serviceLines = 5000;
    const QString file = fleetDatabase(size);
    const QString vehicle = vehicleName(1);
    BenchSession session(vehicle);
    DataModule dm;
    ServicePage page(dm);
    openOnVehicle(page, dm, file, vehicle);
    Dataset& ds = page.dataset();
    if (ds.rowCount() != 2)
        throw std::runtime_error("VEH-0001 has not its two services");
    const auto click = [&](int row) {
        QElapsedTimer t;
        t.start();
        ds.setCurrentRow(row);
        page.rowClick();
        QApplication::processEvents(); // painted as the user sees it
        if (page.partLines()->dataset().rowCount() != 5000 || page.labourLines()->dataset().rowCount() != 5000)
            throw std::runtime_error("the row click shows not the service's 5,000 part and 5,000 labour lines");
        return double(t.nsecsElapsed()) / 1e9;
    };
    click(1); // the statements of the lines are prepared from here on
    std::vector<double> seconds;
    for (int i = 0; i < 2 * kRuns; ++i)
        seconds.push_back(click(i % 2)); // each on the other service
    QStringList reads;
    {
        ReadTrace trace(dm.connection().handle());
        click(0);
        reads = trace.statements();
    }
    const Timing floor = replayedReads(file, reads);
    std::printf("  a service with 5,000 part and 5,000 labour lines; %lld reads\n", static_cast<long long>(reads.size()));
    printTiming(QStringLiteral("  its reads in C, the program's pragmas (the floor)"), floor);
    printTiming(QStringLiteral("  row click, painted (target <= 2x the floor)"), timingOf(seconds), &floor);
}

// The Fuel page of VEH-0001 with 1,000,000 fill-ups in a process of its own, so that its peak
// memory is the page's: opened anew kRuns times (each time after a page of another vehicle, so
// that its rows are read again), then First and Last.
TROVADEX_BENCH_ALONE(GridFuelPageMillionAlone)
{
    const QString file = oneVehicleFleet(1000000);
    const QString vehicle = vehicleName(1);
    BenchSession session(vehicle);
    DataModule dm;
    dm.open(file);
    dm.openDatasets();
    const PageMaker make = maker<FuelPage>();
    std::vector<double> seconds;
    Opening last;
    for (int run = 0; run < kRuns; ++run) {
        // Another vehicle's page first, so that the rows of VEH-0001 are read anew.
        openFresh(dm, make, vehicleName(2), false);
        last = openFresh(dm, make, vehicle, run == kRuns - 1);
        if (last.rows < 1000000)
            throw std::runtime_error("the page shows fewer fill-ups than the vehicle has");
        seconds.push_back(last.seconds);
    }
    const Timing floor = replayedReads(file, last.reads);
    const QString all =
        QStringLiteral("SELECT * FROM FUEL WHERE VEHICLEID = '%1' ORDER BY ODOMETER").arg(vehicle);
    const Timing everyRow = rawReadSeconds(file, all);
    // The last row, as the Last button shows it.
    auto page = make(dm);
    page->resize(1000, 760);
    page->filterByVehicle(vehicle);
    page->prepare();
    page->show();
    QApplication::processEvents();
    const Timing toLast = timed([&] {
        page->firstClick();
        QApplication::processEvents();
        page->lastClick();
        QApplication::processEvents();
    });
    std::printf("  Fuel page of %s: %d fill-ups; %lld reads\n", qPrintable(vehicle), last.rows,
                static_cast<long long>(last.reads.size()));
    printTiming(QStringLiteral("  its reads in C, the program's pragmas (the floor)"), floor);
    printTiming(QStringLiteral("  C loop reading every fill-up of the vehicle"), everyRow);
    printTiming(QStringLiteral("  first opening, painted (target <= 2x the floor)"), timingOf(seconds), &floor);
    printTiming(QStringLiteral("  First then Last, painted"), toLast);
    const Resident now = residentNow();
    printFigure(QStringLiteral("  peak resident memory of the process (target <= 300 MiB)"),
                double(peakResidentBytes()) / (1024.0 * 1024.0), "MiB");
    printFigure(QStringLiteral("  resident now: the process's own memory"), double(now.own) / (1024.0 * 1024.0), "MiB");
    printFigure(QStringLiteral("  resident now: pages of mapped files"), double(now.files) / (1024.0 * 1024.0), "MiB");
}

TROVADEX_BENCH(GridFuelPageMillion)
{
    // Made here first, so that the process measured does not make it.
    oneVehicleFleet(1000000);
    runAlone("GridFuelPageMillionAlone");
}
