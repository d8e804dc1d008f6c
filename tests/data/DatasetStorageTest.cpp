// Dataset: rows kept column by column read back exactly whatever each cell holds; texts
// that are not valid UTF-8 and blobs take part in the old-value check; one blob cell
// written at once.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/SqliteStatement.h"
#include "support/ScriptDatabase.h"

#include <QSqlQuery>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const char* const kSchema = R"(
BEGIN;
CREATE TABLE CELL (ID INTEGER PRIMARY KEY AUTOINCREMENT, ANY_ ANY, NAME VARCHAR, NOTE TEXT, N INTEGER,
                   PICTURE BLOB);
CREATE TABLE FILL (ID INTEGER PRIMARY KEY AUTOINCREMENT, CAR VARCHAR, ODO DOUBLE, NAME VARCHAR,
                   TAG VARCHAR COLLATE NOCASE);
CREATE INDEX IX_FILL_CAR_ODO ON FILL (CAR, ODO);
COMMIT;
)";

class DatasetStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_file.path();
        ASSERT_FALSE(m_path.isEmpty());
        m_conn = std::make_unique<Connection>(m_path);
    }

    std::unique_ptr<Dataset> cells(const QString& sql = QStringLiteral("SELECT * FROM CELL ORDER BY ID"))
    {
        auto ds = std::make_unique<Dataset>(QStringLiteral("tblCell"), m_conn.get());
        ds->setStatement(sql);
        ds->open();
        return ds;
    }

    // One value of the file as another connection reads it.
    QVariant stored(const QString& sql) const
    {
        Connection other(m_path);
        QSqlQuery q = other.exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }

    ScriptDatabase m_file{kSchema};
    QString m_path;
    std::unique_ptr<Connection> m_conn;
};

// Every cell of every row, read by the dataset, equals what SQLite itself returns for it:
// the same type and the same value. Columns change kind part-way (SQLite's typing is per
// cell), integers outgrow 1, 2 and 4 bytes, NULLs fall on and across 64-row boundaries,
// texts repeat (shared) and are long (not shared).
TEST_F(DatasetStorageTest, EveryCellReadsBackExactlyWhateverItsColumnMixes)
{
    const QString longText = QString(QLatin1Char('w')).repeated(300);
    m_conn->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO CELL (ANY_, NAME, NOTE, N) SELECT "
        "  CASE i % 7 WHEN 0 THEN NULL WHEN 1 THEN i WHEN 2 THEN i + 0.25 WHEN 3 THEN 'text ' || (i % 5) "
        "    WHEN 4 THEN x'00ff10' WHEN 5 THEN -5000000000 ELSE 'é' END, "
        "  CASE WHEN i % 64 IN (0, 63) THEN NULL ELSE 'Name ' || (i % 11) END, "
        "  CASE WHEN i > 250 THEN ? END, "
        "  CASE WHEN i < 100 THEN i % 3 WHEN i < 200 THEN i * 300 WHEN i < 290 THEN i * 100000 "
        "    ELSE i * 10000000000 END FROM n"),
        {longText});
    // A column that only turns to another kind late, after a long run of one kind.
    m_conn->exec(QStringLiteral("UPDATE CELL SET NOTE = 12.5 WHERE ID = 299"));

    auto ds = cells();
    ASSERT_EQ(ds->rowCount(), 300);
    SqliteStatement direct(m_conn->handle(), QStringLiteral("SELECT * FROM CELL ORDER BY ID"));
    int checked = 0;
    for (int row = 0; direct.step(); ++row) {
        for (int c = 0; c < direct.columnCount(); ++c) {
            const QVariant expected = direct.value(c);
            const QVariant actual = ds->value(row, c);
            if (expected.typeId() == QMetaType::QByteArray) {
                // Blobs are read on demand, byte for byte.
                EXPECT_EQ(actual.typeId(), QMetaType::QByteArray) << row << "/" << c;
                EXPECT_EQ(ds->blob(row, c), expected.toByteArray()) << row << "/" << c;
            } else {
                EXPECT_EQ(actual.typeId(), expected.typeId()) << row << "/" << c;
                EXPECT_EQ(actual, expected) << row << "/" << c;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 300 * 6);
    EXPECT_GT(ds->snapshotBytes(), 0u);

    // Rows of every kind are found again by their old values.
    for (int row = 0; row < ds->rowCount(); ++row)
        ds->setValue(row, QStringLiteral("N"), row);
    ds->applyUpdates();
    EXPECT_EQ(stored(QStringLiteral("SELECT SUM(N) FROM CELL")).toLongLong(), 299 * 300 / 2);
}

TEST_F(DatasetStorageTest, FiltersAndSortsReadTheCompactRows)
{
    m_conn->exec(QStringLiteral("INSERT INTO CELL (ANY_, N) VALUES ('b', 3), (2.5, NULL), (NULL, 1), ('A', 200), (10, -70000)"));
    auto ds = cells();
    const int n = ds->column(QStringLiteral("N"));
    ds->setFilter([n](const Dataset::RowView& row) { return !row.isNull(n) && row.number(n) > 2; });
    ASSERT_EQ(ds->rowCount(), 2);
    EXPECT_EQ(ds->value(0, n).toLongLong(), 3);
    EXPECT_EQ(ds->value(1, n).toLongLong(), 200);
    ds->clearFilter();
    ds->setSort({{QStringLiteral("ANY_")}});
    QStringList order;
    for (int row = 0; row < ds->rowCount(); ++row)
        order << ds->value(row, QStringLiteral("ANY_")).toString();
    EXPECT_EQ(order, QStringList({"", "2.5", "10", "A", "b"}));
}

// Bytes that are not UTF-8 (a name written in Latin-1 by another program).
TEST_F(DatasetStorageTest, ALatin1TextIsShownReplacedAndWrittenBackUnchanged)
{
    m_conn->exec(QStringLiteral("INSERT INTO CELL (NAME, NOTE) VALUES (CAST(x'4dfc6c6c6572' AS TEXT), 'a')"));
    auto ds = cells();
    EXPECT_EQ(ds->value(0, QStringLiteral("NAME")).toString(), QStringLiteral("M\uFFFDller"));

    // Another field edited, twice (the second time against the values this dataset wrote).
    for (const char* note : {"b", "c"}) {
        ds->setValue(0, QStringLiteral("NOTE"), QString::fromLatin1(note));
        ASSERT_NO_THROW(ds->applyUpdates()) << note;
        EXPECT_EQ(stored(QStringLiteral("SELECT NOTE FROM CELL")).toString(), QString::fromLatin1(note));
        EXPECT_EQ(stored(QStringLiteral("SELECT hex(NAME) FROM CELL")).toString(), QStringLiteral("4DFC6C6C6572"));
    }
    // Setting the shown text again is no edit.
    ds->setValue(0, QStringLiteral("NAME"), QStringLiteral("M\uFFFDller"));
    EXPECT_FALSE(ds->hasChanges());

    // Another connection changing those bytes is still a conflict.
    Connection(m_path).exec(QStringLiteral("UPDATE CELL SET NAME = CAST(x'4dfc6c6c6573' AS TEXT)"));
    ds->setValue(0, QStringLiteral("NOTE"), QStringLiteral("d"));
    EXPECT_THROW(ds->applyUpdates(), AppError);
    EXPECT_EQ(stored(QStringLiteral("SELECT NOTE FROM CELL")).toString(), QStringLiteral("c"));

    // Edited by the user, the field is written as typed.
    ds->cancelUpdates();
    ds->refresh();
    ds->setValue(0, QStringLiteral("NAME"), QStringLiteral("M\u00fcller"));
    ds->applyUpdates();
    EXPECT_EQ(stored(QStringLiteral("SELECT hex(NAME) FROM CELL")).toString(), QStringLiteral("4DC3BC6C6C6572"));
}

struct BlobConflictCase {
    const char* name;
    const char* theirs; // what the other connection does to the picture of row 1
};
void PrintTo(const BlobConflictCase& c, std::ostream* out)
{
    *out << c.name;
}

class DatasetBlobConflict : public DatasetStorageTest, public ::testing::WithParamInterface<BlobConflictCase> {};

// A picture changed by another connection is a conflict for an edit, a delete and a blob
// write alike; nothing is written and the buffer stays.
TEST_P(DatasetBlobConflict, APictureChangedSinceReadIsAConflict)
{
    m_conn->exec(QStringLiteral("INSERT INTO CELL (NAME, PICTURE) VALUES ('car', x'0102'), ('bus', NULL)"));
    auto ds = cells();
    Connection(m_path).exec(QString::fromLatin1(GetParam().theirs));
    const QVariant theirs = stored(QStringLiteral("SELECT hex(PICTURE) FROM CELL WHERE ID = 1"));
    const int picture = ds->column(QStringLiteral("PICTURE"));

    ds->setValue(1, QStringLiteral("NOTE"), QStringLiteral("pending"));
    EXPECT_THROW(ds->writeBlob(0, picture, QByteArray()), AppError);
    EXPECT_EQ(stored(QStringLiteral("SELECT hex(PICTURE) FROM CELL WHERE ID = 1")), theirs);
    EXPECT_EQ(ds->changeCount(), 1); // the other row's edit is still pending

    ds->setValue(0, QStringLiteral("NOTE"), QStringLiteral("mine"));
    EXPECT_THROW(ds->applyUpdates(), AppError);
    EXPECT_TRUE(stored(QStringLiteral("SELECT NOTE FROM CELL WHERE ID = 1")).isNull());
    ds->cancelUpdates();
    ds->deleteRow(0);
    EXPECT_THROW(ds->applyUpdates(), AppError);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CELL")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetBlobConflict,
    ::testing::Values(BlobConflictCase{"OtherBytesSameLength", "UPDATE CELL SET PICTURE = x'0103' WHERE ID = 1"},
                      BlobConflictCase{"Longer", "UPDATE CELL SET PICTURE = x'010203' WHERE ID = 1"},
                      BlobConflictCase{"Cleared", "UPDATE CELL SET PICTURE = NULL WHERE ID = 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatasetStorageTest, APictureSavedWhereThereWasNoneIsAConflict)
{
    m_conn->exec(QStringLiteral("INSERT INTO CELL (NAME) VALUES ('car')"));
    auto ds = cells();
    Connection(m_path).exec(QStringLiteral("UPDATE CELL SET PICTURE = x'0A' WHERE ID = 1"));
    EXPECT_THROW(ds->writeBlob(0, ds->column(QStringLiteral("PICTURE")), QByteArray()), AppError);
    EXPECT_EQ(stored(QStringLiteral("SELECT hex(PICTURE) FROM CELL")).toString(), QStringLiteral("0A"));
}

struct ReplacedBlobCase {
    const char* name;
    int row;            // the row saved (IDs 1..3 hold x'0102', x'0304', x'0506'; row 0 is current at open)
    bool shownFirst;    // the row was made current before the other connection wrote
    const char* theirs; // what the other connection does
    bool conflict;
};
void PrintTo(const ReplacedBlobCase& c, std::ostream* out)
{
    *out << c.name;
}

class DatasetReplacedBlob : public DatasetStorageTest, public ::testing::WithParamInterface<ReplacedBlobCase> {};

// The rows are read with their blobs' lengths only: a blob that another installation replaced
// is still a conflict when its row is saved, by its bytes once the row was shown and by its
// length before; a row whose blob nobody touched saves, whatever else was written meanwhile.
TEST_P(DatasetReplacedBlob, ARowIsSavedOnlyOverTheBlobItWasReadWith)
{
    const ReplacedBlobCase& c = GetParam();
    m_conn->exec(QStringLiteral("INSERT INTO CELL (NAME, PICTURE) VALUES ('a', x'0102'), ('b', x'0304'), ('c', x'0506')"));
    auto ds = cells();
    if (c.shownFirst)
        ds->setCurrentRow(c.row);
    Connection(m_path).exec(QString::fromLatin1(c.theirs));
    const QVariant theirs = stored(QStringLiteral("SELECT hex(PICTURE) FROM CELL WHERE ID = %1").arg(c.row + 1));
    if (!c.shownFirst)
        ds->setCurrentRow(c.row);

    ds->setValue(c.row, QStringLiteral("NOTE"), QStringLiteral("mine"));
    if (c.conflict) {
        EXPECT_THROW(ds->applyUpdates(), AppError);
        EXPECT_TRUE(stored(QStringLiteral("SELECT NOTE FROM CELL WHERE ID = %1").arg(c.row + 1)).isNull());
        EXPECT_EQ(ds->changeCount(), 1);
    } else {
        ds->applyUpdates();
        EXPECT_EQ(stored(QStringLiteral("SELECT NOTE FROM CELL WHERE ID = %1").arg(c.row + 1)).toString(), "mine");
        // Saved again over the blob as it is now.
        ds->setValue(c.row, QStringLiteral("NOTE"), QStringLiteral("again"));
        ds->applyUpdates();
        EXPECT_EQ(stored(QStringLiteral("SELECT NOTE FROM CELL WHERE ID = %1").arg(c.row + 1)).toString(), "again");
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT hex(PICTURE) FROM CELL WHERE ID = %1").arg(c.row + 1)), theirs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetReplacedBlob,
    ::testing::Values(
        ReplacedBlobCase{"CurrentAtOpenSameLength", 0, true, "UPDATE CELL SET PICTURE = x'0103' WHERE ID = 1", true},
        ReplacedBlobCase{"ShownSameLength", 2, true, "UPDATE CELL SET PICTURE = x'0507' WHERE ID = 3", true},
        ReplacedBlobCase{"ShownLonger", 2, true, "UPDATE CELL SET PICTURE = x'050607' WHERE ID = 3", true},
        ReplacedBlobCase{"NotShownLonger", 2, false, "UPDATE CELL SET PICTURE = x'050607' WHERE ID = 3", true},
        ReplacedBlobCase{"NotShownShorter", 2, false, "UPDATE CELL SET PICTURE = x'05' WHERE ID = 3", true},
        ReplacedBlobCase{"NotShownCleared", 2, false, "UPDATE CELL SET PICTURE = NULL WHERE ID = 3", true},
        ReplacedBlobCase{"ShownOtherRowReplaced", 2, true, "UPDATE CELL SET PICTURE = x'0309' WHERE ID = 2", false},
        ReplacedBlobCase{"NotShownOtherRowReplaced", 2, false, "UPDATE CELL SET PICTURE = x'0309' WHERE ID = 2", false},
        ReplacedBlobCase{"NotShownSameBlobWrittenAgain", 2, false, "UPDATE CELL SET PICTURE = x'0506' WHERE ID = 3",
                         false}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening reads no blob's bytes: SQLite's largest allocation while the rows are read stays
// below the size of one blob (and reaches it once a blob is asked for, so the measure sees
// blob reads). The bytes asked for are those stored.
TEST_F(DatasetStorageTest, OpeningReadsNoBlobUntilOneIsAskedFor)
{
    constexpr int kBlob = 1 << 20;
    std::vector<QByteArray> blobs;
    m_conn->exec(QStringLiteral("INSERT INTO CELL (NAME) VALUES ('no picture')")); // current at open
    for (int i = 0; i < 6; ++i) {
        QByteArray bytes(kBlob, char('a' + i));
        bytes[i * 1000] = '!';
        blobs.push_back(bytes);
        m_conn->exec(QStringLiteral("INSERT INTO CELL (NAME, PICTURE) VALUES ('car', ?)"), {bytes});
    }
    sqlite3_int64 current = 0;
    sqlite3_int64 highest = 0;
    ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 0), SQLITE_OK);
    ASSERT_GT(current, 0) << "SQLite keeps no count of its memory";
    sqlite3_status64(SQLITE_STATUS_MALLOC_SIZE, &current, &highest, 1);

    auto ds = cells();
    sqlite3_status64(SQLITE_STATUS_MALLOC_SIZE, &current, &highest, 0);
    EXPECT_LT(highest, kBlob / 2);
    EXPECT_LT(ds->snapshotBytes(), std::size_t(kBlob / 2));
    const int picture = ds->column(QStringLiteral("PICTURE"));
    ASSERT_EQ(ds->rowCount(), 7);
    EXPECT_FALSE(ds->hasBlob(0, picture));
    for (int row = 1; row < 7; ++row)
        EXPECT_TRUE(ds->hasBlob(row, picture)) << row;

    EXPECT_EQ(ds->blob(4, picture), blobs[3]);
    sqlite3_status64(SQLITE_STATUS_MALLOC_SIZE, &current, &highest, 0);
    EXPECT_GE(highest, kBlob);
    for (int row = 1; row < 7; ++row)
        EXPECT_EQ(ds->blob(row, picture), blobs[size_t(row - 1)]) << row;
    // A row saved after its blob was read is no conflict.
    ds->setValue(4, QStringLiteral("NOTE"), QStringLiteral("mine"));
    ds->applyUpdates();
    EXPECT_EQ(stored(QStringLiteral("SELECT NOTE FROM CELL WHERE ID = 5")).toString(), "mine");
}

TEST_F(DatasetStorageTest, WriteBlobWritesOneCellAndLeavesTheOtherEditsPending)
{
    m_conn->exec(QStringLiteral("INSERT INTO CELL (NAME, PICTURE) VALUES ('car', x'0102')"));
    auto ds = cells();
    const int picture = ds->column(QStringLiteral("PICTURE"));
    ds->setValue(0, QStringLiteral("NOTE"), QStringLiteral("pending"));

    // Inside a caller's transaction that rolls back: nothing stays, the dataset neither.
    {
        Transaction tx(*m_conn);
        ds->writeBlob(0, picture, QByteArray("\x05\x06", 2));
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT hex(PICTURE) FROM CELL")).toString(), QStringLiteral("0102"));
    EXPECT_EQ(ds->blob(0, picture), QByteArray("\x01\x02", 2));

    ds->writeBlob(0, picture, QByteArray("\x05\x06", 2));
    EXPECT_EQ(stored(QStringLiteral("SELECT hex(PICTURE) FROM CELL")).toString(), QStringLiteral("0506"));
    EXPECT_TRUE(stored(QStringLiteral("SELECT NOTE FROM CELL")).isNull());
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(ds->value(0, QStringLiteral("NOTE")).toString(), QStringLiteral("pending"));

    // The pending edit is saved against the picture as written now, and so is a clear.
    ds->applyUpdates();
    EXPECT_EQ(stored(QStringLiteral("SELECT NOTE FROM CELL")).toString(), QStringLiteral("pending"));
    ds->writeBlob(0, picture, QByteArray());
    EXPECT_TRUE(stored(QStringLiteral("SELECT PICTURE FROM CELL")).isNull());
    EXPECT_FALSE(ds->hasBlob(0, picture));
    ds->setValue(0, QStringLiteral("NOTE"), QStringLiteral("after"));
    ds->applyUpdates();
    EXPECT_EQ(stored(QStringLiteral("SELECT NOTE FROM CELL")).toString(), QStringLiteral("after"));

    // A row not stored yet has no cell to write.
    ds->appendRow();
    EXPECT_THROW(ds->writeBlob(ds->currentRow(), picture, QByteArray("x")), AppError);
}

// Every row of the dataset's view as ID and values, to compare with a fresh read.
QStringList rowsOf(const Dataset& ds)
{
    QStringList rows;
    for (int row = 0; row < ds.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < ds.columnCount(); ++c)
            cells << (ds.value(row, c).isNull() ? QStringLiteral("<null>") : ds.value(row, c).toString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

struct TakenRowsCase {
    const char* name;
    bool listOther;   // the other write's row is among the rows handed over
    bool complete;    // the caller says no other row of the statement was written
    bool otherWriter; // another connection writes after the hand-over
};
void PrintTo(const TakenRowsCase& c, std::ostream* out)
{
    *out << c.name;
}

class DatasetTakenRows : public DatasetStorageTest, public ::testing::WithParamInterface<TakenRowsCase> {};

// Rows handed over after a write stand in for a re-read only while they are all that
// changed (as the caller says) and nothing was written since: the view then equals a fresh
// read, in the statement's order too; otherwise the refresh reads again.
TEST_P(DatasetTakenRows, ARefreshAfterHandedOverRowsEqualsAFreshRead)
{
    const TakenRowsCase& c = GetParam();
    m_conn->exec(QStringLiteral("INSERT INTO CELL (NAME, N) VALUES ('a', 10), ('b', 20), ('c', 30), ('d', 40)"));
    const QString sql = QStringLiteral("SELECT * FROM CELL WHERE N > 0 ORDER BY N");
    auto ds = cells(sql);
    {
        Transaction tx(*m_conn);
        ds->setValue(0, QStringLiteral("N"), 35); // 'a' moves between 'c' and 'd'
        ds->applyUpdates();
        // A write of the same operation outside the dataset: 'b' moves to the end.
        m_conn->exec(QStringLiteral("UPDATE CELL SET N = 50, NOTE = 'moved' WHERE NAME = 'b'"));
        ds->refreshRows(c.listOther ? std::vector<qint64>{1, 2} : std::vector<qint64>{1}, c.complete);
        tx.commit();
    }
    if (c.otherWriter)
        Connection(m_path).exec(QStringLiteral("UPDATE CELL SET NOTE = 'theirs' WHERE NAME = 'c'"));
    ds->refresh();
    EXPECT_EQ(rowsOf(*ds), rowsOf(*cells(sql)));
    EXPECT_EQ(ds->value(ds->rowCount() - 1, QStringLiteral("NAME")).toString(), QStringLiteral("b"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DatasetTakenRows,
                         ::testing::Values(TakenRowsCase{"AllChangedRowsHandedOver", true, true, false},
                                           TakenRowsCase{"NotAllChangedRowsHandedOver", false, false, false},
                                           TakenRowsCase{"AnotherConnectionWroteSince", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatasetStorageTest, HandedOverRowsAreDroppedWhenTheOperationRollsBack)
{
    m_conn->exec(QStringLiteral("INSERT INTO CELL (NAME, N) VALUES ('a', 10)"));
    auto ds = cells();
    {
        Transaction tx(*m_conn);
        ds->setValue(0, QStringLiteral("N"), 11);
        ds->applyUpdates();
        m_conn->exec(QStringLiteral("UPDATE CELL SET NOTE = 'x'"));
        ds->refreshRows({1}, true);
        EXPECT_EQ(ds->value(0, QStringLiteral("NOTE")).toString(), QStringLiteral("x"));
    } // rolled back
    EXPECT_EQ(ds->value(0, QStringLiteral("N")).toLongLong(), 11); // the buffer is back
    EXPECT_TRUE(ds->value(0, QStringLiteral("NOTE")).isNull());
    ds->cancelUpdates();
    ds->refresh();
    EXPECT_EQ(ds->value(0, QStringLiteral("N")).toLongLong(), 10);
    EXPECT_TRUE(ds->value(0, QStringLiteral("NOTE")).isNull());
}

// The statements SQLite prepares on a connection, as they are written.
class StatementLog {
public:
    explicit StatementLog(sqlite3* db) : m_db(db)
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementLog::traced, this);
    }
    ~StatementLog() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // How many statements that ran contain this text.
    int count(const QString& text) const
    {
        return int(std::count_if(m_sql.begin(), m_sql.end(), [&](const QString& s) { return s.contains(text); }));
    }
    // How many statements that ran are exactly this text.
    int exactly(const QString& text) const { return int(m_sql.count(text)); }
    const QStringList& statements() const { return m_sql; }
    void clear() { m_sql.clear(); }

private:
    static int traced(unsigned, void* self, void* statement, void*)
    {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        static_cast<StatementLog*>(self)->m_sql << QString::fromUtf8(sql ? sql : "");
        sqlite3_free(sql);
        return 0;
    }
    sqlite3* m_db;
    QStringList m_sql;
};

// How a refresh after handed-over rows found their places.
enum class Placing {
    ByTheStatementsOrder, // compared in memory, a seek per row to see that it still belongs
    ByReadingTheOrder,    // the IDs of every row read again
    ByReadingTheRows,     // every row read again
};

struct PlacedCase {
    const char* name;
    const char* order;  // what follows "SELECT * FROM FILL WHERE CAR = 'A' "
    const char* change; // one write through the dataset (see below)
    Placing placing;
    bool filtered = false; // a filter hides the rows named "hidden"
    bool sorted = false;   // the view is sorted by NAME descending
};
void PrintTo(const PlacedCase& c, std::ostream* out)
{
    *out << c.name;
}

class DatasetPlacedRows : public DatasetStorageTest, public ::testing::WithParamInterface<PlacedCase> {
protected:
    std::unique_ptr<Dataset> fills(const PlacedCase& c)
    {
        auto ds = cells(QStringLiteral("SELECT * FROM FILL WHERE CAR = 'A' ") + QString::fromLatin1(c.order));
        if (c.filtered)
            ds->setFilter([](const Dataset::RowView& row) { return row.text(3) != QLatin1String("hidden"); });
        if (c.sorted)
            ds->setSort({{QStringLiteral("NAME"), Qt::DescendingOrder}});
        return ds;
    }
};

// A saved row (and the rows a save recomputed) handed over to the dataset find their places
// in the statement's order without a read of every row where the statement's own ORDER BY can
// be followed, and by reading the order or the rows where it cannot: the view equals a fresh
// read either way.
TEST_P(DatasetPlacedRows, ARefreshPutsTheHandedOverRowsWhereAFreshReadHasThem)
{
    const PlacedCase& c = GetParam();
    m_conn->exec(QStringLiteral(
        "INSERT INTO FILL (CAR, ODO, NAME, TAG) VALUES ('A', 100, 'p', 'x'), ('A', 200, 'q', 'Y'), "
        "('B', 250, 'b', 'b'), ('A', 300, 'hidden', 'z'), ('A', NULL, 'r', NULL), ('A', 400, 's', 'w'), "
        "('A', 500.5, 't', 'v'), ('A', 600, 'u', 'u')"));
    auto ds = fills(c);
    const QString change = QString::fromLatin1(c.change);
    const auto rowOf = [&](qint64 id) {
        const int row = ds->findId(id);
        EXPECT_GE(row, 0) << "row " << id;
        return row;
    };
    StatementLog log(m_conn->handle());
    // "<id> <column> <value>": an edit; "new <odo>": a new row; "delete <id>": a delete.
    const QStringList words = change.split(QLatin1Char(' '));
    const int stillThere = words[0] == QLatin1String("delete") ? 1 : 2; // of the two rows handed over
    {
        Transaction tx(*m_conn);
        std::vector<qint64> handed;
        if (words[0] == QLatin1String("new")) {
            const int row = ds->appendRow();
            ds->setValue(row, QStringLiteral("CAR"), QStringLiteral("A"));
            ds->setValue(row, QStringLiteral("ODO"), words[1].toDouble());
            ds->setValue(row, QStringLiteral("NAME"), QStringLiteral("new"));
            ds->applyUpdates();
            handed.push_back(ds->id(row));
        } else if (words[0] == QLatin1String("delete")) {
            ds->deleteRow(rowOf(words[1].toLongLong()));
            ds->applyUpdates();
        } else {
            const QVariant value = words[2] == QLatin1String("null") ? QVariant()
                : words[1] == QLatin1String("ODO")                   ? QVariant(words[2].toDouble())
                                                                      : QVariant(words[2]);
            ds->setValue(rowOf(words[0].toLongLong()), words[1], value);
            ds->applyUpdates();
            handed.push_back(words[0].toLongLong());
        }
        // A write of the same operation that the caller hands over too: row 6 gets a note.
        m_conn->exec(QStringLiteral("UPDATE FILL SET TAG = 'recomputed' WHERE ID = 6"));
        handed.push_back(6);
        ds->refreshRows(handed, true);
        tx.commit();
    }
    QString sql = ds->statement().trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    log.clear();
    ds->refresh();
    const int seeks = log.count(QStringLiteral("SELECT 1 FROM (") + sql + QStringLiteral(") WHERE \"ID\" = "));
    const int orderReads = log.exactly(QStringLiteral("SELECT \"ID\" FROM (") + sql + QLatin1Char(')'));
    const int rowReads = log.exactly(ds->statement());
    const std::string ran = log.statements().join(QLatin1Char('\n')).toStdString();
    switch (c.placing) {
    case Placing::ByTheStatementsOrder:
        EXPECT_EQ(seeks, stillThere) << ran;
        EXPECT_EQ(orderReads, 0) << ran;
        EXPECT_EQ(rowReads, 0) << ran;
        break;
    case Placing::ByReadingTheOrder:
        EXPECT_EQ(orderReads, 1) << ran;
        EXPECT_EQ(rowReads, 0) << ran;
        break;
    case Placing::ByReadingTheRows:
        EXPECT_EQ(rowReads, 1) << ran;
        break;
    }
    EXPECT_EQ(rowsOf(*ds), rowsOf(*fills(c)));
    // The rows are found by their IDs afterwards, a new one included.
    for (int row = 0; row < ds->rowCount(); ++row)
        EXPECT_EQ(ds->findId(ds->id(row)), row);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetPlacedRows,
    ::testing::Values(
        PlacedCase{"MovedBetweenOthers", "ORDER BY ODO", "1 ODO 450", Placing::ByTheStatementsOrder},
        PlacedCase{"MovedToTheStartPastANull", "ORDER BY ODO", "7 ODO 5", Placing::ByTheStatementsOrder},
        PlacedCase{"BecomesNullBesideAnotherNull", "ORDER BY ODO", "2 ODO null", Placing::ByReadingTheOrder},
        PlacedCase{"TheNullOneGetsAValue", "ORDER BY ODO", "5 ODO 250", Placing::ByTheStatementsOrder},
        PlacedCase{"Descending", "ORDER BY ODO DESC", "1 ODO 450", Placing::ByTheStatementsOrder},
        PlacedCase{"ByAText", "ORDER BY \"NAME\" ASC", "2 NAME a", Placing::ByTheStatementsOrder},
        PlacedCase{"TwoKeysTheSecondDeciding", "ORDER BY ODO, NAME;", "2 ODO 400", Placing::ByTheStatementsOrder},
        PlacedCase{"Appended", "ORDER BY ODO", "new 900", Placing::ByTheStatementsOrder},
        PlacedCase{"InsertedInTheMiddle", "ORDER BY ODO", "new 150", Placing::ByTheStatementsOrder},
        PlacedCase{"Deleted", "ORDER BY ODO", "delete 2", Placing::ByTheStatementsOrder},
        PlacedCase{"NowHiddenByTheFilter", "ORDER BY ODO", "1 NAME hidden", Placing::ByTheStatementsOrder, true},
        PlacedCase{"ShownSortedByTheUser", "ORDER BY ODO", "1 ODO 450", Placing::ByTheStatementsOrder, false, true},
        PlacedCase{"EqualToAnotherRow", "ORDER BY ODO", "1 ODO 400", Placing::ByReadingTheOrder},
        PlacedCase{"NoOrderBy", "", "1 ODO 450", Placing::ByReadingTheOrder},
        PlacedCase{"OrderByAnExpression", "ORDER BY ODO + 0", "1 ODO 450", Placing::ByReadingTheOrder},
        PlacedCase{"OrderByAPosition", "ORDER BY 3", "1 ODO 450", Placing::ByReadingTheOrder},
        PlacedCase{"OrderByACollation", "ORDER BY NAME COLLATE NOCASE", "2 NAME a", Placing::ByReadingTheOrder},
        PlacedCase{"ColumnWithoutBinaryCollation", "ORDER BY TAG", "2 TAG a", Placing::ByReadingTheOrder},
        PlacedCase{"LeftTheStatement", "ORDER BY ODO", "2 CAR B", Placing::ByReadingTheRows}),
    [](const auto& info) { return std::string(info.param.name); });

// A refresh while nothing was written reads nothing but the database's state.
TEST_F(DatasetStorageTest, ARefreshWithNothingWrittenReadsNoRow)
{
    m_conn->exec(QStringLiteral("INSERT INTO FILL (CAR, ODO, NAME) VALUES ('A', 100, 'p'), ('A', 200, 'q')"));
    auto ds = cells(QStringLiteral("SELECT * FROM FILL ORDER BY ODO"));
    ds->setCurrentRow(1);
    StatementLog log(m_conn->handle());
    ds->refresh();
    EXPECT_EQ(log.count(QStringLiteral("FILL")), 0) << log.statements().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ds->currentRow(), 1);
    EXPECT_EQ(ds->rowCount(), 2);

    Connection(m_path).exec(QStringLiteral("INSERT INTO FILL (CAR, ODO, NAME) VALUES ('A', 50, 'o')"));
    ds->refresh();
    EXPECT_EQ(log.count(QStringLiteral("FILL")), 1);
    EXPECT_EQ(ds->rowCount(), 3);
    EXPECT_EQ(ds->value(ds->currentRow(), QStringLiteral("NAME")).toString(), QStringLiteral("q"));
}

} // namespace
