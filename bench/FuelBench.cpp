// Saving one fill-up through the Fuel page (checks, odometer hand-off, FuelAverage, FuelStat,
// CalcOdo, the page's rows) for a vehicle with 10,000 fill-ups among 200,000, appended at
// the end and changed in the middle, and choosing that vehicle on the Main page.
//
// The fleet has 20 vehicles, so every vehicle has 10,000 of the 200,000 fill-ups. The saves
// write to a private copy of the generated file.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/DataModule.h"
#include "data/MainFigures.h"
#include "modules/dashboard/DueAlarm.h"
#include "modules/dashboard/MainSummaryPanel.h"
#include "modules/fuel/FuelPage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

const QString vehicle = QStringLiteral("VEH-0001");

} // namespace

TROVADEX_BENCH(FuelSaveAndVehiclePick)
{
    FleetSize size;
    size.vehicles = 20;
    QTemporaryDir dir;
    const QString file = fleetCopy(size, dir.path(), QStringLiteral("fuel-bench.db3"));

    BenchSession session(vehicle);
    {
        DataModule dm;
        // As in the program, the page is built before the database opens.
        FuelPage page(dm);
        page.resize(1000, 760);
        dm.open(file);
        dm.openDatasets();
        std::printf("  vehicle %s: %d of %d fill-ups\n", qPrintable(vehicle),
                    dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE VEHICLEID = ?"), {vehicle}).toInt(),
                    dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt());

        MainSummaryPanel panel(dm);
        panel.vehicleChosen(vehicle); // the figures of the first run are brought up to date here
        const Timing pick = timed([&] { panel.vehicleChosen(vehicle); });

        page.filterByVehicle(vehicle);
        page.rowClick();
        page.prepare();
        double odometer = dm.connection()
                              .scalar(QStringLiteral("SELECT MAX(ODOMETER) FROM FUEL WHERE VEHICLEID = ?"), {vehicle})
                              .toDouble();
        const auto save = [&] {
            QElapsedTimer t;
            t.start();
            if (!page.saveClick())
                throw std::runtime_error("the fill-up was not saved");
            return double(t.nsecsElapsed()) / 1e9;
        };
        // A new fill-up after the last one, typed as a user does.
        const auto newFillUp = [&] {
                odometer += 480;
                page.newClick();
                page.setEditorText(QStringLiteral("ODOMETER"), QString::number(odometer, 'f', 1));
                page.setEditorText(QStringLiteral("QUANTITY"), QStringLiteral("38.5"));
                page.setEditorText(QStringLiteral("COST"), QStringLiteral("61.6"));
                page.setEditorText(QStringLiteral("FULL"), QStringLiteral("1"));
                page.setEditorText(QStringLiteral("FUELTYPE"), page.dataModule().mainFigures().fuelType1());
        };
        // New fill-ups as a user makes them, at the end; the first of the series is not
        // counted (it brings every fill-up's computed columns up to date).
        std::vector<double> appended;
        for (int i = 0; i <= 2 * kRuns; ++i) {
            newFillUp();
            const double seconds = save();
            if (i > 0)
                appended.push_back(seconds);
        }
        // A stored fill-up in the middle of the vehicle's 10,000 changed: its quantity, so the
        // figures from the full fill-up before it on are recomputed.
        std::vector<double> edited;
        Dataset& rows = page.dataset();
        for (int i = 0; i < 2 * kRuns; ++i) {
            rows.setCurrentRow(rows.rowCount() / 2 + i);
            page.rowClick();
            page.setEditorText(QStringLiteral("QUANTITY"), QString::number(30 + i));
            edited.push_back(save());
        }

        const QString where = QStringLiteral(" FROM FUEL WHERE VEHICLEID = '%1'").arg(vehicle);
        const Timing floor = rawReadSeconds(file, QStringLiteral("SELECT *") + where + QStringLiteral(" ORDER BY ODOMETER"));
        printTiming(QStringLiteral("C loop reading the vehicle's fill-ups (what a re-read costs)"), floor);
        printTiming(QStringLiteral("fill-up appended through the page (target < 5)"), timingOf(appended), &floor);
        printTiming(QStringLiteral("fill-up in the middle changed through the page (target < 20)"), timingOf(edited),
                    &floor);

        // A fill-up appended as above, with what follows its commit once control is back in
        // the event loop: the Main page's figures and sums and the due-item icon.
        DueAlarm dueAlarm(dm);
        std::vector<double> followed;
        for (int i = 0; i < 2 * kRuns; ++i) {
            newFillUp();
            QElapsedTimer t;
            t.start();
            if (!page.saveClick())
                throw std::runtime_error("the fill-up was not saved");
            QCoreApplication::processEvents();
            followed.push_back(double(t.nsecsElapsed()) / 1e9);
        }
        printTiming(QStringLiteral("fill-up appended, with the Main page and the due-item icon following"),
                    timingOf(followed), &floor);
        printTiming(QStringLiteral("  of it: the due-item icon's scan"), timed([&] { dueAlarm.refresh(); }));
        printTiming(QStringLiteral("  of it: the Main page's cost sums"), timed([&] { panel.MakeFullStat(); }));
        const QString v = QStringLiteral("'%1'").arg(vehicle);
        const Timing pickCli =
            sqliteCliSeconds(file, QStringLiteral("SELECT MAX(ODOMETER), MIN(ODOMETER) FROM FUEL WHERE VEHICLEID = %1;"
                                                  "SELECT MAX(ODOMETER), MIN(ODOMETER) FROM ODOREADING WHERE VEHICLEID = %1;"
                                                  "SELECT MID, SUM(TOTAL) FROM EXPENSE WHERE VEHICLEID = %1 GROUP BY MID;"
                                                  "SELECT SUM(TOTALCOST) FROM SERVICE WHERE VEHICLEID = %1;"
                                                  "SELECT FUELTYPE, SUM(COST), SUM(QUANTITY) FROM FUEL WHERE VEHICLEID = %1 "
                                                  "GROUP BY FUELTYPE")
                                       .arg(v));
        printTiming(QStringLiteral("vehicle pick on the Main page (target < 50)"), pick, nullptr, &pickCli);
    }
}
