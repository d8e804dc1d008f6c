// Saving one fill-up through the Fuel page (checks, odometer hand-off, FuelAverage, FuelStat,
// CalcOdo, the page's re-read) for a vehicle with 10,000 fill-ups among 200,000, and choosing
// that vehicle on the Main page, each beside sqlite3 aggregating the same rows.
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
#include "shell/Dialogs.h"
#include "shell/Session.h"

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

// Any dialog would wait for a user: it is printed and answered at once.
class PrintedDialogs : public Dialogs {
public:
    Answer message(const QString& caption, const QString& text, Kind, Answers) override
    {
        std::fprintf(stderr, "  dialog: %s: %s\n", qPrintable(caption), qPrintable(text));
        return Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(const QString&, const QString&, const QString&) override { return QString(); }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

TROVADEX_BENCH(FuelSaveAndVehiclePick)
{
    FleetSize size;
    size.vehicles = 20;
    const QString fleet = fleetDatabase(size);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fuel-bench.db3"));
    if (!QFile::copy(fleet, file))
        throw std::runtime_error("cannot copy the fleet database");
    QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);

    PrintedDialogs dialogs;
    Dialogs* previous = Dialogs::setInstance(&dialogs);
    Session& session = Session::instance();
    session.reset();
    session.setRights(QString(), QString(), true);
    session.setCurrentUser(QStringLiteral("admin"));
    session.setCurrentVehicle(vehicle);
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
        const double pick = bestSeconds([&] { panel.vehicleChosen(vehicle); }, 5);

        page.filterByVehicle(vehicle);
        page.rowClick();
        page.prepare();
        double odometer = dm.connection()
                              .scalar(QStringLiteral("SELECT MAX(ODOMETER) FROM FUEL WHERE VEHICLEID = ?"), {vehicle})
                              .toDouble();
        // Saves of new fill-ups as a user makes them; the first of a series is not counted (it
        // brings every fill-up's computed columns up to date).
        // With deliver, the time also covers what follows the commit notice once control is
        // back in the event loop: the Main page's figures and sums and the due-item icon.
        const auto saveSeries = [&](int count, bool deliver = false) {
            std::vector<double> seconds;
            for (int i = 0; i <= count; ++i) {
                odometer += 480;
                page.btnNewFuelClick();
                page.setEditorText(QStringLiteral("ODOMETER"), QString::number(odometer, 'f', 1));
                page.setEditorText(QStringLiteral("QUANTITY"), QStringLiteral("38.5"));
                page.setEditorText(QStringLiteral("COST"), QStringLiteral("61.6"));
                page.setEditorText(QStringLiteral("FULL"), QStringLiteral("1"));
                page.setEditorText(QStringLiteral("FUELTYPE"), MainFigures::instance().fuelType1());
                QElapsedTimer t;
                t.start();
                if (!page.saveClick())
                    throw std::runtime_error("the fill-up was not saved");
                if (deliver)
                    QCoreApplication::processEvents();
                if (i > 0)
                    seconds.push_back(double(t.nsecsElapsed()) / 1e9);
            }
            return seconds;
        };
        const std::vector<double> saves = saveSeries(10);
        DueAlarm dueAlarm(dm);
        const std::vector<double> followed = saveSeries(10, true);

        const QString where = QStringLiteral(" FROM FUEL WHERE VEHICLEID = '%1'").arg(vehicle);
        printFigure(QStringLiteral("fuel save through the page, best (target < 50)"),
                    *std::min_element(saves.begin(), saves.end()) * 1000, "ms");
        printFigure(QStringLiteral("fuel save through the page, median of %1").arg(saves.size()), median(saves) * 1000,
                    "ms");
        printFigure(QStringLiteral("fuel save with the Main page and the due-item icon following, median"),
                    median(followed) * 1000, "ms");
        printFigure(QStringLiteral("  of it: the due-item icon's scan"), bestSeconds([&] { dueAlarm.refresh(); }, 5) * 1000,
                    "ms");
        printFigure(QStringLiteral("  of it: the Main page's cost sums"), bestSeconds([&] { panel.MakeFullStat(); }, 5) * 1000,
                    "ms");
        printFigure(QStringLiteral("  sqlite3 aggregate of the vehicle's fill-ups"),
                    sqliteCliSeconds(file, QStringLiteral("SELECT COUNT(*), SUM(QUANTITY), MIN(ODOMETER), MAX(ODOMETER)") +
                                               where) * 1000,
                    "ms");
        printFigure(QStringLiteral("  sqlite3 printing the vehicle's fill-ups (what the page reads)"),
                    sqliteCliSeconds(file, QStringLiteral("SELECT *") + where + QStringLiteral(" ORDER BY ODOMETER")) *
                        1000,
                    "ms");
        printFigure(QStringLiteral("vehicle pick on the Main page (target < 50)"), pick * 1000, "ms");
        const QString v = QStringLiteral("'%1'").arg(vehicle);
        printFigure(QStringLiteral("  sqlite3 aggregates of the pick's tables"),
                    sqliteCliSeconds(file, QStringLiteral("SELECT MAX(ODOMETER), MIN(ODOMETER) FROM FUEL WHERE VEHICLEID = %1;"
                                                          "SELECT MAX(ODOMETER), MIN(ODOMETER) FROM ODOREADING WHERE VEHICLEID = %1;"
                                                          "SELECT MID, SUM(TOTAL) FROM EXPENSE WHERE VEHICLEID = %1 GROUP BY MID;"
                                                          "SELECT SUM(TOTALCOST) FROM SERVICE WHERE VEHICLEID = %1;"
                                                          "SELECT FUELTYPE, SUM(COST), SUM(QUANTITY) FROM FUEL WHERE VEHICLEID = %1 "
                                                          "GROUP BY FUELTYPE")
                                               .arg(v)) * 1000,
                    "ms");

        // The vehicle's rows lie on thousands of pages among the other vehicles' rows; with the
        // connection's default page cache (2 MiB) every pass over them copies those pages from
        // the file again (a save makes two: FuelAverage and the page's re-read). Memory-mapped
        // reads show what the same work costs without that.
        dm.connection().exec(QStringLiteral("pragma mmap_size = 1073741824"));
        const std::vector<double> mapped = saveSeries(10);
        printFigure(QStringLiteral("fuel save with pragma mmap_size = 1 GiB, median"), median(mapped) * 1000, "ms");
        printFigure(QStringLiteral("vehicle pick with pragma mmap_size = 1 GiB"),
                    bestSeconds([&] { panel.vehicleChosen(vehicle); }, 5) * 1000, "ms");
    }
    session.reset();
    Dialogs::setInstance(previous);
}
