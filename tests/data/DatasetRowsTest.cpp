// The rows a dataset shows, taken apart from it (what an export writes while the window goes on):
// they stay as they were taken however the dataset changes afterwards, and rows that a grid reads
// a block at a time are read by another thread on that thread's own connection.
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DatasetRows.h"
#include "support/ScriptDatabase.h"
#include "support/StatementCounter.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>
#include <vector>

namespace {

// 3,000 items, two in three of owner A, a blob in some.
const char* const kSchema = R"(
BEGIN;
CREATE TABLE ITEM (ID INTEGER PRIMARY KEY AUTOINCREMENT, OWNER VARCHAR, NAME VARCHAR, AMOUNT DOUBLE, PICTURE BLOB);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
INSERT INTO ITEM (OWNER, NAME, AMOUNT, PICTURE)
SELECT CASE WHEN i % 3 = 0 THEN 'B' ELSE 'A' END, 'Item ' || (i * 7919 % 1000),
       CASE WHEN i % 11 = 0 THEN NULL ELSE i / 4.0 END, CASE WHEN i % 100 = 1 THEN zeroblob(12) END
FROM n;
COMMIT;
)";

using Cells = std::vector<std::vector<QVariant>>;

// Every cell of a Dataset or of DatasetRows, row by row.
template <class Rows>
Cells cellsOf(const Rows& rows)
{
    Cells cells(size_t(rows.rowCount()));
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            cells[size_t(r)].push_back(rows.value(r, c));
    return cells;
}

class DatasetRowsTest : public ::testing::Test {
protected:
    // The items read whole (0) or a block at a time above this many rows, as a grid reads a
    // large table.
    void open(int pagedAbove)
    {
        ASSERT_FALSE(m_file.path().isEmpty());
        m_conn = std::make_unique<Connection>(m_file.path());
        m_items = std::make_unique<Dataset>(QStringLiteral("tblItem"), m_conn.get());
        m_items->setStatement(QStringLiteral("SELECT * FROM ITEM"));
        m_items->setPagedAbove(pagedAbove);
        m_items->open();
        ASSERT_EQ(m_items->rowCount(), 3000);
    }

    // Owner A's items by name, descending, one of them edited, one deleted and a new one added,
    // none of it saved: what the page shows.
    void arrangeAsShown()
    {
        Dataset& ds = *m_items;
        ds.setFilter([](const Dataset::RowView& row) { return row.value(QStringLiteral("OWNER")).toString() == QLatin1String("A"); });
        ds.setSort({{QStringLiteral("NAME"), Qt::DescendingOrder}});
        ds.setValue(5, QStringLiteral("NAME"), QStringLiteral("Edited, not saved"));
        ds.deleteRow(7);
        const int added = ds.appendRow();
        ds.setValue(added, QStringLiteral("OWNER"), QStringLiteral("A"));
        ds.setValue(added, QStringLiteral("NAME"), QStringLiteral("New, not saved"));
        ds.setValue(added, QStringLiteral("AMOUNT"), 1.5);
    }

    ScriptDatabase m_file{kSchema};
    std::unique_ptr<Connection> m_conn;
    std::unique_ptr<Dataset> m_items;
};

class DatasetRowsReads : public DatasetRowsTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { open(GetParam()); }
};

TEST_P(DatasetRowsReads, StayAsTakenWhateverTheDatasetDoesAfterwards)
{
    arrangeAsShown();
    const Cells shown = cellsOf(*m_items);
    ASSERT_EQ(shown.size(), 2000u); // A's 2,000 items, less the deleted one, with the new one
    const DatasetRows rows = m_items->rowsShown();
    EXPECT_EQ(rows.rowCount(), m_items->rowCount());
    EXPECT_EQ(rows.columnCount(), m_items->columnCount());
    EXPECT_EQ(rows.columnName(2), QStringLiteral("NAME"));
    EXPECT_EQ(rows.columnType(3), QStringLiteral("DOUBLE"));
    EXPECT_TRUE(cellsOf(rows) == shown);

    // The page goes on: another order, the edits dropped, another filter, the rows read again.
    m_items->setSort({{QStringLiteral("AMOUNT"), Qt::AscendingOrder}});
    m_items->cancelUpdates();
    m_items->clearFilter();
    m_items->refresh();
    ASSERT_FALSE(cellsOf(*m_items) == shown);
    EXPECT_TRUE(cellsOf(rows) == shown);
    m_items->close();
    EXPECT_TRUE(cellsOf(rows) == shown);
}

// A write of the program's own, saved and read again, changes the dataset but not the rows read
// whole that were taken before it. (Rows read a block at a time show what is stored when a block
// is read, as their grid does.)
TEST_F(DatasetRowsTest, ASavedWriteAfterwardsLeavesRowsReadWholeAsTaken)
{
    open(0);
    arrangeAsShown();
    const Cells shown = cellsOf(*m_items);
    const DatasetRows rows = m_items->rowsShown();
    m_items->applyUpdates();
    m_conn->exec(QStringLiteral("UPDATE ITEM SET NAME = 'renamed'"));
    m_items->refresh();
    EXPECT_TRUE(cellsOf(rows) == shown);
}

// Read on another thread with that thread's own connection, the rows are the ones shown, and the
// dataset's connection (the window's) runs nothing for them.
TEST_P(DatasetRowsReads, AnotherThreadReadsThemOnItsOwnConnection)
{
    arrangeAsShown();
    const Cells shown = cellsOf(*m_items);
    const DatasetRows rows = m_items->rowsShown();
    StatementCounter windowStatements(m_conn->handle());
    Cells read;
    std::unique_ptr<QThread> reader(QThread::create([&] {
        Connection own(m_file.path(), Connection::Access::ReadOnly);
        read = cellsOf(rows.readingOn(own));
    }));
    reader->start();
    ASSERT_TRUE(reader->wait(60000));
    EXPECT_TRUE(read == shown);
    EXPECT_EQ(windowStatements.count(), 0) << windowStatements.listing().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reads, DatasetRowsReads, ::testing::Values(0, 100),
                         [](const auto& info) { return info.param == 0 ? "Whole" : "ByBlocks"; });

} // namespace
