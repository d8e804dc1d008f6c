// Builds the shipped database from the creation scripts, run in the order given:
//   build_database <script.sql>... <target.db3> <app version> <admin password>
// The target is written to a temporary name first and renamed, so a failed build leaves no
// half-made database behind.
#include "data/PasswordHash.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Runs one or more statements. On failure it prints SQLite's message and frees it.
bool exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "build_database: %s\n", err ? err : "unknown error");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Binds the value to the single placeholder and requires exactly one changed row, so a missing
// APPVERSION setting or admin user fails the build.
bool bindAndRun(sqlite3* db, const char* sql, const QByteArray& value)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "build_database: %s\n", sqlite3_errmsg(db));
        return false;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text, so it does not depend on the caller's temporary
    // array staying alive.
    sqlite3_bind_text(st, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db) == 1;
    if (!ok)
        std::fprintf(stderr, "build_database: %s did not change one row\n", sql);
    sqlite3_finalize(st);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: build_database <script.sql>... <target.db3> <version> <admin password>\n");
        return 2;
    }
    // The last three arguments are fixed and the scripts come before them. With seven arguments,
    // for example "build_database a.sql b.sql c.sql out.db3 1.0 pw", firstArg is 4: scripts are at
    // 1 to 3, the target at 4, the version at 5 and the password at 6.
    const int firstArg = argc - 3;
    QList<QByteArray> scripts;
    for (int i = 1; i < firstArg; ++i) {
        QFile script(QString::fromLocal8Bit(argv[i]));
        if (!script.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "build_database: cannot read %s\n", argv[i]);
            return 1;
        }
        // Every script is read before the database is touched, so an unreadable one leaves no file
        // behind.
        scripts.append(script.readAll());
    }
    const QString target = QString::fromLocal8Bit(argv[firstArg]);
    const QString temp = target + QStringLiteral(".tmp");
    QDir().mkpath(QFileInfo(target).absolutePath());
    // A leftover temporary file would otherwise be opened with its old contents and the scripts
    // run on top of them.
    QFile::remove(temp);

    sqlite3* db = nullptr;
    if (sqlite3_open(temp.toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "build_database: cannot create %s\n", qPrintable(temp));
        return 1;
    }
    // The scripts and both updates run in one transaction, so a failure commits nothing. The &&
    // chain stops at the first step that fails.
    bool ok = exec(db, "PRAGMA foreign_keys = ON;") && exec(db, "BEGIN;");
    for (const QByteArray& sql : scripts)
        ok = ok && exec(db, sql.constData());
    ok = ok
        && bindAndRun(db, "UPDATE SETTINGS SET VALUE = ? WHERE PARAMETER = 'APPVERSION'",
                      QByteArray(argv[firstArg + 1]))
        && bindAndRun(db, "UPDATE USERS SET PASSWORD = ? WHERE USERNAME = 'admin'",
                      PasswordHash::make(QString::fromUtf8(argv[firstArg + 2])).toUtf8())
        && exec(db, "COMMIT;");
    // The switch to WAL comes after COMMIT, because SQLite does not change into or out of WAL
    // inside a transaction. The truncating checkpoint then moves everything into the main file.
    if (ok) {
        // The shipped file is in WAL mode like every file the program writes.
        ok = exec(db, "PRAGMA journal_mode = WAL;") && exec(db, "PRAGMA wal_checkpoint(TRUNCATE);");
    }
    // The handle is closed before the temporary file is removed or renamed.
    sqlite3_close(db);
    if (!ok) {
        QFile::remove(temp);
        return 1;
    }
    // The old target and its -wal and -shm files are removed, so none of them remains beside the
    // renamed file.
    QFile::remove(target);
    QFile::remove(target + QStringLiteral("-wal"));
    QFile::remove(target + QStringLiteral("-shm"));
    if (!QFile::rename(temp, target)) {
        std::fprintf(stderr, "build_database: cannot rename to %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}
