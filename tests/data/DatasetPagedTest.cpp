// A dataset over more rows than its paging limit reads only their IDs at once and the other
// cells a block of rows at a time as they are asked for: it shows, sorts, filters, writes and
// refuses what a dataset reading every row does, and its memory follows the rows looked at.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DatasetPages.h"
#include "support/ScriptDatabase.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// 200,000 items, three in four of owner A; names in mixed case, amounts with NULLs, a blob in
// one row of 500.
const char* const kPagedSchema = R"(
BEGIN;
CREATE TABLE ITEM (ID INTEGER PRIMARY KEY AUTOINCREMENT, OWNER VARCHAR, NAME VARCHAR, AMOUNT DOUBLE,
                   "COUNT" INTEGER, NOTE TEXT, PICTURE BLOB);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)
INSERT INTO ITEM (OWNER, NAME, AMOUNT, "COUNT", NOTE, PICTURE)
SELECT CASE WHEN i % 4 = 0 THEN 'B' ELSE 'A' END,
       CASE WHEN i % 3 = 0 THEN 'item ' ELSE 'Item ' END || (i * 7919 % 1000),
       CASE WHEN i % 11 = 0 THEN NULL ELSE (i * 37 % 1000) / 10.0 END, i % 7,
       CASE WHEN i % 13 = 0 THEN 'note ' || i END,
       CASE WHEN i % 500 = 1 THEN zeroblob(20 + i % 7) END
FROM n;
COMMIT;
)";

constexpr int kOwnedRows = 150000;
constexpr int kLimit = 1000; // rows above which the dataset under test reads by blocks

class DatasetPagedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_file.path();
        ASSERT_FALSE(m_path.isEmpty());
        m_conn = std::make_unique<Connection>(m_path);
    }

    // Owner A's items by amount (paged above `above` rows; 0: every row read at once).
    std::unique_ptr<Dataset> items(int above)
    {
        auto ds = std::make_unique<Dataset>(QStringLiteral("tblItem"), m_conn.get());
        ds->setStatement(QStringLiteral("SELECT * FROM ITEM"));
        ds->setCondition(QStringLiteral("\"OWNER\" = ?"), {QStringLiteral("A")}, QStringLiteral("\"AMOUNT\", \"ID\""));
        ds->setPagedAbove(above);
        ds->open();
        return ds;
    }

    static std::vector<qint64> ids(const Dataset& ds)
    {
        std::vector<qint64> out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out.push_back(ds.id(r));
        return out;
    }

    // Reads every cell, as a grid scrolled from the first row to the last one.
    static void readAll(const Dataset& ds)
    {
        for (int r = 0; r < ds.rowCount(); ++r)
            for (int c = 0; c < ds.columnCount(); ++c)
                ds.value(r, c);
    }

    ScriptDatabase m_file{kPagedSchema};
    QString m_path;
    std::unique_ptr<Connection> m_conn;
};

TEST_F(DatasetPagedTest, ShowsEveryCellAsAFullReadAndHoldsOnlyTheRowsLookedAt)
{
    auto full = items(0);
    auto paged = items(kLimit);
    ASSERT_EQ(full->rowCount(), kOwnedRows);
    ASSERT_EQ(paged->rowCount(), kOwnedRows);
    // Opened, only the IDs are held.
    const std::size_t opened = paged->snapshotBytes();
    EXPECT_LT(opened, full->snapshotBytes() / 3);
    EXPECT_LT(opened, std::size_t(kOwnedRows) * 9);
    for (int r = 0; r < full->rowCount(); ++r) {
        for (int c = 0; c < full->columnCount(); ++c) {
            ASSERT_EQ(paged->value(r, c), full->value(r, c)) << "row " << r << " column " << c;
            ASSERT_EQ(paged->originalValue(r, c), full->originalValue(r, c));
        }
        ASSERT_EQ(paged->hasBlob(r, paged->column(QStringLiteral("PICTURE"))),
                  full->hasBlob(r, full->column(QStringLiteral("PICTURE"))));
    }
    // Scrolled through, the blocks not used lately are dropped again: what is held is the
    // IDs and the blocks kept, however many rows were looked at.
    const std::size_t rowsKept = DatasetSnapshot::Pages::kBlocksKept * DatasetSnapshot::Pages::kBlockRows;
    const std::size_t bytesPerRow = (full->snapshotBytes() + kOwnedRows - 1) / kOwnedRows;
    EXPECT_LT(paged->snapshotBytes(), opened + rowsKept * bytesPerRow * 2);
    EXPECT_LT(paged->snapshotBytes(), full->snapshotBytes());
    const int blob = paged->findId(1501);
    ASSERT_GE(blob, 0);
    EXPECT_EQ(paged->blob(blob, paged->column(QStringLiteral("PICTURE"))), QByteArray(20 + 1501 % 7, '\0'));
    EXPECT_EQ(paged->findId(4), -1); // owner B
}

struct OrderCase {
    const char* what;
    std::vector<Dataset::SortKey> sort;
    bool filtered;
};

class DatasetPagedOrder : public DatasetPagedTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DatasetPagedOrder, SortsAndFiltersAsAFullRead)
{
    const OrderCase& c = GetParam();
    auto full = items(0);
    auto paged = items(kLimit);
    for (Dataset* ds : {full.get(), paged.get()}) {
        if (c.filtered) {
            const int amount = ds->column(QStringLiteral("AMOUNT"));
            ds->setFilter([amount](const Dataset::RowView& row) { return row.number(amount) > 50; });
        }
        ds->setSort(c.sort);
    }
    EXPECT_GT(full->rowCount(), 1000);
    EXPECT_EQ(ids(*paged), ids(*full)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DatasetPagedOrder,
    ::testing::Values(OrderCase{"TextWithoutCase", {{QStringLiteral("NAME")}}, false},
                      OrderCase{"NumbersWithNullsDescending", {{QStringLiteral("AMOUNT"), Qt::DescendingOrder}}, false},
                      OrderCase{"TwoKeys", {{QStringLiteral("COUNT")}, {QStringLiteral("NAME"), Qt::DescendingOrder}}, false},
                      OrderCase{"FilteredAndSorted", {{QStringLiteral("NOTE")}}, true},
                      OrderCase{"FilteredInTheStatementsOrder", {}, true}),
    [](const auto& info) { return std::string(info.param.what); });

struct EditCase {
    const char* what;
    const char* otherStatement; // what another connection does to the edited row meanwhile
    bool conflict;
};

class DatasetPagedEdit : public DatasetPagedTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(DatasetPagedEdit, AnEditIsWrittenAgainstTheValuesItWasReadWith)
{
    const EditCase& c = GetParam();
    auto ds = items(kLimit);
    const int row = 5;
    const qint64 id = ds->id(row);
    ds->setValue(row, QStringLiteral("NOTE"), QStringLiteral("mine"));
    // The row's block stays while every other one comes and goes.
    readAll(*ds);
    Connection other(m_path);
    other.exec(QString::fromLatin1(c.otherStatement), {id});
    if (!c.conflict) {
        ds->applyUpdates();
        EXPECT_EQ(m_conn->scalar(QStringLiteral("SELECT NOTE FROM ITEM WHERE ID = ?"), {id}).toString(),
                  QStringLiteral("mine"));
        EXPECT_EQ(ds->changeCount(), 0);
        return;
    }
    try {
        ds->applyUpdates();
        FAIL() << c.what << ": no conflict";
    } catch (const AppError& e) {
        EXPECT_EQ(e.className(), ErrorClass::EditConflict);
    }
    EXPECT_NE(m_conn->scalar(QStringLiteral("SELECT NOTE FROM ITEM WHERE ID = ?"), {id}).toString(), QStringLiteral("mine"));
    EXPECT_EQ(ds->changeCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    OtherWriters, DatasetPagedEdit,
    ::testing::Values(EditCase{"NoOtherWrite", "UPDATE ITEM SET NOTE = NOTE WHERE ID = ?", false},
                      EditCase{"TheyEditTheRow", "UPDATE ITEM SET AMOUNT = -1 WHERE ID = ?", true},
                      EditCase{"TheyDeleteTheRow", "DELETE FROM ITEM WHERE ID = ?", true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DatasetPagedTest, ARowDeletedBeforeItIsShownReadsEmptyUntilTheRowsAreReadAgain)
{
    auto ds = items(kLimit);
    const int last = ds->rowCount() - 1;
    const qint64 id = ds->id(last);
    Connection(m_path).exec(QStringLiteral("DELETE FROM ITEM WHERE ID = ?"), {id});
    EXPECT_EQ(ds->id(last), id);
    EXPECT_TRUE(ds->value(last, QStringLiteral("NAME")).isNull());
    ds->setValue(last, QStringLiteral("NAME"), QStringLiteral("mine"));
    EXPECT_THROW(ds->applyUpdates(), AppError);
    ds->cancelUpdates();
    ds->refresh();
    EXPECT_EQ(ds->rowCount(), kOwnedRows - 1);
    EXPECT_EQ(ds->findId(id), -1);
}

TEST_F(DatasetPagedTest, ABlockReadInsideARolledBackTransactionIsReadAgain)
{
    auto ds = items(kLimit);
    const int last = ds->rowCount() - 1;
    const qint64 id = ds->id(last);
    const QVariant stored = m_conn->scalar(QStringLiteral("SELECT NAME FROM ITEM WHERE ID = ?"), {id});
    {
        Transaction tx(*m_conn);
        m_conn->exec(QStringLiteral("UPDATE ITEM SET NAME = 'never' WHERE ID = ?"), {id});
        EXPECT_EQ(ds->value(last, QStringLiteral("NAME")).toString(), QStringLiteral("never"));
    } // rolled back
    EXPECT_EQ(ds->value(last, QStringLiteral("NAME")), stored);
}

TEST_F(DatasetPagedTest, WrittenRowsAreShownAsStoredAndFewRowsAreReadAtOnce)
{
    auto ds = items(kLimit);
    const int added = ds->appendRow();
    ds->setField(QStringLiteral("OWNER"), QStringLiteral("A"));
    ds->setField(QStringLiteral("NAME"), QStringLiteral("new one"));
    const qint64 first = ds->id(0);
    ds->setValue(0, QStringLiteral("COUNT"), 42);
    ds->applyUpdates();
    const qint64 id = ds->id(added);
    EXPECT_GT(id, 200000);
    ds->refresh();
    EXPECT_EQ(ds->rowCount(), kOwnedRows + 1);
    const int row = ds->findId(id);
    ASSERT_GE(row, 0);
    EXPECT_EQ(ds->value(row, QStringLiteral("NAME")).toString(), QStringLiteral("new one"));
    EXPECT_EQ(ds->value(ds->findId(first), QStringLiteral("COUNT")).toLongLong(), 42);

    // A statement of no more rows than the limit is read whole, as without one.
    auto few = std::make_unique<Dataset>(QStringLiteral("tblFew"), m_conn.get());
    few->setStatement(QStringLiteral("SELECT * FROM ITEM WHERE ID <= 600"));
    few->setPagedAbove(kLimit);
    few->open();
    auto whole = std::make_unique<Dataset>(QStringLiteral("tblWhole"), m_conn.get());
    whole->setStatement(QStringLiteral("SELECT * FROM ITEM WHERE ID <= 600"));
    whole->open();
    EXPECT_EQ(few->snapshotBytes(), whole->snapshotBytes());
}

} // namespace
