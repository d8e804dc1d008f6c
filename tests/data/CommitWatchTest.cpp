// The commit notice as its listeners hear it: a watch of some tables gets the written ones of
// the operations committed in one turn of the event loop together, once; nothing for other
// tables or for a rolled-back operation.
#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "support/CommitNotices.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CommitWatchTest : public ::testing::Test {
protected:
    void SetUp() override { m_dm.open(m_db.path()); }

    // One operation writing these tables (each marked), committed or rolled back.
    void operation(const QStringList& tables, bool commit)
    {
        Connection& c = m_dm.connection();
        Transaction tx(c);
        for (const QString& table : tables)
            c.markWritten(table);
        if (commit)
            tx.commit();
    }

    TempDatabase m_db;
    DataModule m_dm;
};

TEST_F(CommitWatchTest, OneBatchPerTurnWithTheWrittenTablesOfInterest)
{
    std::vector<QSet<QString>> heard;
    CommitWatch watch(m_dm, {"FUEL", "ODOREADING"}, [&](const QSet<QString>& t) { heard.push_back(t); });

    operation({"fuel", "VEHICLE"}, true);
    operation({"ODOREADING"}, true);
    operation({"EXPENSE"}, true);
    EXPECT_TRUE(heard.empty()); // not inside the operation's own steps
    EXPECT_TRUE(watch.isPending());
    CommitNotices::deliver();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (QSet<QString>{"FUEL", "ODOREADING"}));

    operation({"EXPENSE", "VEHICLE"}, true); // nothing it reads
    operation({"FUEL"}, false);              // rolled back
    CommitNotices::deliver();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_FALSE(watch.isPending());

    operation({"FUEL"}, true);
    watch.flush(); // asked for at once
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], QSet<QString>{"FUEL"});
    CommitNotices::deliver();
    EXPECT_EQ(heard.size(), 2u); // delivered once only
}

TEST_F(CommitWatchTest, InnerLevelsJoinTheOperationAndAFailedPartTellsNothing)
{
    std::vector<QSet<QString>> heard;
    CommitWatch watch(m_dm, {"FUEL", "ODOREADING"}, [&](const QSet<QString>& t) { heard.push_back(t); });
    Connection& c = m_dm.connection();
    {
        Transaction outer(c);
        {
            Transaction inner(c);
            c.markWritten("ODOREADING");
            inner.commit();
        }
        c.markWritten("FUEL");
        outer.commit();
    }
    {
        Transaction outer(c);
        c.markWritten("FUEL");
        {
            Transaction inner(c); // ends without commit: the whole operation fails
            c.markWritten("ODOREADING");
        }
        EXPECT_THROW(outer.commit(), std::exception);
    }
    CommitNotices::deliver();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (QSet<QString>{"FUEL", "ODOREADING"}));
}

} // namespace
