// The Income page on a fleet whose vehicles have 10,000 incomes each (200,000 in all): the
// first opening, an opening with nothing new (the page reads its vehicle's rows at every
// opening, so that incomes written by other pages show), an opening after another
// installation wrote one income, and a save with its two odometer hand-offs. The incomes are
// added to a private copy of the generated fleet file.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/Connection.h"
#include "data/DataModule.h"
#include "modules/income/IncomePage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

const QString incomeVehicle = QStringLiteral("VEH-0001");

// 10,000 incomes per vehicle, spread over the vehicles as the fill-ups are.
void addIncomes(const QString& file, int perVehicle)
{
    Connection c(file);
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT OR IGNORE INTO LIST (TYPE, VALUE, ACTIVE) VALUES (23, 'Rental income', 1)"));
    c.exec(QStringLiteral("UPDATE PARTNER SET CUSTOMER = 1 WHERE NAME = 'Station 1'"));
    c.exec(QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
               "INSERT INTO INCOME (VEHICLEID, TYPE, CUSTOMER, DESCRIPTION, STARTDATE, ENDDATE, ODOMETERFROM, "
               "ODOMETERTO, DISTANCE, COST, PARTCOST, LABORCOST, TAX, CLOSED, CREATEDBY, CREATEDON) "
               "SELECT v.IDNAME, 'Rental income', 'Station 1', 'Job ' || n.i, date('2015-01-01', '+' || n.i || ' days'), "
               "date('2015-01-02', '+' || n.i || ' days'), 10000 + n.i * 10, 10005 + n.i * 10, 5, 120 + n.i % 50, "
               "100, 20, 27, n.i % 2, 'admin', '2015-01-01 10:00:00.000' FROM n, VEHICLE v"),
           {perVehicle});
    tx.commit();
}

} // namespace

TROVADEX_BENCH(IncomePageOpenAndSave)
{
    FleetSize size;
    size.vehicles = 20;
    QTemporaryDir dir;
    const QString file = fleetCopy(size, dir.path(), QStringLiteral("income-bench.db3"));
    addIncomes(file, 10000);

    BenchSession session(incomeVehicle);
    {
        DataModule dm;
        IncomePage page(dm);
        page.resize(1000, 760);
        dm.open(file);
        dm.openDatasets();
        std::printf("  vehicle %s: %d of %d incomes\n", qPrintable(incomeVehicle),
                    dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM INCOME WHERE VEHICLEID = ?"), {incomeVehicle}).toInt(),
                    dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM INCOME")).toInt());
        // The steps of the main window's opening.
        const auto open = [&] {
            page.filterByVehicle(incomeVehicle);
            page.rowClick();
            page.prepare();
        };
        const Timing first = timed(open, 1);
        if (page.rowCount() != 10000)
            throw std::runtime_error("the page does not show the vehicle's incomes");
        const Timing again = timed(open);
        // Another installation writes one income of the vehicle before each opening.
        Connection other(file);
        std::vector<double> afterWrite;
        for (int i = 0; i < kRuns; ++i) {
            other.exec(QStringLiteral("INSERT INTO INCOME (VEHICLEID, TYPE, COST) VALUES (?, 'Rental income', 10)"), {incomeVehicle});
            QElapsedTimer t;
            t.start();
            open();
            afterWrite.push_back(double(t.nsecsElapsed()) / 1e9);
        }
        if (page.rowCount() != 10000 + kRuns)
            throw std::runtime_error("the incomes written meanwhile do not show");

        double odometer = 500000;
        std::vector<double> saves;
        for (int i = 0; i < 2 * kRuns; ++i) {
            page.newClick();
            page.setEditorText(QStringLiteral("TYPE"), QStringLiteral("Rental income"));
            page.setEditorText(QStringLiteral("COST"), QStringLiteral("250"));
            page.setEditorText(QStringLiteral("ODOMETERFROM"), QString::number(odometer += 100));
            page.setEditorText(QStringLiteral("ODOMETERTO"), QString::number(odometer += 300));
            QElapsedTimer t;
            t.start();
            if (!page.saveClick())
                throw std::runtime_error("the income was not saved");
            saves.push_back(double(t.nsecsElapsed()) / 1e9);
        }

        const Timing floor =
            rawReadSeconds(file, QStringLiteral("SELECT * FROM INCOME WHERE VEHICLEID = '%1'").arg(incomeVehicle));
        printTiming(QStringLiteral("C loop reading the vehicle's incomes"), floor);
        printTiming(QStringLiteral("first opening of the Income page"), first, &floor);
        printTiming(QStringLiteral("opening again, nothing new"), again, &floor);
        printTiming(QStringLiteral("opening after another installation wrote an income"), timingOf(afterWrite), &floor);
        printTiming(QStringLiteral("income saved with two odometer hand-offs"), timingOf(saves), &floor);
    }
}
