// The gate of the statements users type for reading: one statement that only reads and returns
// columns runs; writes, a second statement, transaction control, ATTACH and pragmas that set a
// value are refused before anything runs.
#include "data/AppError.h"
#include "data/DataModule.h"
#include "data/OneStatement.h"
#include "data/ReadOnlyStatement.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

class ReadOnlyStatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.open(db.path());
        Builders::addVehicle(dm.connection(), {.idName = QStringLiteral("CAR1")});
        Builders::addFill(dm.connection(), {.vehicle = QStringLiteral("CAR1"), .odometer = 100});
    }
    int fills() { return dm.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt(); }
    QString journal() { return dm.connection().scalar(QStringLiteral("PRAGMA journal_mode")).toString(); }

    TempDatabase db;
    DataModule dm;
};

TEST_F(ReadOnlyStatementTest, OnlyOneReadingStatementRuns)
{
    const struct {
        const char* sql;
        bool runs;
    } cases[] = {
        {"SELECT * FROM FUEL", true},
        {"SELECT ODOMETER FROM FUEL; -- the odometers\n/* done */ ;", true},
        {"WITH t(n) AS (SELECT ODOMETER FROM FUEL) SELECT n FROM t", true},
        {"PRAGMA table_info(FUEL)", true},
        {"DELETE FROM FUEL", false},
        {"SELECT 1; DELETE FROM FUEL", false},
        {"BEGIN", false},
        {"BEGIN IMMEDIATE; SELECT 1", false},
        {"SAVEPOINT a", false},
        {"ATTACH DATABASE ':memory:' AS other", false},
        {"DETACH DATABASE main", false},
        {"PRAGMA journal_mode=DELETE", false},
        {"PRAGMA foreign_keys=0", false},
        {"PRAGMA optimize", false},
        {"PRAGMA main.optimize", false},
        {"PRAGMA wal_checkpoint", false},
        {"PRAGMA shrink_memory", false},
        {"PRAGMA integrity_check", true},
        {"PRAGMA foreign_keys", true},
        {"CREATE TABLE X (A)", false},
        {"", false},
        {"-- nothing but a comment", false},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        const QString why = ReadOnlyStatement::reopen(dm, QStringLiteral("tblStatistics"), sql);
        EXPECT_EQ(why.isEmpty(), c.runs) << c.sql << " " << why.toStdString();
        if (!c.runs) {
            EXPECT_FALSE(dm.connection().inTransaction()) << c.sql;
        }
        EXPECT_EQ(fills(), 1) << c.sql;
        EXPECT_EQ(journal(), QStringLiteral("wal")) << c.sql;
    }
    // The main connection's own statements still write after the gate was used.
    EXPECT_EQ(dm.connection().exec(QStringLiteral("DELETE FROM FUEL")).numRowsAffected(), 1);
}

TEST_F(ReadOnlyStatementTest, AStatementSqliteCannotCompileIsAnErrorNotARefusal)
{
    EXPECT_THROW(ReadOnlyStatement::refusal(dm.connection(), QStringLiteral("SELECT NOSUCH FROM FUEL")), AppError);
}

TEST_F(ReadOnlyStatementTest, TheRowsReadShowNoPasswordHash)
{
    Builders::addUser(dm.connection(), {.name = QStringLiteral("bob")});
    ASSERT_EQ(ReadOnlyStatement::reopen(dm, QStringLiteral("tblStatistics"),
                                        QStringLiteral("SELECT USERNAME, PASSWORD FROM USERS WHERE USERNAME = 'bob'")),
              QString());
    const Dataset& result = dm.dataset(QStringLiteral("tblStatistics"));
    ASSERT_EQ(result.rowCount(), 1);
    EXPECT_EQ(result.value(0, 0).toString(), QStringLiteral("bob"));
    EXPECT_TRUE(result.value(0, 1).isNull());
    // The login still reads it.
    EXPECT_FALSE(dm.connection()
                     .scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE USERNAME = 'bob'"))
                     .toString()
                     .isEmpty());
}

TEST_F(ReadOnlyStatementTest, ReadingTheRowsAgainKeepsThePasswordHidden)
{
    Builders::addUser(dm.connection(), {.name = QStringLiteral("bob")});
    const QString sql = QStringLiteral("SELECT USERNAME, PASSWORD FROM USERS");
    ASSERT_EQ(ReadOnlyStatement::reopen(dm, QStringLiteral("tblStatistics"), sql), QString());
    // Another user written meanwhile: the refresh of every open dataset reads the rows again.
    Builders::addUser(dm.connection(), {.name = QStringLiteral("eve")});
    dm.RefreshAll();
    const Dataset& result = dm.dataset(QStringLiteral("tblStatistics"));
    ASSERT_GE(result.rowCount(), 2);
    for (int row = 0; row < result.rowCount(); ++row)
        EXPECT_TRUE(result.value(row, 1).isNull()) << result.value(row, 0).toString().toStdString();
    // The same text reopened outside the gate (as the program's own reads are) shows the column.
    dm.reopen(QStringLiteral("tblStatistics"), sql);
    EXPECT_FALSE(dm.dataset(QStringLiteral("tblStatistics")).value(0, 1).isNull());
}

// Functions run through the gate only from the list of a report's or a search's: every other
// one is refused before anything runs, by its name; fts3_tokenizer() above all, which shows a
// code address and with a second argument replaces one.
TEST_F(ReadOnlyStatementTest, FunctionsOutsideTheReportsListAreRefused)
{
    const char* refused[][2] = {
        {"SELECT hex(fts3_tokenizer('simple'))", "fts3_tokenizer"},
        {"SELECT fts3_tokenizer('simple', X'4141414141414141')", "fts3_tokenizer"},
        {"SELECT load_extension('libnothing')", "load_extension"},
        {"SELECT length(zeroblob(1000000000))", "zeroblob"},
        {"SELECT randomblob(16)", "randomblob"},
        {"SELECT sqlite_compileoption_get(0)", "sqlite_compileoption_get"},
        {"SELECT json_extract('{}', '$.a')", "json_extract"},
        {"SELECT ODOMETER FROM FUEL WHERE ODOMETER > (SELECT fts3_tokenizer('porter'))", "fts3_tokenizer"},
    };
    for (const auto& [sql, function] : refused) {
        const QString why = ReadOnlyStatement::reopen(dm, QStringLiteral("tblStatistics"), QString::fromUtf8(sql));
        EXPECT_TRUE(why.contains(QLatin1String(function))) << sql << ": " << why.toStdString();
        EXPECT_FALSE(dm.dataset(QStringLiteral("tblStatistics")).isOpen()) << sql;
    }
}

// What the query maker builds (its five aggregates) and what a stored report or a search
// plausibly computes still runs.
TEST_F(ReadOnlyStatementTest, TheFunctionsOfReportsAndSearchesRun)
{
    const char* statements[] = {
        "SELECT \"DATE\", SUM(QUANTITY) FROM FUEL WHERE FUELTYPE = 'Diesel' GROUP BY \"DATE\" ORDER BY \"DATE\" ASC;",
        "SELECT COUNT(ID), MIN(ODOMETER), MAX(ODOMETER), AVG(QUANTITY), TOTAL(COST) FROM FUEL",
        "SELECT * FROM FUEL WHERE VEHICLEID LIKE '%' || 'AR' || '%'",
        "SELECT strftime('%Y-%m', \"DATE\"), date(\"DATE\", '+1 month'), julianday('2024-02-01') - julianday(\"DATE\"), "
        "datetime('now') IS NOT NULL, unixepoch('2024-01-01') FROM FUEL",
        "SELECT round(COST / NULLIF(QUANTITY, 0), 2), abs(-ODOMETER), ifnull(NOTE, ''), coalesce(NOTE, '-'), "
        "iif(FULL = 1, 'full', 'part'), CAST(ODOMETER AS TEXT) FROM FUEL",
        "SELECT upper(VEHICLEID), lower(VEHICLEID), substr(VEHICLEID, 1, 2), length(VEHICLEID), "
        "replace(VEHICLEID, 'A', 'B'), trim(' x '), instr(VEHICLEID, 'A'), printf('%.2f', ODOMETER), "
        "group_concat(VEHICLEID, ',') FROM FUEL",
        "SELECT VEHICLEID, row_number() OVER (ORDER BY ODOMETER), lag(ODOMETER) OVER (ORDER BY ODOMETER) FROM FUEL",
        "SELECT typeof(ODOMETER), floor(ODOMETER / 1000), sqrt(ODOMETER) FROM FUEL",
    };
    for (const char* sql : statements) {
        EXPECT_EQ(ReadOnlyStatement::reopen(dm, QStringLiteral("tblStatistics"), QString::fromUtf8(sql)), QString())
            << sql;
        EXPECT_TRUE(dm.dataset(QStringLiteral("tblStatistics")).isOpen()) << sql;
    }
}

// The two-argument fts3_tokenizer() is off on every connection the program opens, also where
// no gate stands: the window's connection, a one-statement handle and a job's connection.
TEST_F(ReadOnlyStatementTest, NoConnectionTakesATokenizerAddress)
{
    const QString set = QStringLiteral("SELECT fts3_tokenizer('simple', X'4141414141414141')");
    EXPECT_THROW(dm.connection().scalar(set), AppError);
    Connection own(db.path());
    EXPECT_THROW(own.scalar(set), AppError);
    Connection readOnly(db.path(), Connection::Access::ReadOnly);
    EXPECT_THROW(readOnly.scalar(set), AppError);
    EXPECT_THROW(OneStatement::exec(own, set), AppError);
    // The tokenizer is still the one SQLite registered.
    const QString address = QStringLiteral("SELECT hex(fts3_tokenizer('simple'))");
    EXPECT_EQ(own.scalar(address), dm.connection().scalar(address));
}

// A value longer than the limit of typed statements stops the read at once, told in plain words
// (a stored report or a search reads no gigabytes); the connection keeps SQLite's own limit for
// the program's reads and writes afterwards.
TEST_F(ReadOnlyStatementTest, AValueLongerThanTheLimitStopsTheRead)
{
    sqlite3* db = dm.connection().handle();
    const int own = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1);
    const char* statements[] = {
        "SELECT printf('%.*c', 20000000, 'x')",
        "SELECT replace(printf('%.*c', 5000000, 'x'), 'x', 'xxxx')",
        "SELECT group_concat(printf('%.*c', 1000000, 'x')) FROM "
        "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) SELECT i FROM n)",
    };
    for (const char* sql : statements) {
        const QString why = ReadOnlyStatement::reopen(dm, QStringLiteral("tblStatistics"), QString::fromUtf8(sql));
        EXPECT_TRUE(why.contains(QLatin1String("longer than 8 MB"))) << sql << ": " << why.toStdString();
        EXPECT_FALSE(dm.dataset(QStringLiteral("tblStatistics")).isOpen()) << sql;
        EXPECT_EQ(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1), own) << sql;
    }
    ASSERT_EQ(ReadOnlyStatement::reopen(dm, QStringLiteral("tblStatistics"),
                                        QStringLiteral("SELECT length(printf('%.*c', 1000000, 'x'))")),
              QString());
    EXPECT_EQ(dm.dataset(QStringLiteral("tblStatistics")).value(0, 0).toInt(), 1000000);
}

} // namespace
