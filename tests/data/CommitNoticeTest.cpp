// The commit notice as the connection collects it: the tables, rows and vehicles that committed
// operations wrote, noted by SQLite's hooks without any code naming them, nothing of a rolled-back
// operation, every row of an unconditioned DELETE, the rows a rename cascades to, the rows of a
// table another connection altered and the writes of a one-statement handle.
#include "data/DataModule.h"
#include "data/OneStatement.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CommitNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.open(db.path());
        QObject::connect(&dm, &DataModule::committed, [this](const CommitNotice& n) { heard.push_back(n); });
        Builders::addVehicle(c(), {.idName = QStringLiteral("CAR1")});
        Builders::addVehicle(c(), {.idName = QStringLiteral("CAR2")});
        heard.clear();
    }

    Connection& c() { return dm.connection(); }
    // A one-statement handle (ExecSQL's, a job's connection), whose commits the data module hears.
    OneStatement::Result exec(const QString& sql)
    {
        Connection own(db.path());
        own.setCommitListener([this](const CommitNotice& notice) { dm.announce(notice); });
        return OneStatement::exec(own, sql);
    }
    QSet<QString> vehiclesOf(const CommitNotice& notice, const char* table) const
    {
        const CommitNotice::Table* t = notice.table(QLatin1String(table));
        return t ? t->vehicles : QSet<QString>{QStringLiteral("<not written>")};
    }

    TempDatabase db;
    DataModule dm;
    std::vector<CommitNotice> heard;
};

TEST_F(CommitNoticeTest, AnOperationTellsItsTablesRowsAndVehiclesOnceAfterItsCommit)
{
    qint64 fill = 0;
    qint64 moved = 0;
    {
        Transaction tx(c());
        fill = Builders::addFill(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 100});
        moved = Builders::addFill(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 200});
        // A row moved to another vehicle touches both.
        c().exec(QStringLiteral("UPDATE FUEL SET VEHICLEID = 'CAR2' WHERE ID = ?"), {moved});
        Builders::addReading(c(), {.vehicle = QStringLiteral("CAR2"), .odometer = 200});
        c().exec(QStringLiteral("UPDATE SETTINGS SET VALUE = VALUE WHERE PARAMETER = 'DBVERSION'"));
        EXPECT_TRUE(heard.empty()); // nothing before the commit
        tx.commit();
    }
    ASSERT_EQ(heard.size(), 1u);
    const CommitNotice& n = heard[0];
    EXPECT_EQ(n.tables(), (QSet<QString>{"FUEL", "ODOREADING", "SETTINGS"}));
    EXPECT_EQ(n.table("FUEL")->rows, (QSet<qint64>{fill, moved}));
    EXPECT_EQ(vehiclesOf(n, "FUEL"), (QSet<QString>{"CAR1", "CAR2"}));
    EXPECT_EQ(vehiclesOf(n, "ODOREADING"), QSet<QString>{"CAR2"});
    // SETTINGS names no vehicle: any vehicle counts as touched.
    EXPECT_FALSE(n.table("SETTINGS")->vehiclesKnown);
    EXPECT_TRUE(n.touches({"SETTINGS"}, QStringLiteral("CAR9")));
    EXPECT_TRUE(n.touches({"FUEL"}, QStringLiteral("CAR2")));
    EXPECT_FALSE(n.touches({"ODOREADING"}, QStringLiteral("CAR1")));
    EXPECT_FALSE(n.touches({"EXPENSE", "LICENCE"}, QStringLiteral("CAR1")));
    EXPECT_TRUE(n.renamed().isEmpty());

    // A statement outside any transaction is an operation of its own.
    heard.clear();
    Builders::addExpense(c(), {.vehicle = QStringLiteral("CAR2")});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(vehiclesOf(heard[0], "EXPENSE"), QSet<QString>{"CAR2"});
}

TEST_F(CommitNoticeTest, NothingOfARolledBackOperationOrAFailedStatement)
{
    {
        Transaction tx(c());
        Builders::addFill(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 100});
        c().exec(QStringLiteral("DELETE FROM ODOREADING"));
    } // no commit
    // A statement refused by a constraint outside a transaction writes nothing.
    EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO FUEL (VEHICLEID) VALUES ('NO SUCH CAR')")), std::exception);
    EXPECT_TRUE(heard.empty());

    // The next operation tells only its own rows.
    const qint64 reading = Builders::addReading(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 1});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].tables(), QSet<QString>{"ODOREADING"});
    EXPECT_EQ(heard[0].table("ODOREADING")->rows, QSet<qint64>{reading});
}

TEST_F(CommitNoticeTest, AnUnconditionedDeleteTellsEveryRowItRemoved)
{
    const qint64 a = Builders::addReading(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 1});
    const qint64 b = Builders::addReading(c(), {.vehicle = QStringLiteral("CAR2"), .odometer = 2});
    heard.clear();
    c().exec(QStringLiteral("DELETE FROM ODOREADING"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].table("ODOREADING")->rows, (QSet<qint64>{a, b}));
    EXPECT_EQ(vehiclesOf(heard[0], "ODOREADING"), (QSet<QString>{"CAR1", "CAR2"}));

    // An empty table: nothing was written, nothing is told.
    heard.clear();
    c().exec(QStringLiteral("DELETE FROM ODOREADING"));
    EXPECT_TRUE(heard.empty());
}

TEST_F(CommitNoticeTest, ARenameIsToldWithTheRowsItCascadesTo)
{
    const qint64 fill = Builders::addFill(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 100});
    Builders::addFill(c(), {.vehicle = QStringLiteral("CAR2"), .odometer = 100});
    heard.clear();
    c().exec(QStringLiteral("UPDATE VEHICLE SET IDNAME = 'CAR9' WHERE IDNAME = 'CAR1'"));
    ASSERT_EQ(heard.size(), 1u);
    const CommitNotice& n = heard[0];
    EXPECT_EQ(n.renamed(), (QHash<QString, QString>{{"CAR1", "CAR9"}}));
    EXPECT_EQ(vehiclesOf(n, "VEHICLE"), (QSet<QString>{"CAR1", "CAR9"}));
    EXPECT_EQ(n.table("FUEL")->rows, QSet<qint64>{fill});
    EXPECT_EQ(vehiclesOf(n, "FUEL"), (QSet<QString>{"CAR1", "CAR9"}));
    EXPECT_FALSE(n.touches({"FUEL"}, QStringLiteral("CAR2")));
}

TEST_F(CommitNoticeTest, ATableOfAnotherShapeIsToldWithItsVehiclesUnknownUntilTheShapeIsRead)
{
    c().exec(QStringLiteral("CREATE TABLE LATER (ID INTEGER PRIMARY KEY, VEHICLEID VARCHAR REFERENCES VEHICLE (IDNAME))"));
    c().exec(QStringLiteral("INSERT INTO LATER (VEHICLEID) VALUES ('CAR1')"));
    ASSERT_FALSE(heard.empty());
    EXPECT_FALSE(heard.back().table("LATER")->vehiclesKnown);
    EXPECT_TRUE(heard.back().touches({"LATER"}, QStringLiteral("CAR2")));
    c().exec(QStringLiteral("INSERT INTO LATER (VEHICLEID) VALUES ('CAR2')"));
    EXPECT_TRUE(heard.back().table("LATER")->vehiclesKnown);
    EXPECT_EQ(vehiclesOf(heard.back(), "LATER"), QSet<QString>{"CAR2"});

    // A column added to a known table moves no column, and is noticed as another shape.
    c().exec(QStringLiteral("ALTER TABLE FUEL ADD COLUMN EXTRA VARCHAR"));
    Builders::addFill(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 5});
    EXPECT_FALSE(heard.back().table("FUEL")->vehiclesKnown);
    Builders::addFill(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 6});
    EXPECT_EQ(vehiclesOf(heard.back(), "FUEL"), QSet<QString>{"CAR1"});
}

TEST_F(CommitNoticeTest, ATableAnotherConnectionAlteredIsToldWithTheVehiclesItsRowsNameNow)
{
    Builders::addReading(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 1});
    {
        // Another installation drops a column in front of the vehicle and adds it again: the
        // vehicle moves one place up, the count of columns stays.
        Connection other(db.path());
        other.exec(QStringLiteral("ALTER TABLE ODOREADING DROP COLUMN CREATEDBY"));
        other.exec(QStringLiteral("ALTER TABLE ODOREADING ADD COLUMN CREATEDBY VARCHAR"));
    }
    heard.clear();
    Builders::addReading(c(), {.vehicle = QStringLiteral("CAR2"), .odometer = 2});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard.back().touches({"ODOREADING"}, QStringLiteral("CAR2")));
    // Read again: the next reading names its vehicle.
    Builders::addReading(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 3});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(vehiclesOf(heard.back(), "ODOREADING"), QSet<QString>{"CAR1"});
}

TEST_F(CommitNoticeTest, AOneStatementHandleIsHeardAsTheConnectionIs)
{
    Builders::addReading(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 1});
    Builders::addReading(c(), {.vehicle = QStringLiteral("CAR2"), .odometer = 2});
    heard.clear();
    exec(QStringLiteral("DELETE FROM ODOREADING WHERE VEHICLEID = 'CAR2'; DELETE FROM ODOREADING"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(vehiclesOf(heard[0], "ODOREADING"), QSet<QString>{"CAR2"}); // only the first statement ran
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM ODOREADING")).toInt(), 1);

    // A statement that fails while it runs is an error, and tells nothing.
    heard.clear();
    EXPECT_THROW(exec(QStringLiteral("INSERT INTO FUEL (ID, VEHICLEID) VALUES (1, 'CAR1'), (1, 'CAR1')")),
                 std::exception);
    EXPECT_THROW(exec(QStringLiteral("SELEKT 1")), std::exception);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt(), 0);
}

} // namespace
