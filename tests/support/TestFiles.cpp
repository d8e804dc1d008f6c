/*
 * Reads, writes and prepares files below the program's own layers. QFile calls are checked with
 * gtest assertions, and SQLite's C API runs raw SQL and corrupts a table's root page. Each ASSERT
 * ends only the helper; the calling test goes on, marked failed.
 */
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace TestFiles {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString readText(const QString& path)
{
    return QString::fromUtf8(readAll(path));
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

void writeSparse(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    // resize extends the emptied file without writing any data, which is what leaves a hole on
    // file systems that support sparse files.
    ASSERT_TRUE(f.resize(size)) << path.toStdString() << ": " << f.errorString().toStdString();
}

void runRaw(const QString& path, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it. error stays null on success, which
    // gives an empty message.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    // The handle is closed before the assertion, which would return from the helper.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

void damageTable(const QString& path, const QString& table)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Gives 0 when the statement fails to prepare or yields no row. For example, a table name that
    // is not found gives a root of 0.
    const auto number = [db](const QByteArray& sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_int64 value = 0;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    };
    const qint64 pageSize = number("PRAGMA page_size");
    const qint64 root = number("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = '" + table.toUtf8() + "'");
    // After the first read, so that the handle has the journal open.
    const int checkpoint = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(checkpoint, SQLITE_OK);
    // A WAL truncated to size 0 means every page now lives in the main file, so no newer copy in
    // the journal can hide the overwrite below.
    ASSERT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    // Page 1 holds sqlite_master itself, so a table's root is above 1; 0 means no such table.
    ASSERT_GT(root, 1) << table.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    // Pages are numbered from 1: with 4096-byte pages, root page 3 starts at byte 8192.
    ASSERT_TRUE(f.seek((root - 1) * pageSize));
    ASSERT_EQ(f.write(QByteArray(int(pageSize), char(0xff))), pageSize);
}

} // namespace TestFiles
