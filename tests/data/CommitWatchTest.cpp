// The commit notice as its listeners hear it: a watch of some tables gets what the operations
// committed in one turn of the event loop wrote to them, together, once; nothing for other
// tables or for a rolled-back operation.
#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "support/Builders.h"
#include "support/CommitNotices.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CommitWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dm.open(m_db.path());
        Builders::addVehicle(c(), {.idName = QStringLiteral("CAR1")});
        Builders::addVehicle(c(), {.idName = QStringLiteral("CAR2")});
    }

    Connection& c() { return m_dm.connection(); }

    // One operation: a fill-up of the vehicle, a reading, an expense, as asked; committed or not.
    void operation(const QStringList& tables, bool commit, const QString& vehicle = QStringLiteral("CAR1"))
    {
        Transaction tx(c());
        for (const QString& table : tables) {
            if (table == QLatin1String("FUEL"))
                Builders::addFill(c(), {.vehicle = vehicle, .odometer = 1000});
            else if (table == QLatin1String("ODOREADING"))
                Builders::addReading(c(), {.vehicle = vehicle, .odometer = 1000});
            else if (table == QLatin1String("EXPENSE"))
                Builders::addExpense(c(), {.vehicle = vehicle});
        }
        if (commit)
            tx.commit();
    }

    TempDatabase m_db;
    DataModule m_dm;
};

TEST_F(CommitWatchTest, OneBatchPerTurnWithWhatWasWrittenToTheTablesOfInterest)
{
    std::vector<CommitNotice> heard;
    CommitWatch watch(m_dm, {"FUEL", "ODOREADING"}, [&](const CommitNotice& n) { heard.push_back(n); });

    operation({"FUEL", "EXPENSE"}, true);
    operation({"ODOREADING"}, true, QStringLiteral("CAR2"));
    operation({"EXPENSE"}, true);
    EXPECT_TRUE(heard.empty()); // not inside the operation's own steps
    EXPECT_TRUE(watch.isPending());
    CommitNotices::deliver();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].tables(), (QSet<QString>{"FUEL", "ODOREADING"}));
    EXPECT_EQ(heard[0].table("FUEL")->vehicles, QSet<QString>{"CAR1"});
    EXPECT_EQ(heard[0].table("ODOREADING")->vehicles, QSet<QString>{"CAR2"});

    operation({"EXPENSE"}, true); // nothing it reads
    operation({"FUEL"}, false);   // rolled back
    CommitNotices::deliver();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_FALSE(watch.isPending());

    operation({"FUEL"}, true);
    watch.flush(); // asked for at once
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].tables(), QSet<QString>{"FUEL"});
    CommitNotices::deliver();
    EXPECT_EQ(heard.size(), 2u); // delivered once only

    operation({"FUEL"}, true);
    watch.drop(); // its listener has read everything meanwhile
    CommitNotices::deliver();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(CommitWatchTest, InnerLevelsJoinTheOperationAndAFailedPartTellsNothing)
{
    std::vector<CommitNotice> heard;
    CommitWatch watch(m_dm, {"FUEL", "ODOREADING"}, [&](const CommitNotice& n) { heard.push_back(n); });
    {
        Transaction outer(c());
        {
            Transaction inner(c());
            Builders::addReading(c(), {.vehicle = QStringLiteral("CAR2"), .odometer = 5});
            inner.commit();
        }
        Builders::addFill(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 5});
        outer.commit();
    }
    {
        Transaction outer(c());
        Builders::addFill(c(), {.vehicle = QStringLiteral("CAR2"), .odometer = 6});
        {
            Transaction inner(c()); // ends without commit: the whole operation fails
            Builders::addReading(c(), {.vehicle = QStringLiteral("CAR1"), .odometer = 6});
        }
        EXPECT_THROW(outer.commit(), std::exception);
    }
    CommitNotices::deliver();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].tables(), (QSet<QString>{"FUEL", "ODOREADING"}));
    EXPECT_EQ(heard[0].table("FUEL")->vehicles, QSet<QString>{"CAR1"});
    EXPECT_EQ(heard[0].table("ODOREADING")->vehicles, QSet<QString>{"CAR2"});
}

} // namespace
