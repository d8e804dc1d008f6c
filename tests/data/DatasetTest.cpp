// Dataset: reading, the change buffer and its one-transaction write, conflicts with another
// connection, stored formats, filters, sorting, blobs and joined transactions.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/SnapshotCache.h"
#include "support/ScriptDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the fixture data in one transaction, so ITEM gets IDs 1, 2 and 3 for 'one', 'two' and
// 'Three'. 'two' is NULL in every optional column, and CLOSED falls back to its default 0.
// ITEM.MASTER must name an existing MASTER row, so 'Z' or '' fails. PAIRS has no ID column, so its
// rows can only be found by their values.
const char* const kSchema = R"(
BEGIN;
CREATE TABLE MASTER (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME VARCHAR NOT NULL UNIQUE);
CREATE TABLE ITEM (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    NAME VARCHAR NOT NULL,
    MASTER VARCHAR REFERENCES MASTER (NAME) ON DELETE RESTRICT ON UPDATE CASCADE,
    AMOUNT DOUBLE,
    "COUNT" INTEGER,
    "DATE" DATE,
    STAMP DATETIME,
    CLOSED BOOLEAN DEFAULT (0),
    NOTE TEXT,
    PICTURE BLOB);
CREATE TABLE PAIRS (PARAMETER VARCHAR, VALUE VARCHAR);
INSERT INTO PAIRS VALUES ('DBVERSION', '36'), ('USERLOG', '0');
INSERT INTO MASTER (NAME) VALUES ('A'), ('B');
INSERT INTO ITEM (NAME, MASTER, AMOUNT, "COUNT", "DATE", NOTE) VALUES
    ('one', 'A', 1.5, 3, '2024-01-02', NULL),
    ('two', NULL, NULL, NULL, NULL, NULL),
    ('Three', 'A', -2, 1, '2023-12-31', 'x');
COMMIT;
)";

// An empty-schema database file of its own in a temporary folder, with two connections.
class DatasetTest : public ::testing::Test {
protected:
    // m_file is a member initialised from kSchema before SetUp runs, so the database already holds
    // the seed rows when the connection opens.
    void SetUp() override
    {
        m_path = m_file.path();
        // An ASSERT in SetUp returns early, so a test never runs against a connection to an empty
        // path.
        ASSERT_FALSE(m_path.isEmpty());
        // Every Dataset built by the fixture writes through this one connection; dump() and the
        // conflict tests open their own.
        m_conn = std::make_unique<Connection>(m_path);
    }

    // Builds a dataset named tblItem on the fixture connection and opens it at once. The default
    // statement reads all of ITEM, and tests pass other SQL to read PAIRS, joins or expressions.
    std::unique_ptr<Dataset> items(const QString& sql = QStringLiteral("SELECT * FROM ITEM"))
    {
        auto ds = std::make_unique<Dataset>(QStringLiteral("tblItem"), m_conn.get());
        ds->setStatement(sql);
        ds->open();
        return ds;
    }

    // The whole ITEM table as text, read through a connection of its own.
    QString dump() const
    {
        // A fresh connection per call, so the text shows what the file holds, not the dataset's
        // buffer.
        Connection other(m_path);
        QSqlQuery q = other.exec(QStringLiteral(
            "SELECT ID, NAME, MASTER, AMOUNT, \"COUNT\", \"DATE\", STAMP, CLOSED, NOTE, length(PICTURE) FROM ITEM ORDER BY ID"));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            // Ten cells, matching the select list; the last is length(PICTURE), so a stored blob
            // shows as its byte count. NULL prints as <null> so it cannot be confused with empty
            // text.
            for (int c = 0; c < 10; ++c)
                cells << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n'));
    }

    // Returns the row index of the first row whose NAME matches, which lets tests address rows
    // without relying on read order or the current view.
    static int rowNamed(const Dataset& ds, const QString& name) { return ds.find(QStringLiteral("NAME"), name); }

    // Declared before m_conn, so it is destroyed after the connection to its file has closed.
    ScriptDatabase m_file{kSchema};
    QString m_path;
    std::unique_ptr<Connection> m_conn;
};

// Lists NAME for each row in view order, so it reflects the active sort and filter; rowCount
// counts only the rows in the view.
QStringList names(const Dataset& ds)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.value(r, QStringLiteral("NAME")).toString();
    return out;
}

TEST_F(DatasetTest, ReadsColumnsByNameAndTypedValues)
{
    auto ds = items();
    ASSERT_EQ(ds->rowCount(), 3);
    // Column lookup ignores case: "amount" finds AMOUNT. columnIndex reports an unknown name as
    // -1, while column throws AppError.
    EXPECT_EQ(ds->columnIndex(QStringLiteral("amount")), ds->column(QStringLiteral("AMOUNT")));
    EXPECT_EQ(ds->columnIndex(QStringLiteral("NOSUCH")), -1);
    EXPECT_THROW(ds->column(QStringLiteral("NOSUCH")), AppError);
    EXPECT_EQ(ds->columnType(ds->column(QStringLiteral("DATE"))), QStringLiteral("DATE"));
    EXPECT_TRUE(ds->isBlobColumn(ds->column(QStringLiteral("PICTURE"))));

    const int one = rowNamed(*ds, QStringLiteral("one"));
    // Values keep their storage types: DOUBLE reads as double, INTEGER as 64-bit integer, and DATE
    // stays the stored text.
    EXPECT_EQ(ds->value(one, QStringLiteral("AMOUNT")).typeId(), QMetaType::Double);
    EXPECT_EQ(ds->value(one, QStringLiteral("COUNT")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(ds->value(one, QStringLiteral("DATE")).toString(), QStringLiteral("2024-01-02"));
    EXPECT_TRUE(ds->value(one, QStringLiteral("NOTE")).isNull());
    // ID 1 because 'one' was the first row inserted; a freshly opened dataset starts on row 0.
    EXPECT_EQ(ds->id(one), 1);
    EXPECT_EQ(ds->currentRow(), 0);
}

TEST_F(DatasetTest, InsertEditAndDeleteAreWrittenTogether)
{
    auto ds = items();
    // Three buffered changes in a single write: an edit of 'one', a delete of 'two' and a new row.
    ds->setValue(rowNamed(*ds, QStringLiteral("one")), QStringLiteral("AMOUNT"), 2.25);
    ds->deleteRow(rowNamed(*ds, QStringLiteral("two")));
    const int added = ds->appendRow();
    // setField works on the current row; appendRow made the new row current, so these fill it.
    ds->setField(QStringLiteral("NAME"), QStringLiteral("four"));
    ds->setField(QStringLiteral("MASTER"), QStringLiteral("B"));
    EXPECT_EQ(ds->rowState(added), Dataset::RowState::Inserted);
    EXPECT_EQ(ds->changeCount(), 3);
    // A new row reports ID 0 until it is written; the write gives it 4, the next AUTOINCREMENT
    // value after 3.
    EXPECT_EQ(ds->id(added), 0);

    ds->applyUpdates();

    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(ds->id(added), 4);
    // The column default is what the row holds after the write.
    EXPECT_EQ(ds->value(added, QStringLiteral("CLOSED")).toLongLong(), 0);
    // Row 2 is gone, row 1 has AMOUNT 2.25 and row 4 holds only what was set plus the default
    // CLOSED 0.
    EXPECT_EQ(dump(), QStringLiteral("1|one|A|2.25|3|2024-01-02|<null>|0|<null>|<null>\n"
                                     "3|Three|A|-2|1|2023-12-31|<null>|0|x|<null>\n"
                                     "4|four|B|<null>|<null>|<null>|<null>|0|<null>|<null>"));

    // The written rows are the new originals: a second edit finds them.
    ds->setValue(added, QStringLiteral("NOTE"), QStringLiteral("again"));
    // This succeeds only if the row written first is now matched by its stored values, not by its
    // values before the write.
    ds->applyUpdates();
    EXPECT_TRUE(dump().endsWith(QStringLiteral("4|four|B|<null>|<null>|<null>|<null>|0|again|<null>")));
}

// Each case makes the appended row break a different constraint of ITEM.
struct FailingCase {
    const char* what;
    const char* name;   // NAME of the new row (nullptr = NULL)
    const char* master; // MASTER of the new row
};

class DatasetFailureTest : public DatasetTest, public ::testing::WithParamInterface<FailingCase> {};

// Builds an edit, a delete and a bad insert, then checks that the failing insert undoes the edit
// and delete as well. It also checks that the buffer survives the failure so it can be corrected
// and written again.
TEST_P(DatasetFailureTest, AFailingRowWritesNothingAndKeepsTheBuffer)
{
    const FailingCase& c = GetParam();
    const QString before = dump();
    auto ds = items();
    ds->setValue(rowNamed(*ds, QStringLiteral("one")), QStringLiteral("NOTE"), QStringLiteral("edited"));
    ds->deleteRow(rowNamed(*ds, QStringLiteral("Three")));
    const int added = ds->appendRow();
    // A null name pointer becomes a NULL QVariant, which breaks NAME NOT NULL in the NotNull case.
    ds->setValue(added, QStringLiteral("NAME"), c.name ? QVariant(QString::fromLatin1(c.name)) : QVariant());
    // For EmptyPickerAsText the empty string is written as text, not NULL, so the foreign key
    // finds no MASTER named '' and fails like 'Z'.
    ds->setValue(added, QStringLiteral("MASTER"), QString::fromLatin1(c.master));

    // FAIL is reached only if applyUpdates returns without throwing.
    try {
        ds->applyUpdates();
        FAIL() << c.what << ": no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.className(), QStringLiteral("EDatabaseError"));
    }
    EXPECT_EQ(dump(), before) << c.what;
    // The failed write must leave no transaction open on the shared connection.
    EXPECT_FALSE(m_conn->inTransaction());
    EXPECT_EQ(ds->changeCount(), 3);
    // Counts visible rows: the deleted 'Three' is hidden while its delete is still pending.
    EXPECT_EQ(ds->rowCount(), 3); // one, two and the new row; Three stays deleted
    EXPECT_EQ(ds->value(rowNamed(*ds, QStringLiteral("one")), QStringLiteral("NOTE")).toString(), QStringLiteral("edited"));
    EXPECT_EQ(ds->rowState(added), Dataset::RowState::Inserted);

    // Corrected, the same buffer goes through.
    ds->setValue(added, QStringLiteral("NAME"), QStringLiteral("fixed"));
    ds->setValue(added, QStringLiteral("MASTER"), QStringLiteral("B"));
    ds->applyUpdates();
    // Expected result once corrected: the edit, the delete of ID 3 and the new row are all
    // written, and the new row gets ID 4.
    EXPECT_EQ(dump(), QStringLiteral("1|one|A|1.5|3|2024-01-02|<null>|0|edited|<null>\n"
                                     "2|two|<null>|<null>|<null>|<null>|<null>|0|<null>|<null>\n"
                                     "4|fixed|B|<null>|<null>|<null>|<null>|0|<null>|<null>"));
}

// Each case's what field becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P(Constraints, DatasetFailureTest,
                         ::testing::Values(FailingCase{"NotNull", nullptr, "A"},
                                           FailingCase{"ForeignKey", "new", "Z"},
                                           FailingCase{"EmptyPickerAsText", "new", ""}),
                         [](const auto& info) { return std::string(info.param.what); });

struct ConflictCase {
    const char* what;
    const char* otherStatement; // what the other connection does to row 'one' (ID 1)
    bool weDelete;              // we delete row 'one' instead of editing it
};

class DatasetConflictTest : public DatasetTest, public ::testing::WithParamInterface<ConflictCase> {};

// The other connection changes or deletes row 1 after our read. We also edit 'Three', which they
// do not touch, so the expected dump shows that the whole write is rolled back, not just the row
// in conflict.
TEST_P(DatasetConflictTest, ARowChangedByAnotherConnectionIsAConflict)
{
    const ConflictCase& c = GetParam();
    auto ds = items();
    Connection other(m_path);
    other.exec(QString::fromLatin1(c.otherStatement));
    // Taken after the other connection's change, so the expected state includes their write.
    const QString before = dump();

    ds->setValue(rowNamed(*ds, QStringLiteral("Three")), QStringLiteral("NOTE"), QStringLiteral("mine"));
    const int one = rowNamed(*ds, QStringLiteral("one"));
    if (c.weDelete)
        ds->deleteRow(one);
    else
        ds->setValue(one, QStringLiteral("COUNT"), 99);

    try {
        ds->applyUpdates();
        FAIL() << c.what << ": no conflict";
    } catch (const AppError& e) {
        EXPECT_EQ(e.className(), ErrorClass::EditConflict);
        EXPECT_TRUE(e.message().contains(QStringLiteral("changed or deleted by another user"))) << e.what();
    }
    EXPECT_EQ(dump(), before) << c.what;
    // Both buffered changes, the edit of 'Three' and the change to 'one', stay pending for a
    // retry.
    EXPECT_EQ(ds->changeCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    OtherWriters, DatasetConflictTest,
    ::testing::Values(ConflictCase{"TheyEditWeEdit", "UPDATE ITEM SET NOTE = 'theirs' WHERE ID = 1", false},
                      ConflictCase{"TheyEditWeDelete", "UPDATE ITEM SET AMOUNT = 7 WHERE ID = 1", true},
                      ConflictCase{"TheyDeleteWeEdit", "DELETE FROM ITEM WHERE ID = 1", false},
                      ConflictCase{"TheyDeleteWeDelete", "DELETE FROM ITEM WHERE ID = 1", true}),
    [](const auto& info) { return std::string(info.param.what); });

// With key-only matching the row is found by its ID, so another connection's change to NOTE is no
// conflict. The expected dump keeps 'theirs' because only the changed COUNT is written.
TEST_F(DatasetTest, KeyOnlyFindsTheRowByIdAlone)
{
    auto ds = items();
    ds->setKeyOnly(true);
    Connection(m_path).exec(QStringLiteral("UPDATE ITEM SET NOTE = 'theirs' WHERE ID = 1"));
    ds->setValue(rowNamed(*ds, QStringLiteral("one")), QStringLiteral("COUNT"), 5);
    ds->applyUpdates();
    EXPECT_TRUE(dump().startsWith(QStringLiteral("1|one|A|1.5|5|2024-01-02|<null>|0|theirs|")));
}

// PAIRS has no ID, so a row is matched by all its read values. Once the other connection changes
// DBVERSION to 37, our row still holds the old value and the update matches nothing. It then
// throws instead of overwriting 37.
TEST_F(DatasetTest, RowsOfATableWithoutIdAreFoundByAllTheirValues)
{
    auto pairs = items(QStringLiteral("SELECT * FROM PAIRS"));
    pairs->setValue(pairs->find(QStringLiteral("PARAMETER"), QStringLiteral("USERLOG")), QStringLiteral("VALUE"), QStringLiteral("1"));
    pairs->applyUpdates();
    Connection other(m_path);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT VALUE FROM PAIRS WHERE PARAMETER = 'USERLOG'")).toString(), QStringLiteral("1"));

    other.exec(QStringLiteral("UPDATE PAIRS SET VALUE = '37' WHERE PARAMETER = 'DBVERSION'"));
    pairs->setValue(pairs->find(QStringLiteral("PARAMETER"), QStringLiteral("DBVERSION")), QStringLiteral("VALUE"), QStringLiteral("38"));
    EXPECT_THROW(pairs->applyUpdates(), AppError);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT VALUE FROM PAIRS WHERE PARAMETER = 'DBVERSION'")).toString(), QStringLiteral("37"));
}

// Row 'two' is NULL in most columns, so matching must treat a read NULL as equal to a stored NULL.
// Otherwise both the edit and the later delete would be conflicts.
TEST_F(DatasetTest, RowsWithNullColumnsStillMatch)
{
    auto ds = items();
    const int two = rowNamed(*ds, QStringLiteral("two"));
    ds->setValue(two, QStringLiteral("AMOUNT"), 4);
    ds->applyUpdates();
    EXPECT_TRUE(dump().contains(QStringLiteral("2|two|<null>|4|<null>|")));
    // Deleting right after the write also relies on the written AMOUNT 4 being the new original.
    ds->deleteRow(rowNamed(*ds, QStringLiteral("two")));
    ds->applyUpdates();
    EXPECT_FALSE(dump().contains(QStringLiteral("|two|")));
}

// Dates, timestamps, booleans and numbers set as Qt types are converted to their stored forms on
// write. Here that is 'yyyy-MM-dd' text, text with milliseconds, integer 1 and a double.
TEST_F(DatasetTest, DatesBooleansAndNumbersAreStoredInTheirStoredForms)
{
    auto ds = items();
    const int row = ds->appendRow();
    ds->setValue(row, QStringLiteral("NAME"), QStringLiteral("dated"));
    ds->setValue(row, QStringLiteral("DATE"), QDate(2024, 3, 5));
    ds->setValue(row, QStringLiteral("STAMP"), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123)));
    ds->setValue(row, QStringLiteral("CLOSED"), true);
    ds->setValue(row, QStringLiteral("AMOUNT"), 12);
    ds->applyUpdates();

    // After the write the buffer holds the stored forms, not the QDate, QDateTime and bool that
    // were set.
    EXPECT_EQ(ds->value(row, QStringLiteral("DATE")), QVariant(QStringLiteral("2024-03-05")));
    EXPECT_EQ(ds->value(row, QStringLiteral("STAMP")), QVariant(QStringLiteral("2024-03-05 14:07:09.123")));
    EXPECT_EQ(ds->value(row, QStringLiteral("CLOSED")), QVariant(qlonglong(1)));
    EXPECT_EQ(ds->value(row, QStringLiteral("AMOUNT")).typeId(), QMetaType::Double);

    // typeof shows the storage class, and STRFTIME shows that SQLite date functions can work on
    // the stored date text.
    QSqlQuery q = Connection(m_path).exec(QStringLiteral(
        "SELECT typeof(\"DATE\"), typeof(STAMP), typeof(CLOSED), STRFTIME('%Y-%m', \"DATE\") FROM ITEM WHERE NAME = 'dated'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("text"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("text"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("integer"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2024-03"));
}

TEST_F(DatasetTest, StatementsOfTheConnectionBindStoredFormsToo)
{
    // Values bound to the connection's own statements are converted the same way as dataset
    // writes.
    m_conn->exec(QStringLiteral("INSERT INTO ITEM (NAME, \"DATE\", STAMP, CLOSED) VALUES ('direct', ?, ?, ?)"),
                 {QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123)), true});
    EXPECT_TRUE(dump().endsWith(QStringLiteral("|direct|<null>|<null>|<null>|2024-03-05|2024-03-05 14:07:09.123|1|<null>|<null>")));
}

TEST_F(DatasetTest, FilterAndSortMakeTheView)
{
    auto ds = items();
    // Adds IDs 4 to 6 through another connection; 'nine' and 'ONE' share AMOUNT 9 so ties can be
    // checked. refresh reads them in.
    Connection(m_path).exec(QStringLiteral(
        "INSERT INTO ITEM (NAME, MASTER, AMOUNT) VALUES ('nine', 'B', 9), ('ten', 'B', 10), ('ONE', 'B', 9)"));
    ds->refresh();

    struct Case {
        std::vector<Dataset::SortKey> keys;
        QStringList expected;
    };
    const auto asc = Qt::AscendingOrder;
    const auto desc = Qt::DescendingOrder;
    // Ties keep read order in both directions: 'nine' (ID 4) stays before 'ONE' (ID 6). NULL sorts
    // first ascending and last descending. 'one' and 'ONE' tie by name because case is ignored.
    // The last case sorts MASTER (NULL, A, B) and then AMOUNT descending within each group.
    const std::vector<Case> cases = {
        // NULL first, then numbers by value (9 before 10), ties in read order.
        {{{QStringLiteral("AMOUNT"), asc}}, {"two", "Three", "one", "nine", "ONE", "ten"}},
        {{{QStringLiteral("AMOUNT"), desc}}, {"ten", "nine", "ONE", "one", "Three", "two"}},
        // Texts without regard to case.
        {{{QStringLiteral("NAME"), asc}}, {"nine", "one", "ONE", "ten", "Three", "two"}},
        {{{QStringLiteral("master"), asc}, {QStringLiteral("AMOUNT"), desc}}, {"two", "one", "Three", "ten", "nine", "ONE"}},
    };
    for (const Case& c : cases) {
        ds->setSort(c.keys);
        // The first key's column is printed to tell failing cases apart.
        EXPECT_EQ(names(*ds), c.expected) << c.keys.front().column.toStdString();
    }

    const int master = ds->column(QStringLiteral("MASTER"));
    // The index is looked up once and captured; the predicate gets each row through RowView.
    ds->setFilter([master](const Dataset::RowView& row) { return row.text(master) == QLatin1String("B"); });
    // The filter keeps the last sort, so the B rows come in AMOUNT-descending order.
    EXPECT_EQ(names(*ds), (QStringList{"ten", "nine", "ONE"}));
    ds->clearSort();
    // Without a sort the view returns to read order by ID.
    EXPECT_EQ(names(*ds), (QStringList{"nine", "ten", "ONE"}));
    ds->clearFilter();
    EXPECT_EQ(ds->rowCount(), 6);
    // An unknown sort column is rejected at once, unlike columnIndex.
    EXPECT_THROW(ds->setSort({{QStringLiteral("NOSUCH"), asc}}), AppError);
}

TEST_F(DatasetTest, CurrentRowFollowsItsRowThroughViewChangesAndRefresh)
{
    auto ds = items();
    // Makes 'Three' current; the checks below follow it by ID, since its row index changes with
    // the sort.
    ASSERT_TRUE(ds->locateId(3));
    ds->setSort({{QStringLiteral("NAME"), Qt::AscendingOrder}});
    EXPECT_EQ(ds->id(ds->currentRow()), 3);
    Connection(m_path).exec(QStringLiteral("INSERT INTO ITEM (NAME) VALUES ('a first')"));
    // 'a first' sorts before 'Three' and moves its index, yet the current row stays on ID 3.
    ds->refresh();
    EXPECT_EQ(ds->rowCount(), 4);
    EXPECT_EQ(ds->id(ds->currentRow()), 3);
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).toString(), QStringLiteral("Three"));

    // A re-read neither writes nor drops pending changes.
    ds->setField(QStringLiteral("NOTE"), QStringLiteral("pending"));
    // A refresh is refused while a change is pending, and the buffer and the rows in view stay as
    // they were.
    EXPECT_THROW(ds->refresh(), AppError);
    EXPECT_EQ(ds->field(QStringLiteral("NOTE")).toString(), QStringLiteral("pending"));
    EXPECT_EQ(ds->rowCount(), 4);
}

TEST_F(DatasetTest, TheGuardRunsBeforeTheRowChangesAndMayDropTheBuffer)
{
    auto ds = items();
    ds->setValue(0, QStringLiteral("NOTE"), QStringLiteral("unsaved"));
    QStringList events;
    // The guard runs while row 0 is still current and cancels its buffered change. The lambda
    // reaches the dataset through the unique_ptr captured by reference.
    QObject::connect(ds.get(), &Dataset::currentRowAboutToChange, [&] {
        events << QStringLiteral("before %1").arg(ds->currentRow());
        ds->cancelUpdates();
    });
    QObject::connect(ds.get(), &Dataset::currentRowChanged, [&](int row) { events << QStringLiteral("after %1").arg(row); });

    ds->setCurrentRow(2);
    // cancelUpdates reports the row it keeps (0) before the requested move to 2 completes.
    EXPECT_EQ(events, (QStringList{"before 0", "after 0", "after 2"})); // cancel reports the row it keeps
    EXPECT_EQ(ds->currentRow(), 2);
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_TRUE(ds->value(0, QStringLiteral("NOTE")).isNull());
}

TEST_F(DatasetTest, CancelDropsEveryBufferedChange)
{
    auto ds = items();
    ds->setValue(0, QStringLiteral("NOTE"), QStringLiteral("x"));
    ds->deleteRow(1);
    ds->appendRow();
    // Two remaining rows plus the new one: the deleted row is hidden and the appended row is
    // counted.
    EXPECT_EQ(ds->rowCount(), 3);
    ds->cancelUpdates();
    EXPECT_EQ(ds->changeCount(), 0);
    // Cancel restores both the deleted row and read order, and drops the new row.
    EXPECT_EQ(names(*ds), (QStringList{"one", "two", "Three"}));
    EXPECT_TRUE(ds->value(0, QStringLiteral("NOTE")).isNull());
}

TEST_F(DatasetTest, BlobsAreReadOnDemandAndWrittenAsBufferedChanges)
{
    auto ds = items();
    // The literal contains a zero byte, so the length 7 is passed explicitly rather than stopping
    // at the NUL.
    const QByteArray picture("\x89PNG\0\x01\x02", 7);
    const int one = rowNamed(*ds, QStringLiteral("one"));
    // A NULL PICTURE reports no blob.
    EXPECT_FALSE(ds->hasBlob(one, ds->column(QStringLiteral("PICTURE"))));
    ds->setBlob(one, ds->column(QStringLiteral("PICTURE")), picture);
    EXPECT_EQ(ds->blob(one, ds->column(QStringLiteral("PICTURE"))), picture); // the pending write
    ds->applyUpdates();

    auto again = items();
    const int pic = again->column(QStringLiteral("PICTURE"));
    const int row = rowNamed(*again, QStringLiteral("one"));
    EXPECT_TRUE(again->hasBlob(row, pic));
    // Blob columns read as empty with the rows; hasBlob still tells that a value is stored.
    EXPECT_TRUE(again->value(row, pic).toByteArray().isEmpty()); // not read with the rows
    // Read when asked for, so it is what is stored now.
    Connection(m_path).exec(QStringLiteral("UPDATE ITEM SET PICTURE = x'0A0B' WHERE ID = 1"));
    // blob() queries the file when called, so it returns the two bytes written by the other
    // connection, not what this dataset wrote.
    EXPECT_EQ(again->blob(row, pic), QByteArray("\x0A\x0B", 2));

    // A row with a blob is still found by its other columns; the blob stays. (Read again
    // first: the other connection's picture makes the rows read before it a conflict.)
    again->refresh();
    again->setValue(row, QStringLiteral("NOTE"), QStringLiteral("with picture"));
    again->applyUpdates();
    // The trailing 2 is length(PICTURE): editing NOTE left the stored blob in place.
    EXPECT_TRUE(dump().startsWith(QStringLiteral("1|one|A|1.5|3|2024-01-02|<null>|0|with picture|2")));
    // Blob columns can only be changed through setBlob; setValue on one throws.
    EXPECT_THROW(again->setValue(row, pic, QByteArray("x")), AppError);
}

TEST_F(DatasetTest, OnlyOneReadOnlyStatementIsAccepted)
{
    Dataset ds(QStringLiteral("qryAdHoc"), m_conn.get());
    // The bound 0 keeps rows with AMOUNT > 0. Only 'one' (1.5) qualifies: 'two' is NULL and
    // 'Three' is -2.
    ds.setStatement(QStringLiteral("SELECT NAME FROM ITEM WHERE AMOUNT > ? ORDER BY NAME"), {0});
    ds.open();
    EXPECT_EQ(names(ds), (QStringList{"one"}));

    // Each is rejected on open: statements that write, a second statement after a semicolon, an
    // empty statement and an unknown table. The dataset stays closed after each.
    for (const char* sql : {"UPDATE ITEM SET NOTE = 'w' RETURNING ID", "DELETE FROM ITEM",
                            "SELECT 1; DELETE FROM ITEM", "", "SELECT * FROM NOSUCH"}) {
        ds.setStatement(QString::fromLatin1(sql));
        EXPECT_THROW(ds.open(), AppError) << sql;
        EXPECT_FALSE(ds.isOpen());
    }
    // None of the rejected statements changed ITEM: three rows remain and no NOTE became 'w'.
    EXPECT_EQ(items()->rowCount(), 3);
    EXPECT_FALSE(dump().contains(QStringLiteral("|w|")));
}

TEST_F(DatasetTest, RowsOfAnExpressionOrAJoinAreNotWritten)
{
    auto ds = items(QStringLiteral("SELECT I.ID, I.NAME, M.ID AS MID FROM ITEM I JOIN MASTER M ON M.NAME = I.MASTER"));
    ds->setValue(0, QStringLiteral("NAME"), QStringLiteral("changed"));
    // A joined row has no single table to write to, so writing it throws.
    EXPECT_THROW(ds->applyUpdates(), AppError);

    auto counted = items(QStringLiteral("SELECT ID, NAME, AMOUNT * 2 AS DOUBLED FROM ITEM"));
    const int one = rowNamed(*counted, QStringLiteral("one"));
    counted->setValue(one, QStringLiteral("NAME"), QStringLiteral("uno"));
    // The computed column is ignored on write while NAME is written; the dump shows AMOUNT still
    // 1.5.
    counted->setValue(one, QStringLiteral("DOUBLED"), 100); // an expression is not written
    counted->applyUpdates();
    EXPECT_TRUE(dump().startsWith(QStringLiteral("1|uno|A|1.5|")));
}

TEST_F(DatasetTest, DatasetsShareRowsOnlyWhileTheDatabaseIsUnchanged)
{
    SnapshotCache cache;
    // Every dataset made here shares one snapshot cache and the fixture connection.
    auto make = [&](const QString& sql, const QVariantList& params = {}) {
        auto ds = std::make_unique<Dataset>(QStringLiteral("ds"), m_conn.get());
        ds->setSnapshotCache(&cache);
        ds->setStatement(sql, params);
        ds->open();
        return ds;
    };
    auto a = make(QStringLiteral("SELECT * FROM ITEM"));
    // The trailing semicolon still makes an accepted single statement.
    auto b = make(QStringLiteral("SELECT * FROM ITEM;"));
    // Each keeps its own buffer and view.
    a->setValue(0, QStringLiteral("NOTE"), QStringLiteral("only in a"));
    // Column 1 is NAME in the SELECT * order of ITEM.
    b->setFilter([](const Dataset::RowView& row) { return row.text(1) == QLatin1String("two"); });
    EXPECT_TRUE(b->value(0, QStringLiteral("NOTE")).isNull());
    EXPECT_EQ(a->rowCount(), 3);
    EXPECT_EQ(b->rowCount(), 1);

    // Own write, another connection's write and a schema change each make a fresh read.
    m_conn->exec(QStringLiteral("INSERT INTO ITEM (NAME) VALUES ('own')"));
    EXPECT_EQ(make(QStringLiteral("SELECT * FROM ITEM"))->rowCount(), 4);
    Connection(m_path).exec(QStringLiteral("INSERT INTO ITEM (NAME) VALUES ('theirs')"));
    EXPECT_EQ(make(QStringLiteral("SELECT * FROM ITEM"))->rowCount(), 5);
    m_conn->exec(QStringLiteral("ALTER TABLE ITEM ADD COLUMN EXTRA VARCHAR"));
    EXPECT_GE(make(QStringLiteral("SELECT * FROM ITEM"))->columnIndex(QStringLiteral("EXTRA")), 0);
    // Other values are another statement.
    EXPECT_EQ(make(QStringLiteral("SELECT * FROM ITEM WHERE ID > ?"), {3})->rowCount(), 2);
    EXPECT_EQ(make(QStringLiteral("SELECT * FROM ITEM WHERE ID > ?"), {4})->rowCount(), 1);
    // The first datasets still hold what they read.
    EXPECT_EQ(a->rowCount(), 3);
    // Cancel comes first because refresh throws while a change is pending.
    a->cancelUpdates();
    a->refresh();
    EXPECT_EQ(a->rowCount(), 5);
}

TEST_F(DatasetTest, LongTextsAreReadWhole)
{
    // A little over 3 Mi characters; the 'end' suffix shows the tail was not cut off.
    const QString longText(3 * 1024 * 1024, QLatin1Char('x'));
    m_conn->exec(QStringLiteral("UPDATE ITEM SET NOTE = ? WHERE ID = 2"), {longText + QStringLiteral("end")});
    auto ds = items();
    EXPECT_EQ(ds->value(rowNamed(*ds, QStringLiteral("two")), QStringLiteral("NOTE")).toString(), longText + QStringLiteral("end"));
    // The neighbouring row's short NOTE must be unaffected.
    EXPECT_EQ(ds->value(rowNamed(*ds, QStringLiteral("Three")), QStringLiteral("NOTE")).toString(), QStringLiteral("x"));
}

// --- transactions -------------------------------------------------------------------------

TEST_F(DatasetTest, ApplyJoinsAnOpenTransactionAndItsRollbackRestoresTheBuffer)
{
    // Taken before any change, to prove the rolled-back operation left the file unchanged.
    const QString before = dump();
    auto ds = items();
    const int added = ds->appendRow();
    ds->setValue(added, QStringLiteral("NAME"), QStringLiteral("joined"));
    ds->setValue(0, QStringLiteral("NOTE"), QStringLiteral("joined edit"));
    {
        // applyUpdates inside an open Transaction writes into it instead of committing on its own.
        Transaction operation(*m_conn);
        ds->applyUpdates();
        // Inside the operation the new ID is there for the rows that refer to it.
        EXPECT_GT(ds->id(added), 0);
        EXPECT_EQ(ds->changeCount(), 0);
        // The new ID is usable at once inside the operation, here as another row's COUNT.
        m_conn->exec(QStringLiteral("INSERT INTO ITEM (NAME, \"COUNT\") VALUES ('child', ?)"), {ds->id(added)});
        // No commit: the operation fails later.
    }
    // The operation ended without commit, so the dataset's write and the child row are both gone.
    EXPECT_EQ(dump(), before);
    // The rollback restores the buffer: both changes pending again, and the new row back to ID 0
    // and Inserted.
    EXPECT_EQ(ds->changeCount(), 2);
    EXPECT_EQ(ds->id(added), 0);
    EXPECT_EQ(ds->rowState(added), Dataset::RowState::Inserted);

    {
        Transaction operation(*m_conn);
        ds->applyUpdates();
        // The same buffer now commits with the outer operation.
        operation.commit();
    }
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_TRUE(dump().contains(QStringLiteral("|joined|")));
}

TEST_F(DatasetTest, AnInnerFailureDoomsTheOuterTransaction)
{
    const QString before = dump();
    {
        Transaction outer(*m_conn);
        m_conn->exec(QStringLiteral("INSERT INTO ITEM (NAME) VALUES ('outer')"));
        {
            // A nested Transaction on the same connection joins the outer one and is not
            // outermost.
            Transaction inner(*m_conn);
            EXPECT_FALSE(inner.isOutermost());
            m_conn->exec(QStringLiteral("INSERT INTO ITEM (NAME) VALUES ('inner')"));
            // inner ends without commit
        }
        // The inner end without commit dooms the outer transaction, so its commit throws and
        // everything rolls back.
        EXPECT_THROW(outer.commit(), AppError);
    }
    EXPECT_FALSE(m_conn->inTransaction());
    EXPECT_EQ(dump(), before);

    // A failing dataset write inside an operation dooms it as well.
    auto ds = items();
    const int added = ds->appendRow();
    // The new row has no NAME and an unknown MASTER, so its insert fails.
    ds->setValue(added, QStringLiteral("MASTER"), QStringLiteral("Z"));
    {
        Transaction outer(*m_conn);
        m_conn->exec(QStringLiteral("INSERT INTO ITEM (NAME) VALUES ('outer')"));
        EXPECT_THROW(ds->applyUpdates(), AppError);
        // The dataset's failure inside the operation dooms the outer transaction the same way.
        EXPECT_THROW(outer.commit(), AppError);
    }
    EXPECT_EQ(dump(), before);
}

TEST_F(DatasetTest, TransactionEndCallbacksRunOnceWithTheOutcome)
{
    std::vector<bool> outcomes;
    // A callback can only be registered inside a transaction.
    EXPECT_THROW(m_conn->onTransactionEnd([](bool) {}), AppError);
    {
        Transaction t(*m_conn);
        m_conn->onTransactionEnd([&](bool committed) { outcomes.push_back(committed); });
        t.commit();
    }
    {
        Transaction t(*m_conn);
        // Registered here and not committed, so it runs with false.
        m_conn->onTransactionEnd([&](bool committed) { outcomes.push_back(committed); });
    }
    {
        // Callbacks from earlier transactions do not run again, so this commit adds nothing and
        // exactly two outcomes are recorded.
        Transaction t(*m_conn);
        t.commit();
    }
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false}));
}

TEST_F(DatasetTest, AConditionReadsOnlyItsRowsInItsOrderAndTheyStayWritable)
{
    auto ds = items(QStringLiteral("SELECT * FROM ITEM;"));
    ASSERT_EQ(ds->rowCount(), 3);
    // Adds a WHERE with its bound value and an ORDER BY to the statement. It returns true because
    // the condition changed, and closes the dataset.
    EXPECT_TRUE(ds->setCondition(QStringLiteral("\"MASTER\" = ?"), {QStringLiteral("A")}, QStringLiteral("\"AMOUNT\"")));
    EXPECT_FALSE(ds->isOpen()); // a new condition closes; the next open reads by it
    // The same condition again is no change: false, and nothing is closed or read.
    EXPECT_FALSE(ds->setCondition(QStringLiteral("\"MASTER\" = ?"), {QStringLiteral("A")}, QStringLiteral("\"AMOUNT\"")));
    ds->open();
    ASSERT_EQ(ds->rowCount(), 2);
    // Ordered by AMOUNT: 'Three' (-2) before 'one' (1.5); 'two' has MASTER NULL and is left out.
    EXPECT_EQ(ds->value(0, QStringLiteral("NAME")).toString(), "Three"); // -2 before 1.5
    // The table to write to is still known with the condition added.
    EXPECT_EQ(ds->table(), "ITEM");
    ds->setValue(0, QStringLiteral("NOTE"), QStringLiteral("bound"));
    ds->applyUpdates();
    EXPECT_EQ(m_conn->scalar(QStringLiteral("SELECT NOTE FROM ITEM WHERE NAME = 'Three'")).toString(), "bound");

    // A new statement keeps the condition; an empty condition reads every row again.
    ds->setStatement(QStringLiteral("SELECT ID, NAME, MASTER, AMOUNT FROM ITEM"));
    ds->open();
    // The new statement keeps the condition and still reads the two A rows.
    EXPECT_EQ(ds->rowCount(), 2);
    ds->setCondition(QString(), {});
    ds->open();
    EXPECT_EQ(ds->rowCount(), 3);
}

TEST_F(DatasetTest, AMoveRefusedByAListenerKeepsTheCurrentRow)
{
    auto ds = items();
    ds->first();
    int asked = 0;
    bool refuse = true;
    // Each move asks listeners first; setting refused cancels the move and leaves the current row
    // as it is.
    QObject::connect(ds.get(), &Dataset::moveRequested, [&](Dataset::MoveRequest& request) {
        ++asked;
        request.refused = refuse;
    });
    // Read before the listener refuses moves; row 1's ID is what the moves aim for.
    const qint64 second = ds->id(1);
    EXPECT_FALSE(ds->locateId(second));
    EXPECT_EQ(ds->currentRow(), 0);
    ds->last();
    EXPECT_EQ(ds->currentRow(), 0);
    refuse = false;
    EXPECT_TRUE(ds->locateId(second));
    EXPECT_EQ(ds->currentRow(), 1);
    // Three requests: the refused locate, the refused last() and the allowed locate; first() ran
    // before the listener was connected.
    EXPECT_EQ(asked, 3);
}

} // namespace
