// The schema upgrade on files of older versions (tests/fixtures/upgrade/vNN.sql): the result
// against a new version-36 file, the rows kept, the seeds added once, a failed step undone
// as a whole, a locked file, unusable versions refused, duplicate natural keys renamed, the
// repair of a version-36 file of an earlier release of Trovadex, and no reversible password left.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/ListColumns.h"
#include "data/PasswordHash.h"
#include "data/SchemaUpgrade.h"
#include "data/TextEncoder.h"
#include "strings/Catalogue.h"
#include "support/DatabaseLocks.h"
#include "support/TempDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <thread>

// Readable QStrings and lists of them in failure messages.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

static void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace {

constexpr int fixtureVersions[] = {1, 7, 8, 13, 21, 24, 34, 35};

// A connection that does not wait for the disk on every commit: the upgrade commits once a
// step, and durability is not what these tests look at.
class TestConnection : public Connection {
public:
    explicit TestConnection(const QString& path) : Connection(path) { exec(QStringLiteral("PRAGMA synchronous=OFF")); }
};

QString fixtureScript(int version)
{
    return QStringLiteral(TROVADEX_FIXTURES "/upgrade/v%1.sql").arg(version, 2, 10, QLatin1Char('0'));
}

QString makeFixtureFile(const QTemporaryDir& dir, int version, const QString& name = QStringLiteral("Trovadex.db3"),
                        bool writeAheadLog = true)
{
    QFile script(fixtureScript(version));
    EXPECT_TRUE(script.open(QIODevice::ReadOnly)) << script.fileName().toStdString();
    const QString path = dir.filePath(name);
    TestFiles::runRaw(path, script.readAll() + (writeAheadLog ? "\nPRAGMA journal_mode=WAL;" : ""));
    return path;
}

QString normalType(const QString& type)
{
    return type.simplified().toUpper();
}

QString normalDefault(QString value)
{
    value = value.trimmed();
    while (value.startsWith(QLatin1Char('(')) && value.endsWith(QLatin1Char(')')))
        value = value.mid(1, value.size() - 2).trimmed();
    return value;
}

// One line for every table, column, reference and index, independent of column order and
// index names, so that two files compare as sets and a difference reads as a line.
QStringList describeSchema(const Connection& c)
{
    QStringList lines;
    for (const QString& table : userTables(c)) {
        const QString t = table.toUpper();
        const QString create = c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table})
                                   .toString()
                                   .toUpper();
        lines << QStringLiteral("%1 autoincrement=%2").arg(t).arg(create.contains(QLatin1String("AUTOINCREMENT")));
        QSqlQuery cols = c.exec(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"),
                                {table});
        while (cols.next())
            lines << QStringLiteral("%1.%2 %3 notnull=%4 default=%5 pk=%6")
                         .arg(t, cols.value(0).toString().toUpper(), normalType(cols.value(1).toString()))
                         .arg(cols.value(2).toInt())
                         .arg(cols.value(3).isNull() ? QStringLiteral("none") : normalDefault(cols.value(3).toString()))
                         .arg(cols.value(4).toInt());
        QSqlQuery refs = c.exec(
            QStringLiteral("SELECT \"from\", \"table\", \"to\", on_update, on_delete FROM pragma_foreign_key_list(?)"),
            {table});
        while (refs.next())
            lines << QStringLiteral("%1.%2 -> %3(%4) update=%5 delete=%6")
                         .arg(t, refs.value(0).toString().toUpper(), refs.value(1).toString().toUpper(),
                              refs.value(2).toString().toUpper(), refs.value(3).toString(), refs.value(4).toString());
        QSqlQuery indexes = c.exec(QStringLiteral("SELECT name, \"unique\", partial FROM pragma_index_list(?)"), {table});
        while (indexes.next()) {
            QStringList columns;
            QSqlQuery info = c.exec(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                                    {indexes.value(0)});
            while (info.next())
                columns << info.value(0).toString().toUpper();
            lines << QStringLiteral("index %1 (%2) unique=%3 partial=%4")
                         .arg(t, columns.join(QLatin1Char(',')))
                         .arg(indexes.value(1).toInt())
                         .arg(indexes.value(2).toInt());
        }
    }
    lines.removeDuplicates();
    lines.sort();
    return lines;
}

QStringList describeSchema(const QString& path)
{
    const TestConnection c(path);
    return describeSchema(c);
}

// The lines of `a` that `b` lacks.
QStringList missingFrom(const QStringList& a, const QStringList& b)
{
    QStringList out;
    for (const QString& line : a)
        if (!b.contains(line))
            out << line;
    return out;
}

void expectSameSchema(const QStringList& actual, const QStringList& expected)
{
    EXPECT_EQ(missingFrom(expected, actual), QStringList()) << "lines missing from the upgraded file";
    EXPECT_EQ(missingFrom(actual, expected), QStringList()) << "lines the upgraded file has in excess";
}

// The schema of a new file: a private copy of the default database the build makes.
const QStringList& freshSchema()
{
    static const QStringList schema = [] {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("fresh.db3"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), copy));
        return describeSchema(copy);
    }();
    return schema;
}

QString valueText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(v.toByteArray().toHex()));
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    return v.toString();
}

// Every row of every table: table -> rowid -> column -> value as text.
using Rows = std::map<QString, std::map<qint64, std::map<QString, QString>>>;

Rows readRows(const Connection& c)
{
    Rows rows;
    for (const QString& table : userTables(c)) {
        auto& byId = rows[table.toUpper()];
        QSqlQuery q = c.exec(QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(table));
        while (q.next()) {
            auto& row = byId[q.value(0).toLongLong()];
            const QSqlRecord record = q.record();
            for (int i = 1; i < record.count(); ++i)
                row[record.fieldName(i).toUpper()] = valueText(q.value(i));
        }
    }
    return rows;
}

Rows readRows(const QString& path)
{
    const TestConnection c(path);
    return readRows(c);
}

// Every row of `before` is in `after` with the values it had, under the table's new name;
// the step to version 4 empties EXPENSE.SOURCE on purpose.
void expectRowsKept(const Rows& before, const Rows& after, int fromVersion)
{
    for (const auto& [table, byId] : before) {
        const QString now = table == QLatin1String("TRANSACTION") ? QStringLiteral("MOVEMENT") : table;
        const auto t = after.find(now);
        ASSERT_NE(t, after.end()) << "table " << now.toStdString() << " is gone";
        for (const auto& [id, row] : byId) {
            const auto r = t->second.find(id);
            ASSERT_NE(r, t->second.end()) << now.toStdString() << " row " << id << " is gone";
            for (const auto& [column, value] : row) {
                const auto v = r->second.find(column);
                ASSERT_NE(v, r->second.end()) << now.toStdString() << "." << column.toStdString() << " is gone";
                const bool sourceEmptied =
                    now == QLatin1String("EXPENSE") && column == QLatin1String("SOURCE") && fromVersion < 4;
                const bool versionMoved =
                    now == QLatin1String("SETTINGS") && row.at(QStringLiteral("PARAMETER")) == QLatin1String("DBVERSION");
                // A password of the older reversible form is replaced by its hash.
                const bool passwordHashed = now == QLatin1String("USERS") && column == QLatin1String("PASSWORD")
                    && value != QLatin1String("NULL") && !value.isEmpty();
                if (sourceEmptied) {
                    EXPECT_EQ(v->second, QStringLiteral("NULL")) << "row " << id;
                } else if (passwordHashed) {
                    // A value of the reversible form becomes the hash of its password; any other
                    // value (the fixtures' "encoded-1" is none) an account that stays closed.
                    EXPECT_TRUE(PasswordHash::isHash(v->second)) << "row " << id;
                    const bool reversible = EncodeText(DecodeText(value)) == value;
                    EXPECT_EQ(PasswordHash::check(DecodeText(value), v->second),
                              reversible ? PasswordHash::Check::Ok : PasswordHash::Check::Wrong)
                        << "row " << id;
                    if (!reversible) {
                        EXPECT_EQ(PasswordHash::check(QString(), v->second), PasswordHash::Check::Wrong) << "row " << id;
                    }
                } else if (!versionMoved) {
                    EXPECT_EQ(v->second, value) << now.toStdString() << "." << column.toStdString() << " of row " << id;
                }
            }
        }
    }
}

QString settingsValue(const Connection& c, const QString& parameter)
{
    return c.scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = ?"), {parameter}).toString();
}

qint64 count(const Connection& c, const QString& sql, const QVariantList& params = {})
{
    return c.scalar(sql, params).toLongLong();
}

QStringList backupsIn(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList({QStringLiteral("*.bak")}, QDir::Files);
}

// The hook that fails a step at one statement.
SchemaUpgrade::StatementHook failAt(int step, int index)
{
    return [step, index](int from, int i) {
        if (from == step && i == index)
            throw std::runtime_error("injected failure");
    };
}

// A file and a snapshot of it, to show that an operation changed nothing.
struct Snapshot {
    QStringList schema;
    Rows rows;
};

Snapshot snapshot(const QString& path)
{
    const TestConnection c(path);
    return {describeSchema(c), readRows(c)};
}

void expectUnchanged(const QString& path, const Snapshot& before)
{
    const Snapshot now = snapshot(path);
    EXPECT_EQ(now.schema, before.schema);
    EXPECT_TRUE(now.rows == before.rows) << "rows changed";
}

// A fixture spoilt by `change` and handed to the upgrade: the version the file states and
// the message of the refusal. The file must be exactly as it was; a copy beside it is made
// only by a step that started.
struct Refusal {
    DbVersion version;
    QString message;
};

Refusal refuse(int fixture, const char* change, bool copyMade = false)
{
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, fixture);
    TestFiles::runRaw(path, change);
    const Snapshot before = snapshot(path);
    TestConnection c(path);
    Refusal refusal{readDbVersion(c), QString()};
    try {
        SchemaUpgrade::run(c);
        ADD_FAILURE() << "the upgrade ran";
    } catch (const AppError& e) {
        refusal.message = e.message();
    }
    EXPECT_EQ(backupsIn(dir).size(), copyMade ? 1 : 0);
    expectUnchanged(path, before);
    return refusal;
}

class SchemaUpgradeFromFixture : public ::testing::TestWithParam<int> {};

TEST_P(SchemaUpgradeFromFixture, ReachesTheNewSchemaAndKeepsEveryRow)
{
    const int version = GetParam();
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, version);
    const Rows before = readRows(path);

    UpgradeResult result;
    {
        TestConnection c(path);
        result = SchemaUpgrade::run(c);
    }
    EXPECT_EQ(result.fromVersion, version);
    EXPECT_EQ(result.toVersion, 36);
    const QString backup = QStringLiteral("%1.v%2.bak").arg(QFileInfo(path).absoluteFilePath()).arg(version);
    EXPECT_EQ(result.backupPath, backup);
    EXPECT_TRUE(result.message.contains(backup)) << result.message.toStdString();

    const TestConnection c(path);
    const DbVersion now = readDbVersion(c);
    EXPECT_TRUE(now.isOk());
    EXPECT_EQ(now.number, 36);
    expectSameSchema(describeSchema(c), freshSchema());
    expectRowsKept(before, readRows(c), version);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM BREAKDOWN")), 2);
    EXPECT_EQ(settingsValue(c, QStringLiteral("RECORDID")), version == 1 ? QStringLiteral("0") : QStringLiteral("17"));

    // The origin codes 34 to 37, each once, under their IDs.
    const std::pair<const char*, const char*> codes[] = {
        {"PART", "part"}, {"PART STOCK", "part stock"}, {"PARTS USED", "parts used"}, {"ONLINE DATE", "online data"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(codes[i].first);
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM MODULEID WHERE DESCRIPTION = ?"),
                        {QString::fromLatin1(codes[i].first)}),
                  1);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT SOURCE FROM MODULEID WHERE ID = ?"), {34 + i}).toString(),
                  QString::fromLatin1(codes[i].second));
    }
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM MODULEID")), 37);

    // The depreciation models: twenty years each, the rates of a new file, once in list 29.
    for (const char* model : {"Low_5.3", "Medium_5.3", "High_5.3"}) {
        SCOPED_TRACE(model);
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM DEPRECIATION WHERE MODELID = ?"),
                        {QString::fromLatin1(model)}),
                  20);
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM LIST WHERE VALUE = ? AND TYPE = '29'"),
                        {QString::fromLatin1(model)}),
                  1);
    }
    QTemporaryDir freshDir;
    const QString fresh = freshDir.filePath(QStringLiteral("fresh.db3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), fresh));
    c.exec(QStringLiteral("ATTACH DATABASE ? AS fresh"), {fresh});
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT MODELID, YEAR, DEPRATE FROM fresh.DEPRECIATION "
                                      "EXCEPT SELECT MODELID, YEAR, DEPRATE FROM main.DEPRECIATION)")),
              0);
    c.exec(QStringLiteral("DETACH DATABASE fresh"));

    // Every reference of the upgraded file points to an existing row.
    QSqlQuery check = c.exec(QStringLiteral("PRAGMA foreign_key_check"));
    EXPECT_FALSE(check.next()) << "row " << check.value(1).toString().toStdString() << " of "
                               << check.value(0).toString().toStdString();

    // The copy holds the file as it was.
    const TestConnection copy(backup);
    EXPECT_EQ(readDbVersion(copy).number, version);
    EXPECT_TRUE(readRows(copy) == before);
}

INSTANTIATE_TEST_SUITE_P(Versions, SchemaUpgradeFromFixture, ::testing::ValuesIn(fixtureVersions),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "v" + std::to_string(info.param);
                         });

TEST(SchemaUpgrade, RebuiltBreakdownKeepsItsRowsIdsAndRunningNumber)
{
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, 1);
    // Rows 3 to 9 were deleted once: their IDs must not come back.
    TestFiles::runRaw(path, "UPDATE sqlite_sequence SET seq = 9 WHERE name = 'BREAKDOWN';");
    {
        TestConnection c(path);
        SchemaUpgrade::run(c);
    }
    const TestConnection c(path);
    QSqlQuery q = c.exec(QStringLiteral("SELECT ID, NAME, VEHICLEID, STARTDATE FROM BREAKDOWN ORDER BY ID"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString());
    EXPECT_EQ(rows, QStringList({QStringLiteral("1|name 1|CAR-1|2021-01-15"), QStringLiteral("2|name 2|CAR-2|2021-02-15")}));
    c.exec(QStringLiteral("INSERT INTO BREAKDOWN (NAME, VEHICLEID) VALUES ('new', 'CAR-1')"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT MAX(ID) FROM BREAKDOWN")).toInt(), 10);
    // The expense of breakdown 1 still finds it.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM EXPENSE E JOIN BREAKDOWN B ON E.SID = B.ID WHERE E.MID = 6")),
              1);
}

struct FailCase {
    int fixture;
    int step;
    int statement;
};

class SchemaUpgradeFailure : public ::testing::TestWithParam<FailCase> {};

// A failure inside a step leaves exactly the file that the steps before it made (the same
// file as when the step fails before its first statement), and the next run completes.
TEST_P(SchemaUpgradeFailure, LeavesThePreviousVersionAndTheNextRunCompletes)
{
    const FailCase fc = GetParam();
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, fc.fixture);
    const QString reference = makeFixtureFile(dir, fc.fixture, QStringLiteral("reference.db3"));
    const Snapshot original = snapshot(path);

    try {
        TestConnection c(path);
        SchemaUpgrade::run(c, failAt(fc.step, fc.statement));
        ADD_FAILURE() << "the injected failure did not stop the upgrade";
    } catch (const AppError& e) {
        EXPECT_EQ(e.className(), QStringLiteral("EDatabaseError"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("from version %1 to %2 failed").arg(fc.step).arg(fc.step + 1)))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("injected failure"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("stays at version %1").arg(fc.step))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("v%1.bak").arg(fc.fixture))) << e.message().toStdString();
    }
    EXPECT_THROW(
        {
            TestConnection c(reference);
            SchemaUpgrade::run(c, failAt(fc.step, 0));
        },
        AppError);

    const Snapshot failed = snapshot(path);
    const Snapshot previous = snapshot(reference);
    {
        const TestConnection c(path);
        EXPECT_EQ(readDbVersion(c).number, fc.step);
    }
    EXPECT_EQ(failed.schema, previous.schema);
    EXPECT_TRUE(failed.rows == previous.rows) << "rows differ from the file before the step";
    if (fc.step == fc.fixture)
        expectUnchanged(path, original);

    TestConnection c(path);
    const UpgradeResult result = SchemaUpgrade::run(c);
    EXPECT_EQ(result.fromVersion, fc.step);
    EXPECT_EQ(result.toVersion, 36);
    expectSameSchema(describeSchema(c), freshSchema());
    expectRowsKept(original.rows, readRows(c), fc.fixture);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM MODULEID")), 37);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM LIST WHERE TYPE = '29'")), 6); // three of the file, three models
}

INSTANTIATE_TEST_SUITE_P(Cases, SchemaUpgradeFailure,
                         ::testing::Values(FailCase{1, 1, 5},     // BREAKDOWN dropped and created, rows still aside
                                           FailCase{7, 7, 4},     // TRANSACTION renamed, DBVERSION not yet moved
                                           FailCase{1, 20, 12},   // half of the columns of a later step added
                                           FailCase{21, 21, 0},   // the step that only moves DBVERSION
                                           FailCase{34, 35, 2}),  // indexes made, seeds not yet inserted
                         [](const ::testing::TestParamInfo<FailCase>& info) {
                             return "fixture" + std::to_string(info.param.fixture) + "_step"
                                 + std::to_string(info.param.step) + "_at" + std::to_string(info.param.statement);
                         });

// The upgrade waits for another connection's write lock through its connection's busy
// handler, which is the connection's busy time-out (500 ms). The tests put a handler of their
// own in its place, which counts the waits and decides at once when the writer is done, so
// that no test waits the time-out out.
TEST(SchemaUpgrade, WaitsForAWriterUpToTheBusyTimeOutThenChangesNothing)
{
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, 21);
    const Snapshot before = snapshot(path);
    TestConnection writer(path);
    writer.exec(QStringLiteral("BEGIN IMMEDIATE"));

    TestConnection c(path);
    EXPECT_EQ(c.scalar(QStringLiteral("pragma busy_timeout")).toInt(), 500);
    // The writer keeps its lock: the third wait is the one the time-out ends.
    int waits = 0;
    sqlite3_busy_handler(
        c.handle(),
        [](void* seen, int earlier) {
            *static_cast<int*>(seen) = earlier + 1;
            return earlier < 2 ? 1 : 0;
        },
        &waits);
    try {
        SchemaUpgrade::run(c);
        ADD_FAILURE() << "the upgrade ran while another connection held the write lock";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("another connection is writing"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("nothing was changed"))) << e.message().toStdString();
    }
    EXPECT_EQ(waits, 3) << "the upgrade did not wait for the writer";
    writer.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(backupsIn(dir), QStringList());
    expectUnchanged(path, before);
    EXPECT_EQ(readDbVersion(c).number, 21);

    EXPECT_EQ(SchemaUpgrade::run(c).toVersion, 36);
}

TEST(SchemaUpgrade, GoesOnWhenTheWriterFinishesWithinTheBusyTimeOut)
{
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, 34);
    std::promise<void> locked;
    std::promise<void> finish;
    std::thread writer([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        locked.set_value();
        // Until the upgrade waits for the lock (or 20 s).
        finish.get_future().wait_for(std::chrono::seconds(20));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    locked.get_future().wait();
    TestConnection c(path);
    // The first wait lets the writer finish, then looks again.
    struct Waits {
        std::promise<void>& finish;
        std::thread& writer;
        int count = 0;
    } waits{finish, writer};
    sqlite3_busy_handler(
        c.handle(),
        [](void* state, int) {
            auto& w = *static_cast<Waits*>(state);
            if (w.count++ == 0) {
                w.finish.set_value();
                w.writer.join();
            }
            return 1;
        },
        &waits);
    UpgradeResult result;
    EXPECT_NO_THROW(result = SchemaUpgrade::run(c));
    if (waits.count == 0) {
        ADD_FAILURE() << "the upgrade never met the writer's lock";
        finish.set_value();
    }
    if (writer.joinable())
        writer.join();
    EXPECT_EQ(result.toVersion, 36);
}

struct VersionCase {
    const char* name;
    const char* change; // SQL that spoils DBVERSION
    DbVersion::State state;
    const char* words;  // a part of the message
};

class SchemaUpgradeVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SchemaUpgradeVersion, UnusableVersionIsRefusedAndNothingChanges)
{
    const VersionCase vc = GetParam();
    const Refusal refusal = refuse(7, vc.change);
    EXPECT_EQ(refusal.version.state, vc.state);
    EXPECT_FALSE(refusal.version.isOk());
    EXPECT_TRUE(refusal.version.message().contains(QString::fromUtf8(vc.words)))
        << refusal.version.message().toStdString();
    EXPECT_EQ(refusal.message, refusal.version.message());
    EXPECT_TRUE(refusal.message.contains(QStringLiteral("not changed"))) << refusal.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SchemaUpgradeVersion,
    ::testing::Values(
        VersionCase{"Missing", "DELETE FROM SETTINGS WHERE PARAMETER = 'DBVERSION';", DbVersion::State::Missing,
                    "no DBVERSION"},
        VersionCase{"NoSettingsTable", "DROP TABLE SETTINGS;", DbVersion::State::Missing, "no DBVERSION"},
        VersionCase{"Null", "UPDATE SETTINGS SET VALUE = NULL WHERE PARAMETER = 'DBVERSION';", DbVersion::State::Empty,
                    "is empty"},
        VersionCase{"Blank", "UPDATE SETTINGS SET VALUE = '  ' WHERE PARAMETER = 'DBVERSION';",
                    DbVersion::State::Empty, "is empty"},
        VersionCase{"Word", "UPDATE SETTINGS SET VALUE = 'seven' WHERE PARAMETER = 'DBVERSION';",
                    DbVersion::State::NotANumber, "\"seven\""},
        VersionCase{"Decimal", "UPDATE SETTINGS SET VALUE = '7.5' WHERE PARAMETER = 'DBVERSION';",
                    DbVersion::State::NotANumber, "\"7.5\""},
        VersionCase{"TooNew", "UPDATE SETTINGS SET VALUE = '37' WHERE PARAMETER = 'DBVERSION';",
                    DbVersion::State::TooNew, "version 37"},
        VersionCase{"Zero", "UPDATE SETTINGS SET VALUE = '0' WHERE PARAMETER = 'DBVERSION';", DbVersion::State::TooOld,
                    "start at 1"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST(SchemaUpgrade, ReadsAVersionWrittenWithBlanksOrAsANumber)
{
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, 7);
    TestFiles::runRaw(path, "UPDATE SETTINGS SET VALUE = ' 7 ' WHERE PARAMETER = 'DBVERSION';");
    {
        const TestConnection c(path);
        const DbVersion version = readDbVersion(c);
        EXPECT_TRUE(version.isOk());
        EXPECT_EQ(version.number, 7);
        EXPECT_TRUE(version.message().isEmpty());
    }
    TestFiles::runRaw(path, "UPDATE SETTINGS SET VALUE = 36 WHERE PARAMETER = 'DBVERSION';");
    const TestConnection c(path);
    EXPECT_EQ(readDbVersion(c).number, 36);
}

struct DuplicateCase {
    const char* name;
    const char* insert;
    const char* table;
    const char* column;
    const char* value;
    const char* told; // the rename in the user's words: what the record is and where its rows went
};

class SchemaUpgradeDuplicate : public ::testing::TestWithParam<DuplicateCase> {};

// Nothing is dropped: the first row keeps the name, each further one takes the first free
// suffix, references stay with the first row, and the message lists the rename.
TEST_P(SchemaUpgradeDuplicate, FurtherRowsOfADuplicateNaturalKeyTakeAFreeName)
{
    const DuplicateCase dc = GetParam();
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, 21);
    TestFiles::runRaw(path, dc.insert);
    const QString table = QString::fromUtf8(dc.table);
    const QString column = QString::fromUtf8(dc.column);
    const QString value = QString::fromUtf8(dc.value);
    const auto rowsOf = [&](const Connection& c) {
        QStringList values;
        QSqlQuery q = c.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE ? ESCAPE '!' ORDER BY rowid").arg(column, table),
                             {QString(value).replace(QLatin1Char('%'), QStringLiteral("!%")) + QLatin1Char('%')});
        while (q.next())
            values << q.value(0).toString();
        return values;
    };
    const QStringList before = rowsOf(TestConnection(path));
    ASSERT_GE(before.count(value), 2);

    TestConnection c(path);
    const UpgradeResult result = SchemaUpgrade::run(c);

    EXPECT_EQ(readDbVersion(c).number, 36);
    // Each further row takes the lowest suffix that no row holds yet.
    QStringList expected;
    QStringList given;
    for (const QString& v : before) {
        if (v != value || !expected.contains(value)) {
            expected << v;
            continue;
        }
        int n = 2;
        while (before.contains(QStringLiteral("%1 (%2)").arg(value, QString::number(n)))
               || expected.contains(QStringLiteral("%1 (%2)").arg(value, QString::number(n))))
            ++n;
        expected << QStringLiteral("%1 (%2)").arg(value, QString::number(n));
        given << expected.back();
    }
    EXPECT_EQ(rowsOf(c), expected);
    EXPECT_EQ(result.renames.size(), given.size());
    for (const QString& name : given)
        EXPECT_TRUE(result.message.contains(QStringLiteral("is now called \"%1\"").arg(name))
                    || result.message.contains(QStringLiteral("is now \"%1\"").arg(name)))
            << result.message.toStdString();
    // The user's words, not the schema's: no table name, no row number.
    EXPECT_TRUE(result.message.contains(QString::fromUtf8(dc.told))) << result.message.toStdString();
    EXPECT_FALSE(result.message.contains(QStringLiteral("table"))) << result.message.toStdString();
    EXPECT_FALSE(result.message.contains(QStringLiteral("row "))) << result.message.toStdString();
    EXPECT_FALSE(result.message.contains(table)) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(result.backupPath)) << result.message.toStdString();
    EXPECT_FALSE(c.exec(QStringLiteral("PRAGMA foreign_key_check")).next());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SchemaUpgradeDuplicate,
    ::testing::Values(
        DuplicateCase{"Vehicle", "INSERT INTO VEHICLE (IDNAME) VALUES ('CAR-1');", "VEHICLE", "IDNAME", "CAR-1",
                      "A second vehicle named \"CAR-1\" is now called \"CAR-1 (2)\"; the records that named "
                      "\"CAR-1\" (accessories: 1, accidents: 1, breakdowns: 1, "},
        DuplicateCase{"ListValueInTheSameList", "INSERT INTO LIST (TYPE, VALUE, ACTIVE) VALUES ('4', 'L4 one', 1);",
                      "LIST", "VALUE", "L4 one",
                      "The list Fuel Type held \"L4 one\" twice: the second value is now \"L4 one (2)\", and the "
                      "records that named \"L4 one\" keep the first"},
        DuplicateCase{"User", "INSERT INTO USERS (USERNAME) VALUES ('maria');", "USERS", "USERNAME", "maria",
                      "A second user named \"maria\" is now called \"maria (2)\""},
        DuplicateCase{"PersonWhoseFreeNameIsTaken",
                      "INSERT INTO PEOPLE (FULLNAME) VALUES ('Ann Driver (2)'), ('Ann Driver'), ('Ann Driver');",
                      "PEOPLE", "FULLNAME", "Ann Driver", "A second person named \"Ann Driver\" is now called"},
        DuplicateCase{"PartnerWithPercent", "INSERT INTO PARTNER (NAME) VALUES ('Tyres %1'), ('Tyres %1');", "PARTNER",
                      "NAME", "Tyres %1", "A second partner named \"Tyres %1\" is now called \"Tyres %1 (2)\""}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) { return std::string(info.param.name); });

// A list value that stands in two lists: the rows of the columns that show the second list
// follow its new name, so that every picker still finds its value; the others keep the first.
TEST(SchemaUpgrade, AListValueOfTwoListsIsRenamedInTheColumnsOfTheSecondList)
{
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, 21);
    TestFiles::runRaw(path, "INSERT INTO LIST (TYPE, VALUE, ACTIVE) VALUES ('4', 'L9 one', 1);"
                 "INSERT INTO VEHICLE (IDNAME, FUELTYPE1) VALUES ('CAR-9', 'L9 one');");
    TestConnection c(path);
    const qint64 expenses = count(c, QStringLiteral("SELECT COUNT(*) FROM EXPENSE WHERE TYPE = 'L9 one'"));
    ASSERT_GT(expenses, 0);

    const UpgradeResult result = SchemaUpgrade::run(c);

    EXPECT_EQ(c.scalar(QStringLiteral("SELECT TYPE FROM LIST WHERE VALUE = 'L9 one'")).toString(), QStringLiteral("9"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT TYPE FROM LIST WHERE VALUE = 'L9 one (2)'")).toString(), QStringLiteral("4"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT FUELTYPE1 FROM VEHICLE WHERE IDNAME = 'CAR-9'")).toString(),
              QStringLiteral("L9 one (2)"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT FUELTYPE1 FROM VEHICLE WHERE IDNAME = 'CAR-1'")).toString(),
              QStringLiteral("L4 one"));
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM EXPENSE WHERE TYPE = 'L9 one'")), expenses);
    EXPECT_EQ(result.renames.size(), 1);
    EXPECT_TRUE(result.message.contains(QStringLiteral(
        "The value \"L9 one\" of the list Fuel Type is now \"L9 one (2)\", since the list Expense Type holds "
        "\"L9 one\" too; the records that held it as a value of the list Fuel Type (vehicles: 1) now hold \"L9 one (2)\"")))
        << result.message.toStdString();
    EXPECT_FALSE(c.exec(QStringLiteral("PRAGMA foreign_key_check")).next());
}

// A version-36 file as an earlier release of Trovadex wrote it: the creation script without the
// unique keys of the natural keys and without the four INCOME columns of a new file.
QString olderCurrentFile(const QTemporaryDir& dir, const QByteArray& extra = {})
{
    QByteArray sql;
    for (const QString& script : QStringLiteral(TROVADEX_SCHEMA_SCRIPTS).split(QLatin1Char('|'))) {
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << script.toStdString();
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.startsWith("CREATE UNIQUE INDEX"))
                sql += line + '\n';
    }
    for (const char* column : {"TAX", "DISCOUNT", "OTHER", "FREIGHT"})
        sql += QByteArray("ALTER TABLE INCOME DROP COLUMN ") + column + ";\n";
    const QString path = dir.filePath(QStringLiteral("Trovadex.db3"));
    TestFiles::runRaw(path, sql + extra + "\nPRAGMA journal_mode=WAL;");
    return path;
}

TEST(SchemaUpgrade, AnOlderVersion36FileIsRepairedOnceAndTakesNewRows)
{
    QTemporaryDir dir;
    const QString path = olderCurrentFile(dir);
    TestConnection c(path);
    ASSERT_EQ(readDbVersion(c).number, 36);
    ASSERT_TRUE(SchemaUpgrade::needsRepair(c));
    EXPECT_THROW(c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('NEW-1', 'N-1', 1)")),
                 AppError);

    const UpgradeResult result = SchemaUpgrade::run(c);

    EXPECT_EQ(result.fromVersion, 36);
    EXPECT_EQ(result.toVersion, 36);
    ASSERT_FALSE(result.backupPath.isEmpty());
    EXPECT_TRUE(QFileInfo(result.backupPath).isFile());
    EXPECT_TRUE(result.message.contains(result.backupPath)) << result.message.toStdString();
    EXPECT_FALSE(SchemaUpgrade::needsRepair(c));
    expectSameSchema(describeSchema(c), freshSchema());
    c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('NEW-1', 'N-1', 1)"));
    c.exec(QStringLiteral("INSERT INTO FUEL (VEHICLEID, DATE, ODOMETER, QUANTITY, FULL) VALUES ('NEW-1', '2024-05-01', 1200, 40, 1)"));
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE VEHICLEID = 'NEW-1'")), 1);

    // The next open finds nothing to do.
    const UpgradeResult again = SchemaUpgrade::run(c);
    EXPECT_TRUE(again.backupPath.isEmpty());
    EXPECT_EQ(backupsIn(dir).size(), 1);
}

// A version-36 file with an older version's indexes (plain vehicle indexes, the fuel
// index without the full mark and the cost) gets the indexes that carry the Main page's sums
// and the consumption run's columns, and loses the ones they replace.
TEST(SchemaUpgrade, TheRepairReplacesTheIndexesOfAnOlderVersion)
{
    QTemporaryDir dir;
    const QString path = olderCurrentFile(
        dir, "DROP INDEX IX_FUEL_VEHICLEID_FUELTYPE_CHAIN; DROP INDEX IX_FUEL_VEHICLEID_DATE;"
             "DROP INDEX IX_EXPENSE_VEHICLEID_MID_TOTAL; DROP INDEX IX_SERVICE_VEHICLEID_COSTS;"
             "CREATE INDEX IX_FUEL_VEHICLEID_FUELTYPE_ODOMETER ON FUEL (VEHICLEID, FUELTYPE, ODOMETER, \"DATE\", "
             "QUANTITY, MISSED);"
             "CREATE INDEX IX_EXPENSE_VEHICLEID ON EXPENSE (VEHICLEID);"
             "CREATE INDEX IX_SERVICE_VEHICLEID ON SERVICE (VEHICLEID);");
    TestConnection c(path);
    ASSERT_TRUE(SchemaUpgrade::needsRepair(c));

    SchemaUpgrade::run(c);

    EXPECT_FALSE(SchemaUpgrade::needsRepair(c));
    expectSameSchema(describeSchema(c), freshSchema());
    for (const char* gone : {"IX_FUEL_VEHICLEID_FUELTYPE_ODOMETER", "IX_EXPENSE_VEHICLEID", "IX_SERVICE_VEHICLEID"})
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(gone))),
                  0)
            << gone;
    // The sums and the run read the indexes alone.
    const auto plan = [&](const QString& sql) {
        QStringList steps;
        QSqlQuery q = c.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        while (q.next())
            steps << q.value(3).toString();
        return steps.join(QLatin1Char(';'));
    };
    EXPECT_TRUE(plan(QStringLiteral("SELECT FUELTYPE, SUM(COST), SUM(QUANTITY) FROM FUEL WHERE VEHICLEID = 'a' "
                                    "AND FUELTYPE IN ('x', 'y') GROUP BY FUELTYPE"))
                    .contains(QLatin1String("COVERING INDEX IX_FUEL_VEHICLEID_FUELTYPE_CHAIN")));
    EXPECT_TRUE(plan(QStringLiteral("SELECT MID, SUM(TOTAL) FROM EXPENSE WHERE VEHICLEID = 'a' "
                                    "AND MID IN (1, 2, 3, 4, 5, 6, 7, 9) GROUP BY MID"))
                    .contains(QLatin1String("COVERING INDEX IX_EXPENSE_VEHICLEID_MID_TOTAL")));
    EXPECT_TRUE(plan(QStringLiteral("SELECT SUM(PARTCOST), SUM(TOTALCOST) FROM SERVICE WHERE VEHICLEID = 'a' "
                                    "AND TYPE IN (1, 2)"))
                    .contains(QLatin1String("COVERING INDEX IX_SERVICE_VEHICLEID_COSTS")));
}

TEST(SchemaUpgrade, TheRepairRenamesDuplicateVehiclesAndKeepsTheirFillUpsOnTheFirst)
{
    QTemporaryDir dir;
    const QString path = olderCurrentFile(
        dir, "INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('VAN', 'V-1', 1), ('VAN', 'V-2', 1);"
             "INSERT INTO FUEL (VEHICLEID, DATE, ODOMETER, QUANTITY, FULL) VALUES ('VAN', '2024-05-01', 1000, 40, 1);");
    TestConnection c(path);

    const UpgradeResult result = SchemaUpgrade::run(c);

    EXPECT_EQ(c.scalar(QStringLiteral("SELECT PLATE FROM VEHICLE WHERE IDNAME = 'VAN'")).toString(), QStringLiteral("V-1"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT PLATE FROM VEHICLE WHERE IDNAME = 'VAN (2)'")).toString(), QStringLiteral("V-2"));
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE VEHICLEID = 'VAN'")), 1);
    ASSERT_EQ(result.renames.size(), 1);
    // Where the second vehicle's fill-ups went.
    EXPECT_TRUE(result.message.contains(QStringLiteral(
        "A second vehicle named \"VAN\" is now called \"VAN (2)\"; the records that named \"VAN\" (fill-ups: 1) do "
        "not say which of the two they belong to, so they all belong to the first vehicle \"VAN\" now")))
        << result.message.toStdString();
    c.exec(QStringLiteral("INSERT INTO FUEL (VEHICLEID, DATE, ODOMETER, QUANTITY, FULL) VALUES ('VAN (2)', '2024-05-02', 10, 5, 1)"));
}

TEST(SchemaUpgrade, AVersion36FileWithReversiblePasswordsKeepsNoneOfThem)
{
    TempDatabase db;
    {
        Connection c(db.path());
        c.exec(QStringLiteral("INSERT INTO USERS (USERNAME, PASSWORD) VALUES ('old', ?)"), {EncodeText(QStringLiteral("s3cret"))});
    }
    TestConnection c(db.path());
    ASSERT_TRUE(SchemaUpgrade::needsRepair(c));
    SchemaUpgrade::run(c);
    QSqlQuery q = c.exec(QStringLiteral("SELECT USERNAME, PASSWORD FROM USERS WHERE PASSWORD <> ''"));
    while (q.next()) {
        const QString stored = q.value(1).toString();
        SCOPED_TRACE(q.value(0).toString().toStdString());
        EXPECT_TRUE(PasswordHash::isHash(stored));
        EXPECT_FALSE(stored.contains(EncodeText(QStringLiteral("s3cret"))));
        EXPECT_NE(DecodeText(stored), QStringLiteral("s3cret"));
    }
    EXPECT_EQ(PasswordHash::check(QStringLiteral("s3cret"),
                                  c.scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE USERNAME = 'old'")).toString()),
              PasswordHash::Check::Ok);
}

TEST(SchemaUpgrade, TheCopyBeforeTheUpgradeIsReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, 35);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    TestConnection c(path);
    const UpgradeResult result = SchemaUpgrade::run(c);
    ASSERT_FALSE(result.backupPath.isEmpty());
    EXPECT_EQ(QFile::permissions(result.backupPath) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    const TestConnection copy(result.backupPath);
    EXPECT_EQ(readDbVersion(copy).number, 35);
}

// Breakdown rows that the created table cannot hold stop the step instead of being dropped.
TEST(SchemaUpgrade, BreakdownRowTheNewTableCannotHoldStopsTheFirstStep)
{
    const std::pair<const char*, const char*> cases[] = {
        {"UPDATE BREAKDOWN SET NAME = NULL WHERE ID = 2;", "NOT NULL constraint failed: BREAKDOWN.NAME"},
        {"UPDATE BREAKDOWN SET VEHICLEID = 'NO-SUCH-CAR' WHERE ID = 2;",
         "in the table BREAKDOWN, row 2 refers to a missing VEHICLE row"},
    };
    for (const auto& [change, words] : cases) {
        SCOPED_TRACE(change);
        const Refusal refusal = refuse(1, change, true);
        EXPECT_TRUE(refusal.message.contains(QString::fromUtf8(words))) << refusal.message.toStdString();
        EXPECT_TRUE(refusal.message.contains(QStringLiteral("stays at version 1; nothing was changed")))
            << refusal.message.toStdString();
    }
}

TEST(SchemaUpgrade, SeedRowsAlreadyPresentAreNotAddedAgain)
{
    QTemporaryDir dir;
    const QString v35 = makeFixtureFile(dir, 35);
    TestFiles::runRaw(v35, "INSERT INTO LIST (TYPE, VALUE, ACTIVE) VALUES ('29', 'Medium_5.3', 1);"
                "INSERT INTO DEPRECIATION (MODELID, YEAR, DEPRATE) VALUES ('Medium_5.3', 3, 0.5);");
    {
        TestConnection c(v35);
        SchemaUpgrade::run(c);
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM LIST WHERE VALUE = 'Medium_5.3'")), 1);
        EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM DEPRECIATION WHERE MODELID = 'Medium_5.3'")), 20);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT DEPRATE FROM DEPRECIATION WHERE MODELID = 'Medium_5.3' AND YEAR = 3"))
                      .toDouble(),
                  0.5);
    }
    // A file whose row 34 is there already (written by an earlier attempt) gets no second one.
    const QString v7 = makeFixtureFile(dir, 7, QStringLiteral("seven.db3"));
    TestFiles::runRaw(v7, "INSERT INTO MODULEID (ID, DESCRIPTION, SOURCE) VALUES (34, 'PART', 'part');");
    TestConnection c(v7);
    SchemaUpgrade::run(c);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM MODULEID WHERE DESCRIPTION = 'PART'")), 1);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM MODULEID")), 37);
}

TEST(SchemaUpgrade, FileAtTheCurrentVersionIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trovadex.db3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const Snapshot before = snapshot(path);
    TestConnection c(path);
    const UpgradeResult result = SchemaUpgrade::run(c);
    EXPECT_EQ(result.fromVersion, 36);
    EXPECT_EQ(result.toVersion, 36);
    EXPECT_TRUE(result.backupPath.isEmpty());
    EXPECT_EQ(backupsIn(dir), QStringList());
    expectUnchanged(path, before);
}

// What the upgrade tells is a catalogue text: a language switch reaches it.
TEST(SchemaUpgrade, ItsMessageIsInTheLanguageInForce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trovadex.db3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    TestConnection c(path);
    Catalogue::setTranslation(
        {PoEntry{QStringLiteral("upgrade_current"), {}, QStringLiteral("Schon Version %1; nichts geändert.")}});
    const UpgradeResult result = SchemaUpgrade::run(c);
    Catalogue::clearTranslation();

    EXPECT_EQ(result.message, QStringLiteral("Schon Version 36; nichts geändert."));
}

TEST(SchemaUpgrade, SecondCopyOfTheSameVersionDoesNotOverwriteTheFirst)
{
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, 35);
    QFile earlier(path + QStringLiteral(".v35.bak"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier copy");
    earlier.close();
    TestConnection c(path);
    const UpgradeResult result = SchemaUpgrade::run(c);
    EXPECT_EQ(result.backupPath, QFileInfo(path).absoluteFilePath() + QStringLiteral(".v35.2.bak"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("an earlier copy"));
}


// The knowledge of which list a column holds stands for the schema: every column of a new
// file that refers to a list value is in it, and everything in it is a column of a new file.
TEST(ListColumns, NameEveryColumnOfTheSchemaThatHoldsAListValue)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("fresh.db3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), copy));
    const TestConnection c(copy);
    QStringList known;
    for (const ListColumns::Column& lc : ListColumns::all()) {
        const QString name = QStringLiteral("%1.%2").arg(QLatin1String(lc.table), QLatin1String(lc.column));
        EXPECT_FALSE(known.contains(name)) << name.toStdString() << " twice";
        known << name;
        EXPECT_TRUE(lc.list >= 1 && lc.list <= 49) << name.toStdString();
        EXPECT_TRUE(c.scalar(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE upper(name) = ?"),
                             {QLatin1String(lc.table), QLatin1String(lc.column)})
                        .isValid())
            << name.toStdString() << " is no column of a new file";
    }
    QSqlQuery q = c.exec(QStringLiteral(
        "SELECT upper(m.name), upper(f.\"from\") FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
        "WHERE m.type = 'table' AND upper(f.\"table\") = 'LIST' AND upper(f.\"to\") = 'VALUE'"));
    int referring = 0;
    while (q.next()) {
        ++referring;
        const QString name = q.value(0).toString() + QLatin1Char('.') + q.value(1).toString();
        EXPECT_TRUE(known.contains(name)) << name.toStdString() << " refers to a list value of no known list";
    }
    EXPECT_GT(referring, 50);
}

struct FollowCase {
    const char* name;
    const char* firstList;  // the list of the row that keeps the value
    const char* secondList; // the list of the row that is renamed
    const char* value;
    const char* rows;       // SQL that stores the value in columns of both lists
    const char* followed;   // "TABLE.COLUMN" that must hold the new name
    const char* kept;       // "TABLE.COLUMN" that must keep the value
};

class SchemaUpgradeListFollow : public ::testing::TestWithParam<FollowCase> {};

// A list value that stands in two lists: every column that holds values of the renamed row's
// list follows the new name, whether it refers to LIST or only holds a picked value, and even
// where no value of that column tells its list; the columns of the other list keep the value.
TEST_P(SchemaUpgradeListFollow, EveryColumnOfTheRenamedValuesListFollowsIt)
{
    const FollowCase fc = GetParam();
    QTemporaryDir dir;
    const QByteArray extra = QStringLiteral("INSERT INTO LIST (TYPE, VALUE, ACTIVE) VALUES ('%1', '%3', 1), ('%2', '%3', 1);")
                                 .arg(QLatin1String(fc.firstList), QLatin1String(fc.secondList), QLatin1String(fc.value))
                                 .toUtf8()
        + "INSERT INTO VEHICLE (IDNAME, ACTIVE) VALUES ('CAR', 1);" + fc.rows;
    const QString path = olderCurrentFile(dir, extra);
    TestConnection c(path);

    const UpgradeResult result = SchemaUpgrade::run(c);

    const QString value = QString::fromUtf8(fc.value);
    const QString renamed = value + QStringLiteral(" (2)");
    const auto column = [&](const char* name) {
        const QStringList parts = QString::fromUtf8(name).split(QLatin1Char('.'));
        QStringList values;
        QSqlQuery q = c.exec(QStringLiteral("SELECT \"%2\" FROM \"%1\" WHERE \"%2\" IS NOT NULL").arg(parts[0], parts[1]));
        while (q.next())
            values << q.value(0).toString();
        return values;
    };
    for (const QString& followed : QString::fromUtf8(fc.followed).split(QLatin1Char(' '))) {
        SCOPED_TRACE(followed.toStdString());
        const QStringList values = column(followed.toUtf8().constData());
        ASSERT_FALSE(values.isEmpty());
        EXPECT_EQ(values, QStringList(values.size(), renamed));
    }
    for (const QString& kept : QString::fromUtf8(fc.kept).split(QLatin1Char(' '))) {
        SCOPED_TRACE(kept.toStdString());
        const QStringList values = column(kept.toUtf8().constData());
        ASSERT_FALSE(values.isEmpty());
        EXPECT_EQ(values, QStringList(values.size(), value));
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT TYPE FROM LIST WHERE VALUE = ?"), {renamed}).toString(),
              QString::fromUtf8(fc.secondList));
    EXPECT_TRUE(result.message.contains(renamed)) << result.message.toStdString();
    EXPECT_FALSE(c.exec(QStringLiteral("PRAGMA foreign_key_check")).next());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SchemaUpgradeListFollow,
    ::testing::Values(
        // The fill-ups hold the fuel type without a reference; no vehicle holds the value.
        FollowCase{"FuelTypeOfFillUps", "20", "4", "Diesel B7",
                   "INSERT INTO FUEL (VEHICLEID, DATE, ODOMETER, QUANTITY, FULL, FUELTYPE, PRODUCT) "
                   "VALUES ('CAR', '2024-05-01', 1000, 40, 1, 'Diesel B7', 'Diesel B7'), "
                   "('CAR', '2024-05-08', 1500, 35, 1, 'Diesel B7', 'Diesel B7');",
                   "FUEL.FUELTYPE", "FUEL.PRODUCT"},
        FollowCase{"FuelTypeOfVehiclesFillUpsAndTravelOrders", "20", "4", "Autogas",
                   "UPDATE VEHICLE SET FUELTYPE1 = 'Autogas', FUELTYPE2 = 'Autogas' WHERE IDNAME = 'CAR';"
                   "INSERT INTO FUEL (VEHICLEID, DATE, ODOMETER, QUANTITY, FULL, FUELTYPE, PRODUCT) "
                   "VALUES ('CAR', '2024-05-01', 1000, 40, 1, 'Autogas', 'Autogas');"
                   "INSERT INTO TRAVELORDER (VEHICLEID, FUELTYPE) VALUES ('CAR', 'Autogas');",
                   "VEHICLE.FUELTYPE1 VEHICLE.FUELTYPE2 FUEL.FUELTYPE TRAVELORDER.FUELTYPE", "FUEL.PRODUCT"},
        // Picked, not referenced.
        FollowCase{"Accessory", "9", "25", "Roof box",
                   "INSERT INTO ACCESSORY (VEHICLEID, ACCESSORY, ACTIVE) VALUES ('CAR', 'Roof box', 1);"
                   "INSERT INTO EXPENSE (VEHICLEID, TYPE) VALUES ('CAR', 'Roof box');",
                   "ACCESSORY.ACCESSORY", "EXPENSE.TYPE"},
        FollowCase{"Account", "9", "44", "Fleet",
                   "INSERT INTO EXPENSE (VEHICLEID, TYPE, ACCOUNT) VALUES ('CAR', 'Fleet', 'Fleet');"
                   "UPDATE VEHICLE SET ACCOUNT = 'Fleet' WHERE IDNAME = 'CAR';",
                   "EXPENSE.ACCOUNT VEHICLE.ACCOUNT", "EXPENSE.TYPE"}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return std::string(info.param.name); });

struct CopyCase {
    const char* name;
    bool writeAheadLog;  // the file is in the write-ahead journal
    bool heldByAnother;  // another connection keeps committed pages in its log
};

class SchemaUpgradeCopy : public ::testing::TestWithParam<CopyCase> {};

// The copy made before the first write is the file as it was, byte for byte, in either
// journal; where another installation keeps pages in the log, it holds the same records and
// the message says it is no byte copy.
TEST_P(SchemaUpgradeCopy, IsTheFileAsItWas)
{
    const CopyCase cc = GetParam();
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, 21, QStringLiteral("Trovadex.db3"), cc.writeAheadLog);
    const QByteArray before = TestFiles::readAll(path);
    ASSERT_EQ(before.at(18), cc.writeAheadLog ? 2 : 1);
    const Rows rowsBefore = readRows(Connection(path, Connection::Access::ReadOnly));
    ASSERT_TRUE(TestFiles::readAll(path) == before);

    std::unique_ptr<TestConnection> other;
    if (cc.heldByAnother) {
        other = std::make_unique<TestConnection>(path);
        other->exec(QStringLiteral("pragma wal_autocheckpoint = 0"));
        other->exec(QStringLiteral("UPDATE VEHICLE SET NOTE = 'written by another' WHERE IDNAME = 'CAR-1'"));
        other->exec(QStringLiteral("BEGIN"));
        other->scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE")); // a reader keeps the log
    }
    const Rows rowsAsItWas = readRows(Connection(path, Connection::Access::ReadOnly));

    const UpgradeResult result = upgradeDatabaseFile(path);
    if (other)
        other->exec(QStringLiteral("COMMIT"));
    other.reset();

    ASSERT_FALSE(result.backupPath.isEmpty());
    EXPECT_EQ(result.backupExact, !cc.heldByAnother);
    if (cc.heldByAnother) {
        EXPECT_TRUE(result.message.contains(QStringLiteral("not a byte-for-byte copy"))) << result.message.toStdString();
        EXPECT_TRUE(readRows(result.backupPath) == rowsAsItWas);
    } else {
        EXPECT_TRUE(TestFiles::readAll(result.backupPath) == before) << "the copy differs from the file as it was";
        EXPECT_TRUE(result.message.contains(QStringLiteral("The file as it was before is saved as %1").arg(result.backupPath)))
            << result.message.toStdString();
        EXPECT_TRUE(readRows(result.backupPath) == rowsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SchemaUpgradeCopy,
                         ::testing::Values(CopyCase{"RollbackJournal", false, false},
                                           CopyCase{"WriteAheadLog", true, false},
                                           CopyCase{"LogHeldByAnotherInstallation", true, true}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

struct HeldCopyCase {
    const char* name;
    bool writeAheadLog; // the file is in the write-ahead journal
    bool earlierCopy;   // an interrupted attempt left a copy with the same bytes
};

void PrintTo(const HeldCopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SchemaUpgradeCopyLocks : public ::testing::TestWithParam<HeldCopyCase> {};

// The copy before the first write reads the file while the upgrade's transaction holds it, and
// the upgrade keeps its locks through it: another installation can neither begin a write
// meanwhile nor, closing the file, take itself for the last one and remove the log.
TEST_P(SchemaUpgradeCopyLocks, KeepTheUpgradesLocksOnTheFile)
{
    const HeldCopyCase cc = GetParam();
    QTemporaryDir dir;
    const QString path = makeFixtureFile(dir, 21, QStringLiteral("Trovadex.db3"), cc.writeAheadLog);
    const QByteArray before = TestFiles::readAll(path);
    const QString copyName = QFileInfo(path).absoluteFilePath() + QStringLiteral(".v21.bak");
    if (cc.earlierCopy)
        TestFiles::writeAll(copyName, before);

    bool locked = false;
    bool otherRead = false;
    bool logKept = false;
    bool otherBegan = true;
    QString said;
    UpgradeResult result;
    {
        Connection c(path, Connection::Access::KeepJournal);
        result = SchemaUpgrade::run(c, [&](int from, int index) {
            if (from != 21 || index != 0)
                return;
            locked = DatabaseLocks::held(path);
            otherRead = DatabaseLocks::runInAnotherProcess(path, QStringLiteral("SELECT count(*) FROM VEHICLE;"), &said);
            logKept = !cc.writeAheadLog || QFileInfo::exists(path + QStringLiteral("-wal"));
            otherBegan = DatabaseLocks::runInAnotherProcess(path, QStringLiteral("BEGIN IMMEDIATE; ROLLBACK;"));
        });
    }

    EXPECT_TRUE(locked) << "the upgrade's transaction holds no lock on the file after the copy";
    EXPECT_TRUE(otherRead) << said.toStdString();
    EXPECT_TRUE(logKept) << "another installation removed the log during the upgrade";
    EXPECT_FALSE(otherBegan) << "another installation began a write during the upgrade";
    EXPECT_EQ(result.backupPath, copyName);
    EXPECT_TRUE(result.backupExact);
    EXPECT_TRUE(TestFiles::readAll(copyName) == before) << "the copy differs from the file as it was";
    EXPECT_EQ(backupsIn(dir), QStringList({QStringLiteral("Trovadex.db3.v21.bak")}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SchemaUpgradeCopyLocks,
                         ::testing::Values(HeldCopyCase{"RollbackJournal", false, false},
                                           HeldCopyCase{"WriteAheadLog", true, false},
                                           HeldCopyCase{"EarlierCopyWithTheSameBytes", false, true}),
                         [](const ::testing::TestParamInfo<HeldCopyCase>& info) { return std::string(info.param.name); });

// A repair that is stopped before its commit (a kill, a failure) and run again makes no
// further copy: the file is the same, so is its copy.
TEST(SchemaUpgrade, AnInterruptedRepairLeavesOneCopyOfTheFilePerVersion)
{
    QTemporaryDir dir;
    const QString path = olderCurrentFile(dir);
    const QByteArray original = TestFiles::readAll(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        TestConnection c(path);
        EXPECT_THROW(SchemaUpgrade::run(c, failAt(36, 0)), AppError);
    }
    EXPECT_EQ(backupsIn(dir), QStringList({QStringLiteral("Trovadex.db3.v36.bak")}));
    UpgradeResult result;
    {
        TestConnection c(path);
        result = SchemaUpgrade::run(c);
    }
    EXPECT_EQ(backupsIn(dir), QStringList({QStringLiteral("Trovadex.db3.v36.bak")}));
    EXPECT_EQ(result.backupPath, QFileInfo(path).absoluteFilePath() + QStringLiteral(".v36.bak"));
    EXPECT_TRUE(TestFiles::readAll(result.backupPath) == original);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}

struct OddPasswordCase {
    const char* name;
    const char* stored;
};

class SchemaUpgradeOddPassword : public ::testing::TestWithParam<OddPasswordCase> {};

// A stored password that no typed password could open (not a value of the reversible form)
// keeps its account closed through the upgrade and the repair: it never becomes the hash of
// the empty password. The message names the account.
TEST_P(SchemaUpgradeOddPassword, LeavesItsAccountClosed)
{
    const QString stored = QString::fromUtf8(GetParam().stored);
    const QStringList tries = {QString(), QStringLiteral(" "), QStringLiteral("!!!"), stored, DecodeText(stored),
                               QStringLiteral("admin")};
    const auto opens = [&](const QString& value) {
        QStringList opened;
        for (const QString& typed : tries)
            if (PasswordHash::check(typed, value) != PasswordHash::Check::Wrong)
                opened << QStringLiteral("\"%1\"").arg(typed);
        return opened;
    };
    EXPECT_EQ(opens(stored), QStringList()) << "before";

    struct File {
        const char* how;
        QString path;
    };
    QTemporaryDir dir;
    const QString older = makeFixtureFile(dir, 35, QStringLiteral("older.db3"));
    QTemporaryDir currentDir;
    const QString current = olderCurrentFile(currentDir);
    for (const File& file : {File{"upgrade", older}, File{"repair", current}}) {
        SCOPED_TRACE(file.how);
        {
            TestConnection c(file.path);
            c.exec(QStringLiteral("INSERT INTO USERS (USERNAME, ADMINISTRATOR, PASSWORD) VALUES ('bang', 1, ?)"), {stored});
        }
        TestConnection c(file.path);
        const UpgradeResult result = SchemaUpgrade::run(c);
        const QString now = c.scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE USERNAME = 'bang'")).toString();
        EXPECT_TRUE(PasswordHash::isHash(now)) << now.toStdString();
        EXPECT_EQ(opens(now), QStringList()) << "after the " << file.how;
        EXPECT_TRUE(result.closedAccounts.contains(QStringLiteral("bang")));
        EXPECT_TRUE(result.message.contains(QStringLiteral("\"bang\""))) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QStringLiteral("stay closed"))) << result.message.toStdString();
        EXPECT_FALSE(SchemaUpgrade::needsRepair(c));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SchemaUpgradeOddPassword,
                         ::testing::Values(OddPasswordCase{"Bangs", "!!!"}, OddPasswordCase{"OneBlank", " "},
                                           OddPasswordCase{"OneLetter", "F"},
                                           OddPasswordCase{"AnImpossibleLength", "encoded-1"}),
                         [](const ::testing::TestParamInfo<OddPasswordCase>& info) { return std::string(info.param.name); });

TEST(SchemaUpgrade, AReadablePasswordNextToAnOddOneStillOpensItsAccount)
{
    TempDatabase db;
    {
        Connection c(db.path());
        c.exec(QStringLiteral("INSERT INTO USERS (USERNAME, PASSWORD) VALUES ('old', ?), ('bang', '!!!')"),
               {EncodeText(QStringLiteral("s3cret"))});
    }
    TestConnection c(db.path());
    const UpgradeResult result = SchemaUpgrade::run(c);
    EXPECT_EQ(PasswordHash::check(QStringLiteral("s3cret"),
                                  c.scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE USERNAME = 'old'")).toString()),
              PasswordHash::Check::Ok);
    EXPECT_EQ(result.closedAccounts, QStringList({QStringLiteral("bang")}));
}

} // namespace
