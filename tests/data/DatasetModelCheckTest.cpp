// The grid adapter of a Dataset under Qt's model tester while the rows are read, filtered,
// sorted, changed, written and read again, for rows read whole and rows read by blocks.
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "support/ModelCheck.h"
#include "support/ScriptDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs a Dataset over a 1500-row ITEM table through DatasetModel while ModelCheck watches the
// model, then requires that it recorded no complaints. The script names rows by i * 31 % 1500, so
// each name from Item 0 to Item 1499 occurs once, in scrambled order. It leaves AMOUNT null on
// every ninth row and gives every hundredth row a ten-byte picture. Each case reads the rows
// whole, or with pagedAbove set to 100.
const char* const kItemSchema = R"(
BEGIN;
CREATE TABLE ITEM (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME VARCHAR NOT NULL, AMOUNT DOUBLE, "COUNT" INTEGER,
                   PICTURE BLOB);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)
INSERT INTO ITEM (NAME, AMOUNT, "COUNT", PICTURE)
SELECT 'Item ' || (i * 31 % 1500), CASE WHEN i % 9 = 0 THEN NULL ELSE i / 4.0 END, i % 5,
       CASE WHEN i % 100 = 0 THEN zeroblob(10) END
FROM n;
COMMIT;
)";

struct ModelCase {
    const char* what;
    int pagedAbove;
};

class DatasetModelCheck : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override
    {
        m_path = m_file.path();
        ASSERT_FALSE(m_path.isEmpty());
        m_conn = std::make_unique<Connection>(m_path);
    }

    ScriptDatabase m_file{kItemSchema};
    QString m_path;
    std::unique_ptr<Connection> m_conn;
};

TEST_P(DatasetModelCheck, KeepsTheRulesOfAnItemModel)
{
    Dataset ds(QStringLiteral("tblItem"), m_conn.get());
    ds.setStatement(QStringLiteral("SELECT * FROM ITEM"));
    ds.setPagedAbove(GetParam().pagedAbove);
    DatasetModel model(ds);
    // The checker watches the model from before it is opened until after it is closed.
    ModelCheck check(&model);

    ds.open();
    ASSERT_EQ(model.rowCount(), 1500);
    model.setColumnTitle(QStringLiteral("NAME"), QStringLiteral("Name"));
    const int amount = ds.column(QStringLiteral("AMOUNT"));
    // AMOUNT is i / 4, so rows up to i = 400 fail the filter.
    ds.setFilter([amount](const Dataset::RowView& row) { return row.number(amount) > 100; });
    ds.setSort({{QStringLiteral("NAME"), Qt::DescendingOrder}});
    // Every 97th visible row is checked cell by cell: the model's edit value must equal the
    // dataset's.
    for (int r = 0; r < model.rowCount(); r += 97)
        for (int c = 0; c < model.columnCount(); ++c)
            EXPECT_EQ(model.data(model.index(r, c), Qt::EditRole), ds.value(r, c));
    ds.setValue(3, QStringLiteral("COUNT"), 99);
    const int added = ds.appendRow();
    ds.setValue(added, QStringLiteral("NAME"), QStringLiteral("new"));
    ds.setValue(added, QStringLiteral("AMOUNT"), 500);
    ds.applyUpdates();
    ds.deleteRow(0);
    // Undoes the delete of row 0 before it is applied.
    ds.cancelUpdates();
    ds.deleteRow(1);
    ds.applyUpdates();
    ds.clearFilter();
    ds.clearSort();
    ds.refresh();
    // 1500 rows, plus the appended one, minus the deleted one, come back as 1500 after the
    // refresh.
    EXPECT_EQ(model.rowCount(), 1500);
    model.setDecimalSeparator(QLatin1Char(','));
    ds.close();
    // Closing the dataset leaves the model with no rows.
    EXPECT_EQ(model.rowCount(), 0);

    EXPECT_TRUE(check.complaints().isEmpty()) << check.complaints().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reads, DatasetModelCheck,
                         ::testing::Values(ModelCase{"Whole", 0}, ModelCase{"ByBlocks", 100}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
