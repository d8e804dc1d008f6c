// The online backup and the compaction of the fleet database, each beside what SQLite does
// alone: the backup (one snapshot copied in steps, the quick check of the copy, the copy put
// in place) beside one backup step over the whole file plus the quick check of the copy; the
// backup again while another connection writes to the file without a pause; and VACUUM on the
// one-statement runner beside VACUUM through SQLite's C interface.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/Connection.h"
#include "data/DatabaseBackup.h"
#include "data/OneStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace {

// The whole file in one backup step of SQLite's, then SQLite's quick check of the copy.
void plainBackup(const QString& source, const QString& target)
{
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(QFile::encodeName(target).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup) {
        sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
    }
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(to, "PRAGMA quick_check", -1, &check, nullptr);
    while (sqlite3_step(check) == SQLITE_ROW) {
    }
    sqlite3_finalize(check);
    sqlite3_close(to);
    sqlite3_close(from);
    QFile::remove(target);
}

void plainVacuum(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "VACUUM;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

TROVADEX_BENCH(BackupAndVacuum)
{
    const QString fleet = fleetDatabase();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("backup.db3"));
    std::printf("  fleet database: %.1f MB\n", double(QFileInfo(fleet).size()) / 1e6);

    const Timing floor = timed([&] { plainBackup(fleet, target); });
    int steps = 0;
    const Timing backup = timed([&] {
        Connection source(fleet, Connection::Access::ReadOnly);
        DatabaseBackup::copy(source, target, [&steps](int, int) { ++steps; });
        QFile::remove(target);
    });
    printTiming(QStringLiteral("sqlite3_backup_step(-1) + quick_check of the copy (the floor)"), floor);
    printTiming(QStringLiteral("backup: one snapshot in steps, quick check, put in place"), backup);
    printRatioTo(QStringLiteral("  beside the floor (target <= 1.5x)"), backup, floor, "floor");
    printFigure(QStringLiteral("progress reports per backup"), double(steps) / kRuns, "");

    // Another connection writes to a copy without a pause while the copy of it is made: one
    // fill-up a transaction, as fast as the file takes them.
    {
        const QString busy = dir.filePath(QStringLiteral("busy.db3"));
        QFile::copy(fleet, busy);
        QFile::setPermissions(busy, QFile::ReadOwner | QFile::WriteOwner);
        std::atomic<bool> stop{false};
        std::atomic<int> written{0};
        std::thread writer([&] {
            FloorDatabase db(busy);
            while (!stop.load()) {
                db.exec("BEGIN IMMEDIATE; INSERT INTO FUEL (VEHICLEID, ODOMETER, QUANTITY, COST) "
                        "VALUES ('VEH-0001', 1, 1, 1); COMMIT;");
                ++written;
            }
        });
        QElapsedTimer t;
        t.start();
        try {
            Connection source(busy, Connection::Access::ReadOnly);
            DatabaseBackup::copy(source, target, [&](int, int) {
                if (t.elapsed() > 60000)
                    throw std::runtime_error("the backup under writes did not finish in 60 s");
            });
        } catch (...) {
            stop = true;
            writer.join();
            throw;
        }
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        stop = true;
        writer.join();
        QFile::remove(target);
        printFigure(QStringLiteral("backup while another connection writes without pause"), seconds * 1000, "ms");
        printFigure(QStringLiteral("  transactions the other connection committed meanwhile"), written.load(), "");
    }

    // Compaction on a copy of its own, so the fleet file stays as generated.
    const QString copy = dir.filePath(QStringLiteral("vacuum.db3"));
    QFile::copy(fleet, copy);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    const Timing plain = timed([&] { plainVacuum(copy); });
    const Timing vacuum = timed([&] {
        Connection connection(copy);
        OneStatement::exec(connection, QStringLiteral("VACUUM;"));
    });
    printTiming(QStringLiteral("VACUUM through sqlite3_exec (the floor)"), plain);
    printTiming(QStringLiteral("VACUUM on the one-statement runner"), vacuum, &plain);
}
