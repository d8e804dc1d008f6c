// The online backup and the compaction of the fleet database, each beside what SQLite does
// alone: the backup (ten pages a step, the integrity check of the copy, the copy put in place)
// beside one backup step over the whole file, and VACUUM on the one-statement runner beside
// VACUUM through SQLite's C interface.
#include "Bench.h"
#include "FleetDatabase.h"

#include "data/Connection.h"
#include "data/DatabaseBackup.h"
#include "data/OneStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

// The whole file in one backup step of SQLite's, nothing checked.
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
    printTiming(QStringLiteral("sqlite3_backup_step(-1) of the whole file (the floor)"), floor);
    printTiming(QStringLiteral("backup: 10 pages a step, integrity check, put in place"), backup, &floor);
    printFigure(QStringLiteral("progress reports per backup"), double(steps) / kRuns, "");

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
