// The Fuel Price page's Run over 200,000 fill-ups beside the sqlite3 command line running the
// same statement; each chart of the Main page's quick report for a vehicle with 10,000
// fill-ups; the consumptions' recomputation of a type with 10,000 readings.
#include "Bench.h"
#include "FleetDatabase.h"

#include "modules/consumptions/store/ConsumptionReadings.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "modules/fuel/store/FuelPrices.h"
#include "modules/dashboard/QuickReport.h"
#include "modules/fuel/FuelPricePage.h"
#include "pages/record/ChartView.h"
#include "shell/Session.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

// The vehicle made current for the fuel price page and used to filter the quick report and the
// command-line statement.
const QString viewVehicle = QStringLiteral("VEH-0001");

// The statement with its values written in, for the command line.
QString literal(const BoundStatement& statement)
{
    // Each '?' is replaced in order by the next parameter in single quotes. For example,
    // "VEHICLEID = ? AND DATE > ?" with {VEH-0001, 2016-01-01} becomes "VEHICLEID = 'VEH-0001' AND
    // DATE > '2016-01-01'".
    QString sql = statement.sql;
    for (const QVariant& value : statement.params)
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, QStringLiteral("'%1'").arg(value.toString()));
    return sql;
}

} // namespace

TROVADEX_BENCH(FuelPriceRun)
{
    const QString file = fleetDatabase(FleetSize());
    // The session is reset and given the current vehicle so the "only current" pass has a vehicle
    // to filter by. It is reset again at the end so later benches do not inherit it.
    Session::instance().reset();
    Session::instance().setCurrentVehicle(viewVehicle);
    DataModule dm;
    // As in the program, the page is built before the database opens.
    FuelPricePage page(dm);
    dm.open(file);
    dm.openDatasets();
    // prepare runs only after the datasets are open, since the page was built against a closed
    // database.
    page.prepare();
    auto* date = page.findChild<QDateEdit*>(QStringLiteral("dpFuelPrice"));
    auto* onlyCurrent = page.findChild<QCheckBox*>(QStringLiteral("cbFuelPrice"));
    // The command-line statement always uses this date, while the timed runs move one day past it
    // on each run.
    const QDate after(2016, 1, 1);
    std::printf("  %d fill-ups\n", dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt());
    // Two passes: every vehicle's prices first, then only the current vehicle's, each with its own
    // timing and row count.
    for (const bool current : {false, true}) {
        onlyCurrent->setChecked(current);
        // Another date each run, so that no run reads what the one before read.
        int run = 0;
        const Timing t = timed([&] {
            date->setDate(after.addDays(run++));
            page.btnCalculateFuelPriceClick();
        });
        const int rows = dm.dataset(QStringLiteral("qryFuelPrice")).rowCount();
        // FuelPrices::latestAfter gets the vehicle only in the current pass, and literal writes
        // its values in so the sqlite3 shell runs the same statement.
        const Timing cli = sqliteCliSeconds(file, literal(FuelPrices::latestAfter(after, current ? std::optional(viewVehicle) : std::nullopt)));
        printTiming(QStringLiteral("fuel price Run, %1 (%2 rows; target < 1.5x sqlite3)")
                        .arg(current ? QStringLiteral("current vehicle") : QStringLiteral("all vehicles"))
                        .arg(rows),
                    t, nullptr, &cli);
    }
    Session::instance().reset();
}

TROVADEX_BENCH(QuickReportCharts)
{
    FleetSize size;
    size.vehicles = 20; // 10,000 of the 200,000 fill-ups and expenses each
    size.services = 100000;
    size.tires = 20000;
    size.tireOperations = 100000;
    const QString file = fleetDatabase(size);
    DataModule dm;
    QuickReport report(dm);
    // The report is sized before it runs, so the chart has a fixed area to lay its points into.
    report.resize(1000, 600);
    dm.open(file);
    dm.openDatasets();
    report.setVehicle(viewVehicle);
    report.findChild<QDateEdit*>(QStringLiteral("MainReportFrom"))->setDate(QDate(2010, 1, 1));
    report.findChild<QDateEdit*>(QStringLiteral("MainReportTo"))->setDate(QDate(2030, 12, 31));
    const auto choose = [&](const char* name) { report.findChild<QRadioButton*>(QLatin1String(name))->click(); };
    auto* run = report.findChild<QPushButton*>(QStringLiteral("btnMainReportRun"));
    std::printf("  vehicle %s: %d fill-ups, %d expenses, %d services, %d tires, %d tire operations\n", qPrintable(viewVehicle),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE VEHICLEID = ?"), {viewVehicle}).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM EXPENSE WHERE VEHICLEID = ?"), {viewVehicle}).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM SERVICE WHERE VEHICLEID = ?"), {viewVehicle}).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM TIRES WHERE VEHICLE = ?"), {viewVehicle}).toInt(),
                dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM TIRETRACK WHERE VEHICLE = ?"), {viewVehicle}).toInt());
    // Each entry names the report type button and, for the over-time type, the group and date-mode
    // buttons. A null entry leaves that button as the earlier entry left it.
    const struct {
        const char* type;
        const char* group;
        const char* dateMode;
        const char* label;
    } charts[] = {
        {"rgMainReportType_0", nullptr, nullptr, "fuel consumption"},
        {"rgMainReportType_1", nullptr, nullptr, "expense distribution (seven groups, nine sums)"},
        {"rgMainReportType_2", "rbMainReportFuel", "rbmainReportDateMode_1", "fuel over time, by month"},
        {"rgMainReportType_2", "rbMainReportExpense", "rbmainReportDateMode_1", "expense over time, by month"},
        {"rgMainReportType_2", "rbMainReportTire", "rbmainReportDateMode_0", "tire over time, by year"},
    };
    // The buttons are clicked outside the timed part, so each timing covers only the Run click.
    for (const auto& c : charts) {
        choose(c.type);
        if (c.group)
            choose(c.group);
        if (c.dateMode)
            choose(c.dateMode);
        const Timing t = timed([&] { run->click(); });
        // The point count is read from the chart after the last timed run, as a check that the
        // chart was filled.
        printTiming(QStringLiteral("quick report: %1, %2 points (target < 100)")
                        .arg(QLatin1String(c.label))
                        .arg(report.chart()->points().size()),
                    t);
    }
}

TROVADEX_BENCH(ConsumptionRecompute)
{
    FleetSize size;
    size.vehicles = 20;
    size.consumptions = 10000;
    const QString fleet = fleetDatabase(size);
    // Recompute writes to CONSUMPTIONS, so it runs on a copy in a temporary directory and the
    // shared fleet file is left untouched.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("consumptions-bench.db3"));
    if (!QFile::copy(fleet, file))
        throw std::runtime_error("cannot copy the fleet database");
    // QFile::copy carries the source's permissions, so owner write is added in case the fleet file
    // is read-only.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
    DataModule dm;
    dm.open(file);
    Connection& connection = dm.connection();
    const QString type = QStringLiteral("Electricity meter");
    std::printf("  %d readings of \"%s\"\n",
                connection.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMPTIONS WHERE TYPE = ?"), {type}).toInt(),
                qPrintable(type));
    const DecimalMask mask(QStringLiteral("0.00"));
    const QString format = QStringLiteral("yyyy-MM-dd");
    // Each recompute runs in its own committed transaction, so its writes are part of what is
    // timed.
    const auto recompute = [&] {
        Transaction tx(connection);
        ConsumptionReadings::recompute(connection, type, mask, format);
        tx.commit();
    };
    // Every reading's figures written (as the first save of a type read in from elsewhere).
    std::vector<double> all;
    for (int i = 0; i < kRuns; ++i) {
        // The figures are cleared before each measured run so every run writes all of them again.
        // The clearing UPDATE itself is outside the timing.
        connection.exec(QStringLiteral("UPDATE CONSUMPTIONS SET AVERAGE = NULL, CONSUMED = NULL"));
        all.push_back(timed(recompute, 1).median);
    }
    printTiming(QStringLiteral("ComparisonStat, every figure of 10,000 readings written (target < 100)"), timingOf(all));
    // This measurement follows the loop, whose last run left every figure current, so recompute
    // reads and walks the readings and writes nothing.
    printTiming(QStringLiteral("ComparisonStat, 10,000 readings read and walked, none changed (target < 100)"),
                timed(recompute));
}
