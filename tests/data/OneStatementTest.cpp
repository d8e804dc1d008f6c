// The one-statement runner: the first statement of a text on a connection of its own with the
// pragmas of every connection, every step checked, the rest of the text reported and not run,
// compaction that gives the file's free pages back, and the SQL page's statement that writes
// in a transaction that Cancel rolls back.
#include "data/AppError.h"
#include "data/DataModule.h"
#include "data/JobContext.h"
#include "data/JobRunner.h"
#include "data/OneStatement.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <QFileInfo>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

class OneStatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.open(db.path());
        QObject::connect(&dm, &DataModule::committed, [this](const CommitNotice& n) { heard.push_back(n); });
        Builders::addVehicle(c(), {.idName = QStringLiteral("CAR1")});
        heard.clear();
    }

    Connection& c() { return dm.connection(); }
    // As ExecSQL and the compaction run it: on a connection of its own to the file (a job's),
    // whose commits the data module hears.
    OneStatement::Result exec(const QString& sql)
    {
        Connection own(db.path());
        own.setCommitListener([this](const CommitNotice& notice) { dm.announce(notice); });
        return OneStatement::exec(own, sql);
    }
    qint64 pragma(const char* name) { return c().scalar(QStringLiteral("PRAGMA %1").arg(QLatin1String(name))).toLongLong(); }

    TempDatabase db;
    DataModule dm;
    std::vector<CommitNotice> heard;
};

TEST_F(OneStatementTest, OnlyTheFirstStatementRunsAndTheRestIsReported)
{
    const struct {
        const char* sql;
        const char* notRun;
    } cases[] = {
        {"UPDATE VEHICLE SET MAKER = 'A' WHERE IDNAME = 'CAR1'; UPDATE VEHICLE SET MAKER = 'B'", "UPDATE VEHICLE SET MAKER = 'B'"},
        {"UPDATE VEHICLE SET MAKER = 'A' WHERE IDNAME = 'CAR1';", ""},
        {"UPDATE VEHICLE SET MAKER = 'A' WHERE IDNAME = 'CAR1';  -- done\n ;; /* nothing */ ", ""},
        {"UPDATE VEHICLE SET MAKER = 'A' WHERE IDNAME = 'CAR1'; DELET FROM VEHICLE", "DELET FROM VEHICLE"},
    };
    for (const auto& c : cases) {
        const OneStatement::Result result = exec(QString::fromUtf8(c.sql));
        EXPECT_EQ(result.notRun, QString::fromUtf8(c.notRun)) << c.sql;
        EXPECT_EQ(this->c().scalar(QStringLiteral("SELECT MAKER FROM VEHICLE WHERE IDNAME = 'CAR1'")).toString(),
                  QStringLiteral("A"))
            << c.sql;
    }
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.front().touches({"VEHICLE"}, QStringLiteral("CAR1")));
}

TEST_F(OneStatementTest, ItsConnectionKeepsTheForeignKeys)
{
    Builders::addFill(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 100});
    heard.clear();
    EXPECT_THROW(exec(QStringLiteral("DELETE FROM VEHICLE WHERE IDNAME = 'CAR1'")), AppError);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE")).toInt(), 1);
    EXPECT_TRUE(heard.empty());
}

// A statement that goes wrong on a later row fails, rather than passing after its first step.
TEST_F(OneStatementTest, EveryStepIsChecked)
{
    try {
        exec(QStringLiteral("SELECT CASE WHEN v = 3 THEN abs(-9223372036854775807 - 1) ELSE v END "
                                              "FROM (SELECT 1 AS v UNION ALL SELECT 2 UNION ALL SELECT 3)"));
        ADD_FAILURE() << "the overflow on the third row passed";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("overflow"))) << e.message().toStdString();
    }
}

TEST_F(OneStatementTest, AnotherConnectionsWriteTransactionMakesItBusyNotSilent)
{
    Connection other(db.path());
    Transaction hold(other);
    other.exec(QStringLiteral("UPDATE VEHICLE SET MAKER = 'held'"));
    try {
        exec(QStringLiteral("VACUUM"));
        ADD_FAILURE() << "VACUUM ran under another connection's write transaction";
    } catch (const AppError& e) {
        EXPECT_EQ(e.className(), ErrorClass::DatabaseBusy);
    }
}

TEST_F(OneStatementTest, VacuumGivesTheFreePagesOfDeletedRowsBack)
{
    c().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO NOTE (NAME, NOTE) SELECT 'note ' || i, printf('%.2000c', 'x') FROM n"));
    c().exec(QStringLiteral("DELETE FROM NOTE"));
    c().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const qint64 pagesBefore = pragma("page_count");
    ASSERT_GT(pragma("freelist_count"), 1000);
    const qint64 bytesBefore = QFileInfo(db.path()).size();
    heard.clear();

    exec(QStringLiteral("VACUUM;"));

    EXPECT_EQ(pragma("freelist_count"), 0);
    EXPECT_LT(pragma("page_count"), pagesBefore - 1000);
    EXPECT_TRUE(heard.empty()) << "compaction writes no row";
    dm.close();
    EXPECT_LT(QFileInfo(db.path()).size(), bytesBefore / 2);
}

// The SQL page's statement as its job runs it (OneStatement::console on the job's connection),
// with the user's Cancel asked before the statement is run: SQLite does not stop a statement
// that it steps to its end before it looks at Cancel (a short one, or one whose time goes into
// one call of a function), so what it wrote is kept or not by the runner alone.
class OneStatementConsoleTest : public OneStatementTest {
protected:
    // How the job ended.
    JobHandle::State console(const QString& sql, bool cancelFirst)
    {
        QSemaphore asked;
        JobHandle* job = jobs.start({QStringLiteral("btnRunExecSQLClick"), Job::Access::Writes, [&asked, sql](JobContext& c) {
                                         asked.acquire();
                                         return QVariant(OneStatement::console(c, sql, StatementGate::Kind::Administrator).notRun);
                                     }});
        JobHandle::State end = JobHandle::State::Running;
        QObject::connect(job, &JobHandle::ended, job, [&end](JobHandle::State state) { end = state; });
        if (cancelFirst)
            job->cancel();
        asked.release();
        EXPECT_TRUE(QTest::qWaitFor([&end] { return end != JobHandle::State::Running; }, 20000)) << sql.toStdString();
        return end;
    }
    // The rows of NOTE and the schema.
    QString state()
    {
        return c().scalar(QStringLiteral("SELECT (SELECT group_concat(ID || ':' || ifnull(NAME, '-'), ';') FROM NOTE) || '|' || "
                                         "(SELECT group_concat(name || ':' || ifnull(sql, '-'), ';') FROM sqlite_master)"))
            .toString();
    }

    JobRunner jobs{dm};
};

struct WriteCase {
    const char* name;
    const char16_t* sql;
};

void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << QStringView(c.sql).toUtf8().toStdString();
}

class OneStatementCancelledWrite : public OneStatementConsoleTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(OneStatementCancelledWrite, KeepsNothingAndEndsAsCancelled)
{
    Builders::addNote(c(), {.name = QStringLiteral("kept")});
    heard.clear();
    const QString before = state();
    // UTF-16, which keeps a byte-order mark at the start as it is.
    const QString sql = QStringView(GetParam().sql).toString();

    EXPECT_EQ(console(sql, true), JobHandle::State::Cancelled);
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(heard.empty());

    // Not cancelled, the same statement is written.
    EXPECT_EQ(console(sql, false), JobHandle::State::Finished);
    EXPECT_NE(state(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, OneStatementCancelledWrite,
    ::testing::Values(WriteCase{"Update", u"UPDATE NOTE SET NAME = hex(randomblob(1000))"},
                      WriteCase{"Insert", u"INSERT INTO NOTE (NAME) VALUES (replace(hex(zeroblob(1000)), '0', 'ab'))"},
                      WriteCase{"Delete", u"DELETE FROM NOTE"},
                      WriteCase{"Replace", u"REPLACE INTO NOTE (ID, NAME) SELECT ID, 'other' FROM NOTE"},
                      WriteCase{"With", u"WITH n(v) AS (SELECT 'with') INSERT INTO NOTE (NAME) SELECT v FROM n"},
                      WriteCase{"CreateAs", u"CREATE TABLE COPIED AS SELECT * FROM NOTE"},
                      WriteCase{"Alter", u"ALTER TABLE NOTE ADD COLUMN EXTRA"},
                      // What SQLite reads as blanks before the first word.
                      WriteCase{"FormFeed", u"\fUPDATE NOTE SET NAME = hex(randomblob(1000))"},
                      WriteCase{"ByteOrderMark", u"\uFEFFUPDATE NOTE SET NAME = 'byte-order mark'"},
                      WriteCase{"CommentThenFormFeed", u"/* x */\r\f\fINSERT INTO NOTE (NAME) VALUES ('x')"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// What SQLite runs only outside a transaction, or what controls one, runs as typed: each takes
// effect, as before.
TEST_F(OneStatementConsoleTest, WhatRunsOnlyOutsideATransactionRunsAsTyped)
{
    c().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                            "INSERT INTO NOTE (NAME, NOTE) SELECT 'note ' || i, printf('%.2000c', 'x') FROM n"));
    c().exec(QStringLiteral("DELETE FROM NOTE"));
    ASSERT_GT(pragma("freelist_count"), 100);
    const struct {
        const char* sql;
        const char* check;
        qint64 expected;
    } cases[] = {
        {"  /* compact */ vacuum;", "PRAGMA freelist_count", 0},
        {"PRAGMA user_version = 7", "PRAGMA user_version", 7},
        {"PRAGMA wal_checkpoint(TRUNCATE)", "PRAGMA user_version", 7},
        {"BEGIN IMMEDIATE", "SELECT COUNT(*) FROM NOTE", 0},
        {"SAVEPOINT s", "SELECT COUNT(*) FROM NOTE", 0},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(console(QString::fromLatin1(k.sql), false), JobHandle::State::Finished) << k.sql;
        EXPECT_EQ(c().scalar(QString::fromLatin1(k.check)).toLongLong(), k.expected) << k.sql;
    }
    // Nothing the typed transaction control opened outlives the job: the file takes writes.
    c().exec(QStringLiteral("INSERT INTO NOTE (NAME) VALUES ('after')"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM NOTE")).toInt(), 1);
}

} // namespace
