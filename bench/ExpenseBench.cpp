// The Expense page on the fleet database (200,000 expenses of 500 vehicles): opening it for one
// vehicle as the Expense button does, beside sqlite3 and the C loop reading that vehicle's
// rows, and saving one new expense through the page (checks, source text, own ID, odometer
// hand-off, the page's rows read again). The saves write to a private copy of the file.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/DataModule.h"
#include "modules/expense/ExpensePage.h"
#include "shell/Dialogs.h"
#include "shell/Session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <vector>

TROVADEX_BENCH(ExpensePageOpenAndSave)
{
    const QString fleet = fleetDatabase();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("expense-bench.db3"));
    if (!QFile::copy(fleet, file))
        throw std::runtime_error("cannot copy the fleet database");
    QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);

    PrintedDialogs dialogs;
    Dialogs* previous = Dialogs::setInstance(&dialogs);
    Session& session = Session::instance();
    session.reset();
    session.setRights(QString(), QString(), true);
    session.setCurrentUser(QStringLiteral("admin"));
    {
        DataModule dm;
        // As in the program, the page is built before the database opens.
        ExpensePage page(dm);
        page.resize(1000, 760);
        dm.open(file);
        dm.openDatasets();
        const QString first = vehicleName(1);
        std::printf("  vehicle %s: %d of %d expenses\n", qPrintable(first),
                    dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM EXPENSE WHERE VEHICLEID = ?"), {first}).toInt(),
                    dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM EXPENSE")).toInt());

        // The Expense button's steps, each run for another vehicle (a vehicle opened again
        // would keep the rows it has).
        int next = 1;
        const auto open = [&] {
            const QString vehicle = vehicleName(next++);
            session.setCurrentVehicle(vehicle);
            page.filterByVehicle(vehicle);
            page.rowClick();
            page.prepare();
            if (page.rowCount() == 0)
                throw std::runtime_error("the page shows no expense");
        };
        open(); // the lists and the statement are warm from here on
        const Timing opening = timed(open, 2 * kRuns);

        const QString sql = QStringLiteral("SELECT * FROM EXPENSE WHERE VEHICLEID = '%1'").arg(first);
        const Timing floor = rawReadSeconds(file, sql);
        const Timing cli = sqliteCliSeconds(file, sql);
        printTiming(QStringLiteral("C loop reading one vehicle's expenses"), floor);
        printTiming(QStringLiteral("sqlite3 reading one vehicle's expenses > /dev/null"), cli);
        printTiming(QStringLiteral("Expense page opened for one vehicle (target <= 2x sqlite3)"), opening, &floor, &cli);

        // New expenses as a user types them, each saved; the first of the series is not
        // counted.
        const QString vehicle = vehicleName(next);
        session.setCurrentVehicle(vehicle);
        page.filterByVehicle(vehicle);
        page.rowClick();
        page.prepare();
        double odometer = dm.connection()
                              .scalar(QStringLiteral("SELECT MAX(ODOMETER) FROM ODOREADING WHERE VEHICLEID = ?"), {vehicle})
                              .toDouble();
        std::vector<double> saves;
        for (int i = 0; i <= 2 * kRuns; ++i) {
            odometer += 120;
            page.newClick();
            page.setEditorText(QStringLiteral("NAME"), QStringLiteral("Parking %1").arg(i));
            page.setEditorText(QStringLiteral("ODOMETER"), QString::number(odometer, 'f', 1));
            page.setEditorText(QStringLiteral("NET"), QStringLiteral("10"));
            page.setEditorText(QStringLiteral("TOTAL"), QStringLiteral("12.7"));
            page.setEditorText(QStringLiteral("PAIDTO"), QStringLiteral("Station 3"));
            QElapsedTimer t;
            t.start();
            if (!page.saveClick())
                throw std::runtime_error("the expense was not saved");
            const double seconds = double(t.nsecsElapsed()) / 1e9;
            if (i > 0)
                saves.push_back(seconds);
        }
        const qint64 last = dm.connection().scalar(QStringLiteral("SELECT MAX(ID) FROM EXPENSE")).toLongLong();
        if (dm.connection().scalar(QStringLiteral("SELECT SID FROM EXPENSE WHERE ID = ?"), {last}).toLongLong() != last)
            throw std::runtime_error("the saved expense does not refer to itself");
        printTiming(QStringLiteral("new expense saved through the page (target < 50)"), timingOf(saves), &floor);
    }
    session.reset();
    Dialogs::setInstance(previous);
}
