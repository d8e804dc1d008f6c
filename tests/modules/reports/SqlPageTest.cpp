// The SQL page: rows edited in the grid written back by their old values (a conflict when
// another installation changed the row), ExecSQL on the one-statement runner, and the command
// files (only a statement's text is opened).
#include "data/DatabaseFile.h"
#include "data/JobRunner.h"
#include "data/SchemaUpgrade.h"
#include "data/StatementGate.h"
#include "data/StoredFormat.h"
#include "data/UserLogin.h"
#include "data/export/WorkbookReader.h"
#include "modules/reports/SqlPage.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "support/JobStatementMoment.h"
#include "support/PageTest.h"
#include "support/ProgressCancel.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <sqlite3.h>

namespace {

class SqlPageTest : public PageTest<SqlPage> {
protected:
    void SetUp() override
    {
        PageTest<SqlPage>::SetUp();
        Builders::insertRow(conn(), QStringLiteral("SETTINGS"), {{"PARAMETER", QStringLiteral("TESTKEY")}, {"VALUE", QVariant()}});
        openPage(jobs);
        page->setCommandFolder(folder.path());
    }
    void command(const QString& sql) { widget<QPlainTextEdit>(QStringLiteral("sqlcommand"))->setPlainText(sql); }
    Dataset& result() { return dm.dataset(QStringLiteral("qrySql")); }
    // Types a value into the grid's cell as the user does.
    void editCell(const QString& keyColumn, const QString& key, const QString& column, const QString& value)
    {
        const int row = result().find(keyColumn, key);
        ASSERT_GE(row, 0);
        RecordGridModel* model = page->grid()->gridModel();
        const QModelIndex index = model->index(row, result().column(column));
        ASSERT_TRUE(model->flags(index) & Qt::ItemIsEditable);
        ASSERT_TRUE(model->setData(index, value));
    }
    QVariant testValue() { return scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'TESTKEY'")); }
    // Every SETTINGS row whose key is one of the program's, as stored, with its rowid.
    QString programRows()
    {
        return scalar("SELECT group_concat(rowid || '=' || quote(PARAMETER) || '=' || quote(VALUE), ';') FROM "
                      "(SELECT rowid, * FROM SETTINGS WHERE upper(trim(PARAMETER)) IN ('DBVERSION', 'APPVERSION') "
                      "ORDER BY rowid)")
            .toString();
    }
    // ExecSQL of the statement is refused with one plain warning holding `told`; nothing is
    // logged.
    void expectPlainRefusal(const QString& sql, const QString& told)
    {
        const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
        const std::size_t shown = dialogs.shown().size();
        ErrorLog::ErrProc.clear();
        command(sql);
        dialogs.expect(Kind::Warning, told);
        click(QStringLiteral("btnRunExecSQL"));
        EXPECT_EQ(dialogs.pending(), 0u) << sql.toStdString();
        EXPECT_EQ(dialogs.shown().size(), shown + 1) << sql.toStdString();
        EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
        EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    }
    // What a start of any installation finds: the file is accepted at this program's version.
    void expectTheFileOpens()
    {
        const DatabaseFileCheck check = checkDatabaseFile(db.path());
        EXPECT_TRUE(check.accepted) << check.message.toStdString();
        EXPECT_EQ(check.version.number, SchemaUpgrade::currentVersion);
        EXPECT_FALSE(check.needsRepair);
    }

    // The page runs its statements as jobs of the window's runner.
    JobRunner jobs{dm};
    QTemporaryDir folder;
};

TEST_F(SqlPageTest, AnEditedSettingIsWrittenBack)
{
    command(QStringLiteral("SELECT * FROM SETTINGS"));
    click(QStringLiteral("btnRunSQL"));
    editCell(QStringLiteral("PARAMETER"), QStringLiteral("TESTKEY"), QStringLiteral("VALUE"), QStringLiteral("new"));
    click(QStringLiteral("btnSaveSQL"));
    EXPECT_EQ(testValue().toString(), QStringLiteral("new"));
    EXPECT_FALSE(result().hasChanges());
}

TEST_F(SqlPageTest, ARowChangedMeanwhileIsAConflictAndNothingIsWritten)
{
    command(QStringLiteral("SELECT * FROM SETTINGS"));
    click(QStringLiteral("btnRunSQL"));
    editCell(QStringLiteral("PARAMETER"), QStringLiteral("TESTKEY"), QStringLiteral("VALUE"), QStringLiteral("mine"));
    {
        Connection other(db.path());
        other.exec(QStringLiteral("UPDATE SETTINGS SET VALUE = 'theirs' WHERE PARAMETER = 'TESTKEY'"));
    }
    dialogs.expect(Kind::Warning, QStringLiteral("Another user has changed"));
    click(QStringLiteral("btnSaveSQL"));
    EXPECT_EQ(testValue().toString(), QStringLiteral("theirs"));
    EXPECT_TRUE(result().hasChanges());
}

TEST_F(SqlPageTest, UpdateAndRunWritesThePendingEditsBeforeRunningAgain)
{
    command(QStringLiteral("SELECT * FROM SETTINGS"));
    click(QStringLiteral("btnRunSQL"));
    editCell(QStringLiteral("PARAMETER"), QStringLiteral("TESTKEY"), QStringLiteral("VALUE"), QStringLiteral("kept"));
    click(QStringLiteral("btnUpdateSQL"));
    EXPECT_EQ(testValue().toString(), QStringLiteral("kept"));
    EXPECT_EQ(result().value(result().find(QStringLiteral("PARAMETER"), QStringLiteral("TESTKEY")), QStringLiteral("VALUE")).toString(),
              QStringLiteral("kept"));
}

TEST_F(SqlPageTest, AResultOfSeveralTablesIsReadOnly)
{
    Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
    Builders::addFill(conn(), {.vehicle = QStringLiteral("CAR1"), .odometer = 100});
    command(QStringLiteral("SELECT F.ID, V.IDNAME FROM FUEL F JOIN VEHICLE V ON V.IDNAME = F.VEHICLEID"));
    click(QStringLiteral("btnRunSQL"));
    ASSERT_EQ(result().rowCount(), 1);
    RecordGridModel* model = page->grid()->gridModel();
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    dialogs.expect(Kind::Warning, QStringLiteral("cannot be written back"));
    click(QStringLiteral("btnSaveSQL"));
}

TEST_F(SqlPageTest, DeleteRowAsksAndDeletesTheRow)
{
    command(QStringLiteral("SELECT * FROM SETTINGS WHERE PARAMETER = 'TESTKEY'"));
    click(QStringLiteral("btnRunSQL"));
    result().first();
    dialogs.expect(Kind::Question, QStringLiteral("Are you sure to delete?"), Answer::No);
    click(QStringLiteral("btnDeleteSQL"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SETTINGS WHERE PARAMETER = 'TESTKEY'")), 1);
    dialogs.expect(Kind::Question, QStringLiteral("Are you sure to delete?"), Answer::Yes);
    click(QStringLiteral("btnDeleteSQL"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SETTINGS WHERE PARAMETER = 'TESTKEY'")), 0);
}

TEST_F(SqlPageTest, ExecSqlRunsTheFirstStatementWithTheForeignKeys)
{
    Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
    Builders::addFill(conn(), {.vehicle = QStringLiteral("CAR1"), .odometer = 100});
    command(QStringLiteral("UPDATE VEHICLE SET IDNAME = 'CAR9' WHERE IDNAME = 'CAR1'"));
    click(QStringLiteral("btnRunExecSQL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT VEHICLEID FROM FUEL")).toString(), QStringLiteral("CAR9"));

    // Two statements: the first runs, the user is told that the second did not.
    command(QStringLiteral("UPDATE VEHICLE SET MODEL = 'A'; UPDATE VEHICLE SET MODEL = 'B'"));
    dialogs.expect(Kind::Information, QStringLiteral("UPDATE VEHICLE SET MODEL = 'B'"));
    click(QStringLiteral("btnRunExecSQL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MODEL FROM VEHICLE")).toString(), QStringLiteral("A"));
}

// A statement that compiles but that the database stops while it runs (a constraint it breaks,
// malformed JSON, an integer overflow) is the user's to correct, as a typo is: told in the
// database's words under a plain warning, nothing logged, nothing it did kept.
// A statement typed on the page, the button that runs it and what the user is told of it.
struct StatementCase {
    const char* name;
    const char* button;
    const char* sql;
    const char* told;
};
void PrintTo(const StatementCase& c, std::ostream* out)
{
    *out << c.name;
}
using StoppedCase = StatementCase;

class SqlPageStopped : public SqlPageTest, public ::testing::WithParamInterface<StoppedCase> {};

TEST_P(SqlPageStopped, IsAPlainWarningAndKeepsNothing)
{
    const StoppedCase& c = GetParam();
    Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
    const auto state = [this] {
        return scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM BREAKDOWN) || '|' || "
                                     "IFNULL((SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'TESTKEY'), '-')"))
            .toString();
    };
    const QString before = state();
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    ErrorLog::ErrProc.clear();
    command(QString::fromLatin1(c.sql));
    dialogs.expect(Kind::Warning, QStringLiteral("The database stopped the statement; nothing it did was kept: ")
                                      + QLatin1String(c.told));
    click(QLatin1String(c.button));
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    EXPECT_EQ(state(), before);

    // The page answers again.
    command(QStringLiteral("SELECT PARAMETER FROM SETTINGS WHERE PARAMETER = 'TESTKEY'"));
    click(QStringLiteral("btnRunSQL"));
    EXPECT_EQ(result().rowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SqlPageStopped,
    ::testing::Values(
        StoppedCase{"ExecNotNull", "btnRunExecSQL",
                    "INSERT INTO BREAKDOWN (NAME, VEHICLEID) VALUES ('Flat', 'CAR1'), (NULL, 'CAR1')",
                    "NOT NULL constraint failed: BREAKDOWN.NAME"},
        StoppedCase{"ExecMalformedJson", "btnRunExecSQL",
                    "UPDATE SETTINGS SET VALUE = json('{x') WHERE PARAMETER = 'TESTKEY'", "malformed JSON"},
        StoppedCase{"RunMalformedJson", "btnRunSQL", "SELECT json('{x') FROM SETTINGS", "malformed JSON"},
        StoppedCase{"RunOverflow", "btnRunSQL", "SELECT abs(-9223372036854775807 - 1) FROM SETTINGS",
                    "integer overflow"},
        StoppedCase{"UpdateAndRunOverflow", "btnUpdateSQL", "SELECT abs(-9223372036854775807 - 1)",
                    "integer overflow"},
        StoppedCase{"ExecMismatch", "btnRunExecSQL", "INSERT INTO BREAKDOWN (ID, NAME, VEHICLEID) VALUES ('x', 'Flat', 'CAR1')",
                    "datatype mismatch"}),
    [](const ::testing::TestParamInfo<StoppedCase>& info) { return std::string(info.param.name); });

// A statement that does not compile is told in the database's words under a plain warning;
// nothing is run and nothing is logged, whichever button ran it.
struct FaultCase {
    const char* button;
    const char* sql;
    const char* words;
};

class SqlPageFault : public SqlPageTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SqlPageFault, IsAPlainWarning)
{
    const FaultCase& c = GetParam();
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    ErrorLog::ErrProc.clear();
    command(QString::fromLatin1(c.sql));
    dialogs.expect(Kind::Warning, QStringLiteral("The statement could not be run: ") + QLatin1String(c.words));
    click(QLatin1String(c.button));
    EXPECT_TRUE(dialogs.shown().size() == 1 && dialogs.shown()[0].caption == QStringLiteral("Application"));
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
}

INSTANTIATE_TEST_SUITE_P(
    Typos, SqlPageFault,
    ::testing::Values(FaultCase{"btnRunSQL", "SELEC * FROM SETTINGS", "near \"SELEC\": syntax error"},
                      FaultCase{"btnUpdateSQL", "SELECT * FROM SETTING", "no such table: SETTING"},
                      FaultCase{"btnRunExecSQL", "UPDATE SETTINGS SET VALUEE = 1", "no such column: VALUEE"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.button); });

TEST_F(SqlPageTest, CommandFilesTakeTheSqlEnding)
{
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"query", "query.sql"}, {"Q.SQL", "Q.SQL.sql"}, {"done.sql", "done.sql"}};
    for (const auto& c : cases) {
        command(QStringLiteral("SELECT 1;\nSELECT 2;"));
        dialogs.expectFile(Kind::SaveFile, folder.filePath(QString::fromLatin1(c.chosen)));
        click(QStringLiteral("btnSaveAsSQLCommand"));
        const QString written = folder.filePath(QString::fromLatin1(c.written));
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("SELECT 1;\nSELECT 2;"));
        EXPECT_EQ(widget<QLabel>(QStringLiteral("sqlcom"))->text(), written);
        EXPECT_TRUE(enabled(QStringLiteral("btnSaveSQLCommand")));
    }
    EXPECT_EQ(dialogs.lastFileDir(), folder.path());

    // An existing file is replaced only after a Yes.
    command(QStringLiteral("SELECT 3;"));
    dialogs.expectFile(Kind::SaveFile, folder.filePath(QStringLiteral("query")))
        .expect(Kind::Question, QStringLiteral("Existing file!"), Answer::No);
    click(QStringLiteral("btnSaveAsSQLCommand"));
    QFile kept(folder.filePath(QStringLiteral("query.sql")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kept.readAll()), QStringLiteral("SELECT 1;\nSELECT 2;"));

    // Open loads a file into the memo; Save SQL file writes the memo back to it.
    dialogs.expectFile(Kind::OpenFile, folder.filePath(QStringLiteral("done.sql")));
    click(QStringLiteral("btnOpenSQLCommand"));
    EXPECT_EQ(widget<QPlainTextEdit>(QStringLiteral("sqlcommand"))->toPlainText(), QStringLiteral("SELECT 1;\nSELECT 2;"));
    command(QStringLiteral("SELECT 4;"));
    click(QStringLiteral("btnSaveSQLCommand"));
    QFile saved(folder.filePath(QStringLiteral("done.sql")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QStringLiteral("SELECT 4;"));
}

// What Open takes into the editor: a statement's text in UTF-8 of at most
// SqlPage::largestCommandFile bytes. A larger file is refused by its size before the rest of it
// is read (one of 64 GB too, which takes no disk here), and so is one that is no text (zero
// bytes, bytes of another encoding), each plainly by name and reason, nothing logged, and the
// command and its file stay as they were. A text of just the limit is opened.
struct CommandFileCase {
    const char* name;
    // Makes the file at the path.
    std::function<void(const QString& path)> make;
    // The reason of the refusal; nullptr: the file is opened.
    const char* refused;
};

void PrintTo(const CommandFileCase& c, std::ostream* out)
{
    *out << c.name;
}

// Lines of a statement's text in `size` bytes, each ended by CR LF.
QByteArray statementText(qint64 size)
{
    QByteArray text;
    const QByteArray line = "SELECT ID, NAME FROM NOTE WHERE NAME LIKE '%tyre%' -- the note's name\r\n";
    while (text.size() + line.size() <= size)
        text += line;
    text += QByteArray(size - text.size(), ' ');
    return text;
}

const char tooLargeReason[] = "it is larger than 256 KB, the most that a statement text opened here may have";
const char noTextReason[] = "it is not a text file in UTF-8: it holds a zero byte or bytes that are not UTF-8";

class SqlPageCommandFile : public SqlPageTest, public ::testing::WithParamInterface<CommandFileCase> {};

TEST_P(SqlPageCommandFile, IsOpenedOnlyWhenItIsAStatementsText)
{
    const CommandFileCase& c = GetParam();
    const QString kept = folder.filePath(QStringLiteral("kept.sql"));
    TestFiles::writeAll(kept, "SELECT 2;");
    dialogs.expectFile(Kind::OpenFile, kept);
    click(QStringLiteral("btnOpenSQLCommand"));
    const QString path = folder.filePath(QStringLiteral("chosen.sql"));
    c.make(path);
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    ErrorLog::ErrProc.clear();
    const QString told = c.refused ? QStringLiteral("The file \"%1\" could not be read: %2")
                                         .arg(QDir::toNativeSeparators(path), QString::fromLatin1(c.refused))
                                   : QString();

    dialogs.expectFile(Kind::OpenFile, path);
    if (c.refused)
        dialogs.expect(Kind::Error, told);
    click(QStringLiteral("btnOpenSQLCommand"));

    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    const std::string command = widget<QPlainTextEdit>(QStringLiteral("sqlcommand"))->toPlainText().toStdString();
    const std::string file = widget<QLabel>(QStringLiteral("sqlcom"))->text().toStdString();
    if (c.refused) {
        EXPECT_EQ(dialogs.shown().back().text.toStdString(), told.toStdString());
        EXPECT_EQ(command, "SELECT 2;");
        EXPECT_EQ(file, kept.toStdString());
    } else {
        EXPECT_TRUE(command == QString::fromUtf8(TestFiles::readAll(path)).remove(u'\r').toStdString())
            << "not the file's text";
        EXPECT_EQ(file, path.toStdString());
    }
    EXPECT_TRUE(enabled(QStringLiteral("btnSaveSQLCommand")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqlPageCommandFile,
    ::testing::Values(
        CommandFileCase{"SparseOf64GB", [](const QString& p) { TestFiles::writeSparse(p, 64LL << 30); }, tooLargeReason},
        CommandFileCase{"OneByteOverTheLimit",
                        [](const QString& p) { TestFiles::writeAll(p, statementText(SqlPage::largestCommandFile + 1)); },
                        tooLargeReason},
        CommandFileCase{"ZeroBytes", [](const QString& p) { TestFiles::writeSparse(p, 200 * 1024); }, noTextReason},
        CommandFileCase{"AZeroByteInAStatement",
                        [](const QString& p) { TestFiles::writeAll(p, QByteArray("SELECT 1;\0SELECT 2;", 19)); },
                        noTextReason},
        CommandFileCase{"Windows1252",
                        [](const QString& p) { TestFiles::writeAll(p, "SELECT * FROM NOTE WHERE NAME = 'Caf\xE9';"); },
                        noTextReason},
        CommandFileCase{"JustTheLimit",
                        [](const QString& p) { TestFiles::writeAll(p, statementText(SqlPage::largestCommandFile)); },
                        nullptr},
        CommandFileCase{"Utf8Text",
                        [](const QString& p) {
                            TestFiles::writeAll(p, "SELECT * FROM NOTE WHERE NAME = 'Caf\xC3\xA9 \xE2\x82\xAC';\r\n");
                        },
                        nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlPageTest, TheResultIsExportedFromTheGridMenu)
{
    command(QStringLiteral("SELECT PARAMETER, VALUE FROM SETTINGS WHERE PARAMETER = 'TESTKEY'"));
    click(QStringLiteral("btnRunSQL"));
    const QString file = folder.filePath(QStringLiteral("rows.xlsx"));
    dialogs.expectFile(Kind::SaveFile, file).expect(Kind::Information, QStringLiteral("Exporting has been successfully finished"));
    auto* entry = page->findChild<QAction*>(QStringLiteral("MenuItemSqlExport"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    const QJsonArray rows = workbook_reader::readWorkbook(file).value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 2); // the heading and the row
    EXPECT_EQ(rows.at(1).toArray().at(0).toObject().value(QStringLiteral("v")).toString(), QStringLiteral("TESTKEY"));
}

TEST_F(SqlPageTest, AnEmptyMemoDoesNothing)
{
    command(QStringLiteral("   \n"));
    const qint64 changes = conn().totalChanges();
    for (const char* b : {"btnRunSQL", "btnRunExecSQL", "btnUpdateSQL"})
        click(QString::fromLatin1(b));
    EXPECT_FALSE(result().isOpen());
    EXPECT_EQ(conn().totalChanges(), changes);
    EXPECT_TRUE(dialogs.shown().empty());
}

// The users' table holds the accounts and their rights: on the SQL page of a user who is no
// administrator every way of writing it (or of having it written later) is refused with a plain
// message, nothing logged and nothing changed, while other tables stay his to change.
TEST_F(SqlPageTest, AUserWhoIsNoAdministratorCannotChangeTheUsers)
{
    Builders::addUser(conn(), {.name = QStringLiteral("bob")});
    Session::instance().setRights(QString(), QString(), false);
    ErrorLog::ErrProc.clear();
    const QString before = scalar("SELECT group_concat(USERNAME || ADMINISTRATOR || quote(PASSWORD) || "
                                  "quote(ACCESSMODULE) || quote(ACCESSLEVEL)) FROM USERS").toString();
    const char* statements[] = {
        "UPDATE USERS SET ADMINISTRATOR = 1 WHERE USERNAME = 'bob'",
        "UPDATE users SET ACCESSLEVEL = ',N,S,D,'",
        "INSERT INTO USERS (USERNAME, ADMINISTRATOR) VALUES ('eve', 1)",
        "REPLACE INTO USERS (ID, USERNAME, ADMINISTRATOR) SELECT ID, USERNAME, 1 FROM USERS",
        "DELETE FROM USERS WHERE USERNAME = 'admin'",
        "DROP TABLE USERS",
        "ALTER TABLE USERS RENAME TO OLDUSERS",
        "CREATE TRIGGER up AFTER INSERT ON FUEL BEGIN UPDATE USERS SET ADMINISTRATOR = 1; END",
        "CREATE TEMP TRIGGER up AFTER INSERT ON FUEL BEGIN SELECT 1; END",
    };
    for (const char* sql : statements) {
        command(QString::fromUtf8(sql));
        dialogs.expect(Kind::Warning, QStringLiteral("Only an administrator"));
        click(QStringLiteral("btnRunExecSQL"));
        EXPECT_EQ(dialogs.pending(), 0u) << sql;
    }
    EXPECT_EQ(scalar("SELECT group_concat(USERNAME || ADMINISTRATOR || quote(PASSWORD) || quote(ACCESSMODULE) || "
                     "quote(ACCESSLEVEL)) FROM USERS").toString(),
              before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'")), 0);

    // The rows read show no password hash and take no edit; Delete Row is refused too.
    command(QStringLiteral("SELECT * FROM USERS WHERE USERNAME = 'bob'"));
    click(QStringLiteral("btnRunSQL"));
    ASSERT_EQ(result().rowCount(), 1);
    EXPECT_TRUE(result().value(0, QStringLiteral("PASSWORD")).isNull());
    RecordGridModel* model = page->grid()->gridModel();
    EXPECT_FALSE(model->flags(model->index(0, result().column(QStringLiteral("ADMINISTRATOR")))) & Qt::ItemIsEditable);
    result().first();
    dialogs.expect(Kind::Question, QStringLiteral("Are you sure to delete?"), Answer::Yes)
        .expect(Kind::Warning, QStringLiteral("Only an administrator"));
    click(QStringLiteral("btnDeleteSQL"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE USERNAME = 'bob'")), 1);

    // Other tables are his to change.
    command(QStringLiteral("UPDATE SETTINGS SET VALUE = 'his' WHERE PARAMETER = 'TESTKEY'"));
    click(QStringLiteral("btnRunExecSQL"));
    EXPECT_EQ(testValue().toString(), QStringLiteral("his"));
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString(); // nothing logged
}

// An administrator's SQL page stays the console it is; only the password hashes read as NULL
// (also where a statement would copy them into another column), and the rows of the users'
// table are still written back by their old values.
TEST_F(SqlPageTest, AnAdministratorChangesTheUsersButReadsNoHash)
{
    Builders::addUser(conn(), {.name = QStringLiteral("bob")});
    Session::instance().setRights(QString(), QString(), true);
    const QString hash = scalar("SELECT PASSWORD FROM USERS WHERE USERNAME = 'bob'").toString();
    ASSERT_FALSE(hash.isEmpty());
    command(QStringLiteral("UPDATE USERS SET FULLNAME = PASSWORD, ADMINISTRATOR = 1 WHERE USERNAME = 'bob'"));
    click(QStringLiteral("btnRunExecSQL"));
    EXPECT_EQ(scalar("SELECT ADMINISTRATOR FROM USERS WHERE USERNAME = 'bob'").toInt(), 1);
    EXPECT_TRUE(scalar("SELECT FULLNAME FROM USERS WHERE USERNAME = 'bob'").isNull());

    command(QStringLiteral("SELECT * FROM USERS WHERE USERNAME = 'bob'"));
    click(QStringLiteral("btnRunSQL"));
    ASSERT_EQ(result().rowCount(), 1);
    EXPECT_TRUE(result().value(0, QStringLiteral("PASSWORD")).isNull());
    RecordGridModel* model = page->grid()->gridModel();
    EXPECT_FALSE(model->flags(model->index(0, result().column(QStringLiteral("PASSWORD")))) & Qt::ItemIsEditable);
    editCell(QStringLiteral("USERNAME"), QStringLiteral("bob"), QStringLiteral("DEPARTMENT"), QStringLiteral("Garage"));
    click(QStringLiteral("btnSaveSQL"));
    EXPECT_EQ(scalar("SELECT DEPARTMENT FROM USERS WHERE USERNAME = 'bob'").toString(), QStringLiteral("Garage"));
    EXPECT_EQ(scalar("SELECT PASSWORD FROM USERS WHERE USERNAME = 'bob'").toString(), hash);
    EXPECT_TRUE(result().value(0, QStringLiteral("PASSWORD")).isNull());
}

// What the administrator owns (the accounts, the login log and the security switches among the
// settings, which every installation reads at its start) is refused to the SQL page of a user
// who is none, whichever way a statement goes at it, with a plain message, nothing logged and
// nothing changed; the administrator's statement runs, and the other settings stay every user's.
struct OwnedCase {
    const char* sql;
    bool admin;
    bool runs;
    const char* told = "Only an administrator"; // the refusal, when it does not run
};

TEST_F(SqlPageTest, WhatTheAdministratorOwnsIsOnlyHisToChange)
{
    Builders::insertRow(conn(), QStringLiteral("LOG"),
                        {{"USER", QStringLiteral("bob")}, {"LOGINDATE", QStringLiteral("2024-01-01 08:00:00.000")}});
    // Every row of SETTINGS and LOG, and the schema.
    const auto state = [this] {
        return scalar("SELECT (SELECT group_concat(rowid || '=' || PARAMETER || '=' || ifnull(VALUE, '-'), ';') FROM SETTINGS) "
                      "|| '|' || (SELECT ifnull(group_concat(ID || \"USER\" || ifnull(LOGOUTDATE, '-')), '') FROM LOG) "
                      "|| '|' || (SELECT group_concat(name) FROM sqlite_master)")
            .toString();
    };
    const OwnedCase cases[] = {
        {"UPDATE SETTINGS SET VALUE = '1' WHERE PARAMETER = 'AUTOSTART'", false, false},
        {"UPDATE SETTINGS SET VALUE = '1' WHERE PARAMETER = 'HIDEDBPATH'", false, false},
        {"UPDATE SETTINGS SET VALUE = '1' WHERE PARAMETER = 'USERLOG'", false, false},
        {"UPDATE SETTINGS SET VALUE = '1' WHERE PARAMETER = 'CLOSEDFROZEN'", false, false},
        {"UPDATE SETTINGS SET VALUE = '1' WHERE PARAMETER = 'HIDELOGPANEL'", false, false},
        {"UPDATE settings SET VALUE = '1' WHERE lower(PARAMETER) = 'autostart'", false, false},
        // The first row it meets is the schema version, which nobody's statement changes.
        {"UPDATE SETTINGS SET VALUE = '1'", false, false, "written by the program alone"},
        {"DELETE FROM SETTINGS WHERE PARAMETER = 'USERLOG'", false, false},
        {"INSERT INTO SETTINGS (PARAMETER, VALUE) VALUES ('AUTOSTART', '1')", false, false},
        {"INSERT INTO SETTINGS (PARAMETER, VALUE) VALUES (' autostart ', '1')", false, false},
        {"UPDATE SETTINGS SET PARAMETER = 'AUTOSTART' WHERE PARAMETER = 'TESTKEY'", false, false},
        {"UPDATE SETTINGS SET PARAMETER = 'USERLOG0' WHERE PARAMETER = 'USERLOG'", false, false},
        {"REPLACE INTO SETTINGS (rowid, PARAMETER, VALUE) "
         "SELECT rowid, 'TESTKEY2', '1' FROM SETTINGS WHERE PARAMETER = 'USERLOG'", false, false},
        {"UPDATE OR REPLACE SETTINGS SET rowid = (SELECT rowid FROM SETTINGS WHERE PARAMETER = 'AUTOSTART') "
         "WHERE PARAMETER = 'TESTKEY'", false, false},
        {"CREATE INDEX BYVALUE ON SETTINGS (VALUE)", false, false},
        {"DROP TABLE SETTINGS", false, false},
        {"ALTER TABLE SETTINGS RENAME TO OLDSETTINGS", false, false, "The table SETTINGS keeps its shape"},
        {"DELETE FROM LOG", false, false},
        {"UPDATE LOG SET LOGOUTDATE = '2024-01-01 09:00:00.000'", false, false},
        {"INSERT INTO LOG (\"USER\") VALUES ('eve')", false, false},
        {"DROP TABLE LOG", false, false},
        {"ALTER TABLE LOG ADD COLUMN SEEN", false, false},
        {"UPDATE SETTINGS SET VALUE = '41' WHERE PARAMETER = 'RECORDID'", false, true},
        {"INSERT INTO SETTINGS (PARAMETER, VALUE) VALUES ('HIS', '1')", false, true},
        {"DELETE FROM SETTINGS WHERE PARAMETER = 'HIS'", false, true},
        {"UPDATE SETTINGS SET VALUE = '1' WHERE PARAMETER = 'AUTOSTART'", true, true},
        {"UPDATE SETTINGS SET VALUE = '1' WHERE PARAMETER = 'USERLOG'", true, true},
        {"DELETE FROM LOG", true, true},
    };
    ErrorLog::ErrProc.clear();
    for (const OwnedCase& c : cases) {
        Session::instance().setRights(QString(), QString(), c.admin);
        const QString before = state();
        command(QString::fromUtf8(c.sql));
        if (!c.runs)
            dialogs.expect(Kind::Warning, QString::fromLatin1(c.told));
        click(QStringLiteral("btnRunExecSQL"));
        EXPECT_EQ(dialogs.pending(), 0u) << c.sql;
        EXPECT_EQ(state() != before, c.runs) << c.sql;
    }
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
}

// The rows read in the grid are written back under the same rule: a switch edited in place or
// deleted as a row by a user who is no administrator is refused, and nothing is written.
TEST_F(SqlPageTest, ASwitchEditedInTheGridIsOnlyTheAdministratorsToSave)
{
    Session::instance().setRights(QString(), QString(), false);
    const QString switches = QStringLiteral("SELECT group_concat(PARAMETER || VALUE) FROM SETTINGS "
                                            "WHERE PARAMETER IN ('AUTOSTART', 'USERLOG')");
    const QString before = scalar(switches).toString();
    command(QStringLiteral("SELECT * FROM SETTINGS"));
    click(QStringLiteral("btnRunSQL"));
    editCell(QStringLiteral("PARAMETER"), QStringLiteral("AUTOSTART"), QStringLiteral("VALUE"), QStringLiteral("1"));
    dialogs.expect(Kind::Warning, QStringLiteral("Only an administrator"));
    click(QStringLiteral("btnSaveSQL"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(scalar(switches).toString(), before);

    click(QStringLiteral("btnRunSQL"));
    result().setCurrentRow(result().find(QStringLiteral("PARAMETER"), QStringLiteral("USERLOG")));
    dialogs.expect(Kind::Question, QStringLiteral("Are you sure to delete?"), Answer::Yes)
        .expect(Kind::Warning, QStringLiteral("Only an administrator"));
    click(QStringLiteral("btnDeleteSQL"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(scalar(switches).toString(), before);

    // The administrator saves the same edit.
    Session::instance().setRights(QString(), QString(), true);
    click(QStringLiteral("btnRunSQL"));
    editCell(QStringLiteral("PARAMETER"), QStringLiteral("AUTOSTART"), QStringLiteral("VALUE"), QStringLiteral("1"));
    click(QStringLiteral("btnSaveSQL"));
    EXPECT_EQ(scalar("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'AUTOSTART'").toString(), QStringLiteral("1"));
    // The guards went with the statements: the program's own writes of the switches go on.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")), 0);
}

// A file other than the open database is written by an administrator only: for anybody else
// ATTACH and VACUUM INTO are refused before the file is made.
TEST_F(SqlPageTest, OnlyAnAdministratorWritesAnotherDatabaseFile)
{
    const QString path = folder.filePath(QStringLiteral("copy.db3"));
    Session::instance().setRights(QString(), QString(), false);
    for (const char* sql : {"VACUUM INTO '%1'", "ATTACH DATABASE '%1' AS other"}) {
        command(QString::fromLatin1(sql).arg(path));
        dialogs.expect(Kind::Warning, QStringLiteral("Only an administrator"));
        click(QStringLiteral("btnRunExecSQL"));
        EXPECT_EQ(dialogs.pending(), 0u) << sql;
        EXPECT_FALSE(QFileInfo::exists(path)) << sql;
    }
    Session::instance().setRights(QString(), QString(), true);
    command(QStringLiteral("VACUUM INTO '%1'").arg(path));
    click(QStringLiteral("btnRunExecSQL"));
    Connection copy(path, Connection::Access::ReadOnly);
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM SETTINGS")).toInt(), count(QStringLiteral("SELECT COUNT(*) FROM SETTINGS")));
}

// What a statement typed on the SQL page sets on its connection (a pragma, a transaction) goes
// with a connection of its own: the window's connection keeps the settings every connection of
// the program has, and after its next save another installation still reads and writes.
struct SettingCase {
    const char* button;
    const char* sql;
    std::optional<Dialogs::Kind> told; // the dialog it ends with, if any
};

TEST_F(SqlPageTest, ATypedPragmaLeavesTheWindowsConnectionAsItIs)
{
    Session::instance().setRights(QString(), QString(), true);
    const auto settings = [this] {
        QStringList values;
        for (const char* pragma : {"journal_mode", "locking_mode", "foreign_keys", "busy_timeout", "query_only",
                                   "cache_size", "recursive_triggers", "synchronous"})
            values << QString::fromLatin1(pragma) + QLatin1Char('=')
                          + scalar(QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma))).toString();
        values << QStringLiteral("autocommit=%1").arg(sqlite3_get_autocommit(conn().handle()));
        return values.join(QLatin1Char(' '));
    };
    const QString before = settings();
    const SettingCase cases[] = {
        {"btnRunSQL", "PRAGMA locking_mode=EXCLUSIVE", std::nullopt},
        {"btnRunSQL", "PRAGMA busy_timeout=0", std::nullopt},
        {"btnRunSQL", "PRAGMA journal_mode=DELETE", Kind::Warning},
        {"btnRunSQL", "PRAGMA foreign_keys=0", Kind::Warning},
        {"btnRunSQL", "PRAGMA query_only=1", Kind::Warning},
        {"btnRunSQL", "PRAGMA cache_size=10", Kind::Warning},
        {"btnRunExecSQL", "PRAGMA locking_mode=EXCLUSIVE", std::nullopt},
        {"btnRunExecSQL", "PRAGMA busy_timeout=0", std::nullopt},
        {"btnRunExecSQL", "PRAGMA foreign_keys=0", std::nullopt},
        {"btnRunExecSQL", "PRAGMA query_only=1", std::nullopt},
        {"btnRunExecSQL", "PRAGMA recursive_triggers=1", std::nullopt},
        {"btnRunExecSQL", "PRAGMA synchronous=0", std::nullopt},
        {"btnRunExecSQL", "BEGIN EXCLUSIVE", std::nullopt},
    };
    for (const SettingCase& c : cases) {
        command(QString::fromLatin1(c.sql));
        if (c.told)
            dialogs.expect(*c.told, QString());
        click(QString::fromLatin1(c.button));
        EXPECT_EQ(dialogs.pending(), 0u) << c.button << " " << c.sql;
        EXPECT_EQ(settings(), before) << c.button << " " << c.sql;
    }
    // The window saves; another installation reads that and writes after it.
    conn().exec(QStringLiteral("UPDATE SETTINGS SET VALUE = 'window' WHERE PARAMETER = 'TESTKEY'"));
    Connection other(db.path());
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'TESTKEY'")).toString(),
              QStringLiteral("window"));
    other.exec(QStringLiteral("UPDATE SETTINGS SET VALUE = 'other' WHERE PARAMETER = 'TESTKEY'"));
    EXPECT_EQ(testValue().toString(), QStringLiteral("other"));
}

// A read that would make a value longer than the limit stops at once with a plain message and
// shows nothing; a long value below it is shown. ExecSQL still rewrites a row that holds a longer
// value (a large stored file).
TEST_F(SqlPageTest, AValueLongerThanTheLimitStopsTheRun)
{
    const char* reads[] = {
        "SELECT printf('%.*c', 20000000, 'x')",
        "SELECT replace(printf('%.*c', 5000000, 'x'), 'x', 'xxxx')",
        "SELECT group_concat(printf('%.*c', 1000000, 'x')) FROM "
        "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) SELECT i FROM n)",
    };
    ErrorLog::ErrProc.clear();
    for (const char* sql : reads) {
        command(QString::fromLatin1(sql));
        dialogs.expect(Kind::Warning, QStringLiteral("longer than 8 MB"));
        click(QStringLiteral("btnRunSQL"));
        EXPECT_EQ(dialogs.pending(), 0u) << sql;
        EXPECT_FALSE(result().isOpen()) << sql;
    }
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();

    command(QStringLiteral("SELECT length(printf('%.*c', 1000000, 'x'))"));
    click(QStringLiteral("btnRunSQL"));
    ASSERT_EQ(result().rowCount(), 1);
    EXPECT_EQ(result().value(0, 0).toInt(), 1000000);

    conn().exec(QStringLiteral("UPDATE SETTINGS SET VALUE = zeroblob(9000000) WHERE PARAMETER = 'TESTKEY'"));
    command(QStringLiteral("UPDATE SETTINGS SET PARAMETER = 'TESTKEY2' WHERE PARAMETER = 'TESTKEY'"));
    click(QStringLiteral("btnRunExecSQL"));
    EXPECT_EQ(count(QStringLiteral("SELECT length(VALUE) FROM SETTINGS WHERE PARAMETER = 'TESTKEY2'")), 9000000);
}

// A statement that never ends (a recursive WITH without its end, an easy slip) runs as a job
// behind a progress window: its Cancel stops the statement, nothing is written, the user is told
// so in plain words, and the page answers again; for Run and for ExecSQL.
struct EndlessCase {
    const char* button;
    const char* sql;
    const char* told;
};

class SqlPageEndless : public SqlPageTest, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(SqlPageEndless, CancelStopsItAndThePageAnswersAgain)
{
    const EndlessCase& c = GetParam();
    ErrorLog::ErrProc.clear();
    const auto notes = [this] { return count(QStringLiteral("SELECT COUNT(*) FROM NOTE")); };
    const int before = notes();
    command(QString::fromLatin1(c.sql));
    {
        // Only this statement's window is cancelled; the statements after it run to their end
        // however long they take.
        ProgressCancel cancel;
        dialogs.expect(Kind::Warning, QString::fromLatin1(c.told));
        click(QLatin1String(c.button));
        EXPECT_EQ(cancel.pressed(), 1);
    }
    EXPECT_EQ(dialogs.pending(), 0u);
    // Under the caption of the page's other messages, whichever button ran the statement.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Application"));
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(notes(), before);
    EXPECT_FALSE(result().isOpen());

    command(QStringLiteral("SELECT * FROM SETTINGS WHERE PARAMETER = 'TESTKEY'"));
    click(QStringLiteral("btnRunSQL"));
    EXPECT_EQ(result().rowCount(), 1);
    command(QStringLiteral("UPDATE SETTINGS SET VALUE = 'after' WHERE PARAMETER = 'TESTKEY'"));
    click(QStringLiteral("btnRunExecSQL"));
    EXPECT_EQ(testValue().toString(), QStringLiteral("after"));
}

// The endless statement of ExecSQL writes its first row at once and then searches forever.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SqlPageEndless,
    ::testing::Values(EndlessCase{"btnRunSQL",
                                  "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r) SELECT count(*) FROM r",
                                  "The query was cancelled"},
                      EndlessCase{"btnRunExecSQL",
                                  "INSERT INTO NOTE (NAME) SELECT 'note ' || i FROM (WITH RECURSIVE r(i) AS "
                                  "(SELECT 1 UNION ALL SELECT i + 1 FROM r) SELECT i FROM r) WHERE i = 1 OR i < 0",
                                  "The statement was cancelled; nothing was written"}),
    [](const ::testing::TestParamInfo<EndlessCase>& info) { return std::string(info.param.button); });

// Acts once as soon as a job's progress window has heard from its job that it runs (before the
// window shows): the job's statement is under way then.
class WhenJobRuns {
public:
    explicit WhenJobRuns(std::function<void(QWidget& progress)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::allWidgets()) {
                const auto* text = w->findChild<QLabel*>(QStringLiteral("lbJobProgress"));
                if (m_acted || w->objectName() != QLatin1String("JobProgressDialog") || !text || text->text().isEmpty())
                    continue;
                m_acted = true;
                m_act(*w);
                return;
            }
        });
        m_watch.start(2);
    }
    bool acted() const { return m_acted; }

private:
    std::function<void(QWidget&)> m_act;
    QTimer m_watch;
    bool m_acted = false;
};

// ExecSQL of a statement that spends its time inside one call of a function (which SQLite does
// not interrupt), stopped while it runs: by Cancel, whose window says that it is stopping until
// SQLite has finished the call, or by closing the program's window, which cancels every job.
// Nothing is written, nothing is announced, the user is told that nothing was written, and the
// page answers again.
enum class Stop { Cancel, CloseWindow };

struct CancelledWriteCase {
    const char* name;
    const char* sql;
    Stop stop;
};

void PrintTo(const CancelledWriteCase& c, std::ostream* out)
{
    *out << c.name;
}

class SqlPageCancelledWrite : public SqlPageTest, public ::testing::WithParamInterface<CancelledWriteCase> {};

TEST_P(SqlPageCancelledWrite, WritesNothingAndSaysSo)
{
    const CancelledWriteCase& c = GetParam();
    Builders::addNote(conn(), {.name = QStringLiteral("kept")});
    const QString notes = QStringLiteral("SELECT COUNT(*) || '|' || group_concat(ID || ':' || NAME) FROM NOTE");
    const QString before = scalar(notes).toString();
    int heard = 0;
    QObject::connect(&dm, &DataModule::committed, page.get(), [&heard](const CommitNotice&) { ++heard; });
    ErrorLog::ErrProc.clear();

    QString stopping;
    bool cancelOn = true;
    WhenJobRuns stop([&](QWidget& progress) {
        if (c.stop == Stop::CloseWindow) {
            jobs.cancelAll();
            return;
        }
        progress.findChild<QPushButton*>(QStringLiteral("btnCancelJob"))->click();
        stopping = progress.findChild<QLabel*>(QStringLiteral("lbJobProgress"))->text();
        cancelOn = progress.findChild<QPushButton*>(QStringLiteral("btnCancelJob"))->isEnabled();
    });
    command(QString::fromLatin1(c.sql));
    dialogs.expect(Kind::Warning, QStringLiteral("The statement was cancelled; nothing was written."));
    click(QStringLiteral("btnRunExecSQL"));

    EXPECT_TRUE(stop.acted());
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Application"));
    if (c.stop == Stop::Cancel) {
        EXPECT_EQ(stopping, QStringLiteral("Stopping..."));
        EXPECT_FALSE(cancelOn);
    }
    EXPECT_EQ(scalar(notes).toString(), before);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();

    command(QStringLiteral("UPDATE NOTE SET NAME = 'after'"));
    click(QStringLiteral("btnRunExecSQL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(NAME) FROM NOTE")).toString(), QStringLiteral("after"));
    EXPECT_EQ(heard, 1);
}

// Values of 50 MB: SQLite spends a good part of a second inside the one call that makes each.
INSTANTIATE_TEST_SUITE_P(
    Statements, SqlPageCancelledWrite,
    ::testing::Values(
        CancelledWriteCase{"UpdateOfOneLongCall", "UPDATE NOTE SET NAME = hex(randomblob(25000000))", Stop::Cancel},
        CancelledWriteCase{"InsertOfOneLongCall",
                           "INSERT INTO NOTE (NAME) VALUES (replace(hex(zeroblob(12500000)), '0', 'ab'))", Stop::Cancel},
        CancelledWriteCase{"WindowClosed", "UPDATE NOTE SET NAME = hex(randomblob(25000000))", Stop::CloseWindow}),
    [](const ::testing::TestParamInfo<CancelledWriteCase>& info) { return std::string(info.param.name); });

// The progress window of the job that runs: its text, and whether its Cancel is on.
struct ProgressSeen {
    QString text;
    bool cancelOn = false;
};

ProgressSeen progressSeen()
{
    ProgressSeen seen;
    for (QWidget* w : QApplication::allWidgets()) {
        const auto* cancel = w->findChild<QPushButton*>(QStringLiteral("btnCancelJob"));
        if (w->objectName() != QLatin1String("JobProgressDialog") || !cancel)
            continue;
        seen.text = w->findChild<QLabel*>(QStringLiteral("lbJobProgress"))->text();
        seen.cancelOn = cancel->isEnabled();
    }
    return seen;
}

// A statement that writes runs in the transaction that Cancel rolls back whatever SQLite reads
// as blanks or comments before its first word (a form feed, a byte-order mark, line ends, a
// comment): Cancel pressed as the statement starts, whose time then goes into one call that
// SQLite does not interrupt, keeps nothing, and the user is told so; for every kind of user.
struct LeadCase {
    const char* name;
    const char16_t* lead; // UTF-16, which keeps a byte-order mark at the start as it is
};

void PrintTo(const LeadCase& c, std::ostream* out)
{
    *out << c.name;
}

class SqlPageLeadingBlanks : public SqlPageTest, public ::testing::WithParamInterface<LeadCase> {};

TEST_P(SqlPageLeadingBlanks, CancelledWriteKeepsNothing)
{
    Builders::addNote(conn(), {.name = QStringLiteral("kept")});
    const QString notes = QStringLiteral("SELECT COUNT(*) || '|' || group_concat(ID || ':' || NAME) FROM NOTE");
    const QString before = scalar(notes).toString();
    int heard = 0;
    QObject::connect(&dm, &DataModule::committed, page.get(), [&heard](const CommitNotice&) { ++heard; });
    const QString sql = QStringView(GetParam().lead).toString() + QStringLiteral("UPDATE NOTE SET NAME = hex(randomblob(2000))");
    for (const bool admin : {false, true}) {
        SCOPED_TRACE(admin ? "administrator" : "no administrator");
        Session::instance().setRights(QString(), QString(), admin);
        const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
        ErrorLog::ErrProc.clear();
        command(sql);
        ASSERT_EQ(widget<QPlainTextEdit>(QStringLiteral("sqlcommand"))->toPlainText(), sql);
        JobStatementMoment cancel(JobStatementMoment::When::Starts, JobStatementMoment::textIs(sql), ProgressCancel::pressNow);
        dialogs.expect(Kind::Warning, QStringLiteral("The statement was cancelled; nothing was written."));
        click(QStringLiteral("btnRunExecSQL"));
        EXPECT_TRUE(cancel.acted());
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(scalar(notes).toString(), before);
        EXPECT_EQ(heard, 0);
        EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
        EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    }
    // Not cancelled, the same statement writes.
    command(sql);
    click(QStringLiteral("btnRunExecSQL"));
    EXPECT_EQ(count(QStringLiteral("SELECT length(NAME) FROM NOTE")), 4000);
    EXPECT_EQ(heard, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Leads, SqlPageLeadingBlanks,
    ::testing::Values(LeadCase{"FormFeed", u"\f"}, LeadCase{"ByteOrderMark", u"\uFEFF"},
                      LeadCase{"Blanks", u"\f\n\t \f"}, LeadCase{"LineCommentThenFormFeed", u"-- note\n\f"},
                      LeadCase{"BlockCommentThenByteOrderMark", u"/* note */\uFEFF"},
                      LeadCase{"ByteOrderMarkThenComment", u"\uFEFF-- note\n "}),
    [](const ::testing::TestParamInfo<LeadCase>& info) { return std::string(info.param.name); });

// Cancel at the end of ExecSQL's statement, at a moment that no timing decides. Pressed as the
// commit of its transaction starts, it turns the commit into a rollback: nothing is written and
// the user is told so. Once the commit has begun, the progress window says that the changes are
// being written, its Cancel is off and Escape does nothing; a Cancel that comes then all the same
// (the program's window closed) finds them written, and the user is told that they were. A
// statement run outside a transaction (a pragma, VACUUM) that was done when Cancel came is told
// as done. Never does the window close as if nothing had happened.
enum class LateAct { PressCancel, PressEscape, CloseWindow };

struct LateCancelCase {
    const char* name;
    const char* sql;
    JobStatementMoment::When when;
    const char* at; // the statement of that moment; the typed one when empty
    LateAct act;
    const char* told; // an information, a warning when it is the cancelled one; none when empty
    const char* check;
    const char* done; // what the check reads when the statement was kept
    bool writingShown;
};

void PrintTo(const LateCancelCase& c, std::ostream* out)
{
    *out << c.name;
}

class SqlPageLateCancel : public SqlPageTest, public ::testing::WithParamInterface<LateCancelCase> {};

TEST_P(SqlPageLateCancel, IsToldAsWhatHappened)
{
    const LateCancelCase& c = GetParam();
    Session::instance().setRights(QString(), QString(), true);
    Builders::addNote(conn(), {.name = QStringLiteral("kept")});
    // Free pages for VACUUM to give back.
    conn().exec(QStringLiteral("INSERT INTO NOTE (NAME, NOTE) SELECT 'gone', printf('%.3000c', 'x') FROM "
                               "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) SELECT i FROM n)"));
    conn().exec(QStringLiteral("DELETE FROM NOTE WHERE NAME = 'gone'"));
    const QString before = scalar(QString::fromLatin1(c.check)).toString();
    ASSERT_NE(before, QLatin1String(c.done));
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();

    ProgressSeen seen;
    ProgressSeen afterEscape;
    const QString at = *c.at ? QString::fromLatin1(c.at) : QString::fromLatin1(c.sql);
    JobStatementMoment moment(c.when, JobStatementMoment::textIs(at), [&] {
        seen = progressSeen();
        switch (c.act) {
        case LateAct::PressCancel:
            ProgressCancel::pressNow();
            break;
        case LateAct::PressEscape:
            for (QWidget* w : QApplication::allWidgets())
                if (auto* progress = qobject_cast<QDialog*>(w); progress && w->objectName() == QLatin1String("JobProgressDialog"))
                    progress->reject();
            afterEscape = progressSeen();
            break;
        case LateAct::CloseWindow:
            // As the program's window does when it closes: every job is cancelled, and waited for.
            QMetaObject::invokeMethod(&jobs, [this] { jobs.cancelAll(); }, Qt::QueuedConnection);
            break;
        }
    });
    command(QString::fromLatin1(c.sql));
    const QString told = QString::fromLatin1(c.told);
    const bool cancelled = told.startsWith(QLatin1String("The statement was cancelled"));
    if (!told.isEmpty())
        dialogs.expect(cancelled ? Kind::Warning : Kind::Information, told);
    click(QStringLiteral("btnRunExecSQL"));

    EXPECT_TRUE(moment.acted());
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(dialogs.shown().size(), told.isEmpty() ? 0u : 1u);
    EXPECT_EQ(scalar(QString::fromLatin1(c.check)).toString(), cancelled ? before : QString::fromLatin1(c.done));
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    const QString writing = QStringLiteral("Writing the statement's changes to the database; this can no longer be cancelled...");
    if (c.writingShown) {
        EXPECT_EQ(seen.text, writing);
        EXPECT_FALSE(seen.cancelOn);
    } else {
        EXPECT_TRUE(seen.cancelOn);
    }
    if (c.act == LateAct::PressEscape) {
        EXPECT_EQ(afterEscape.text, writing);
        EXPECT_FALSE(afterEscape.cancelOn);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SqlPageLateCancel,
    ::testing::Values(
        LateCancelCase{"CancelAsTheCommitStarts", "UPDATE NOTE SET NAME = 'written'", JobStatementMoment::When::Starts,
                       "COMMIT", LateAct::PressCancel, "The statement was cancelled; nothing was written.",
                       "SELECT group_concat(NAME) FROM NOTE", "written", false},
        LateCancelCase{"WindowClosedWhileWriting", "UPDATE NOTE SET NAME = 'written'", JobStatementMoment::When::Ended,
                       "COMMIT", LateAct::CloseWindow,
                       "Cancel came while the statement's changes were being written to the database: they have been "
                       "written and are kept.",
                       "SELECT group_concat(NAME) FROM NOTE", "written", true},
        LateCancelCase{"EscapeWhileWriting", "DELETE FROM NOTE", JobStatementMoment::When::Ended, "COMMIT",
                       LateAct::PressEscape, "", "SELECT COUNT(*) FROM NOTE", "0", true},
        LateCancelCase{"PragmaDone", "PRAGMA user_version = 7", JobStatementMoment::When::Ended, "", LateAct::CloseWindow,
                       "Cancel came after the statement had been carried out: what it did is kept.",
                       "PRAGMA user_version", "7", false},
        LateCancelCase{"VacuumDone", "VACUUM", JobStatementMoment::When::Ended, "", LateAct::PressCancel,
                       "Cancel came after the statement had been carried out: what it did is kept.",
                       "PRAGMA freelist_count", "0", false}),
    [](const ::testing::TestParamInfo<LateCancelCase>& info) { return std::string(info.param.name); });

// VACUUM INTO cancelled while it copies the database takes away the file it made, so that the
// message "nothing was written" holds; a file that was there before stays as it was. The target
// named by a path or by a URI alike. Not cancelled, the copy is made.
struct VacuumIntoCase {
    const char* name;
    bool uri;
    bool there; // an empty file is there before
};

void PrintTo(const VacuumIntoCase& c, std::ostream* out)
{
    *out << c.name;
}

class SqlPageVacuumInto : public SqlPageTest, public ::testing::WithParamInterface<VacuumIntoCase> {};

TEST_P(SqlPageVacuumInto, CancelledLeavesNoFileOfItsOwn)
{
    const VacuumIntoCase& c = GetParam();
    Session::instance().setRights(QString(), QString(), true);
    conn().exec(QStringLiteral("INSERT INTO NOTE (NAME) SELECT 'note ' || i FROM "
                               "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) SELECT i FROM n)"));
    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("copy.db3"));
    if (c.there) {
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    const QString named = c.uri ? QStringLiteral("file:%1?cache=private").arg(path) : path;
    const QString sql = QStringLiteral("VACUUM INTO '%1'").arg(named);
    command(sql);
    {
        JobStatementMoment cancel(JobStatementMoment::When::Starts, JobStatementMoment::textIs(sql), ProgressCancel::pressNow);
        dialogs.expect(Kind::Warning, QStringLiteral("The statement was cancelled; nothing was written."));
        click(QStringLiteral("btnRunExecSQL"));
        EXPECT_TRUE(cancel.acted());
        EXPECT_EQ(dialogs.pending(), 0u);
    }
    const QStringList left = QDir(target.path()).entryList(QDir::Files | QDir::Hidden);
    if (c.there) {
        EXPECT_EQ(left, QStringList{QStringLiteral("copy.db3")});
        EXPECT_EQ(QFileInfo(path).size(), 0);
    } else {
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    }

    click(QStringLiteral("btnRunExecSQL"));
    Connection copy(path, Connection::Access::ReadOnly);
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM NOTE")).toInt(), count(QStringLiteral("SELECT COUNT(*) FROM NOTE")));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SqlPageVacuumInto,
    ::testing::Values(VacuumIntoCase{"Path", false, false}, VacuumIntoCase{"Uri", true, false},
                      VacuumIntoCase{"EmptyFileThere", false, true}),
    [](const ::testing::TestParamInfo<VacuumIntoCase>& info) { return std::string(info.param.name); });

// A file that a statement attaches (ATTACH, the target of VACUUM INTO) and that is no database
// is that file's failure, not damage of the database: a plain warning names the file and says
// why, nothing is logged, the file stays as it was and the database is unchanged.
struct ForeignFileCase {
    const char* name;
    const char* sql; // %1: the file as the statement names it
    bool uri;
};

void PrintTo(const ForeignFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class SqlPageForeignFile : public SqlPageTest, public ::testing::WithParamInterface<ForeignFileCase> {};

TEST_P(SqlPageForeignFile, IsToldAsThatFilesRefusal)
{
    const ForeignFileCase& c = GetParam();
    Session::instance().setRights(QString(), QString(), true);
    const QString path = folder.filePath(QStringLiteral("notes.txt"));
    {
        QFile text(path);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Tires: check in spring.\n");
    }
    const QString named = c.uri ? QStringLiteral("file:%1?mode=ro").arg(path) : path;
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    ErrorLog::ErrProc.clear();
    command(QString::fromLatin1(c.sql).arg(named));
    dialogs.expect(Kind::Warning, QStringLiteral("The file %1 cannot be opened as a database: file is not a database. The "
                                                 "statement was not carried out; nothing in the database was changed.")
                                      .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    click(QStringLiteral("btnRunExecSQL"));
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, Kind::Warning);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), QByteArray("Tires: check in spring.\n"));
    EXPECT_TRUE(testValue().isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SqlPageForeignFile,
    ::testing::Values(ForeignFileCase{"Attach", "ATTACH '%1' AS other", false},
                      ForeignFileCase{"AttachUri", "ATTACH DATABASE '%1' AS other", true},
                      ForeignFileCase{"VacuumInto", "VACUUM INTO '%1'", false}),
    [](const ::testing::TestParamInfo<ForeignFileCase>& info) { return std::string(info.param.name); });

// VACUUM INTO whose copy finds no room on its own disk (the database's has room): the copy's
// failure, told plainly and naming the copy, not the database's disk; nothing logged, no part
// of the copy left.
TEST_F(SqlPageTest, ACopyWithoutRoomIsThatCopysRefusal)
{
    RUN_ON_SMALL_DISK(64);
    const QString disk = SmallDisk::folder();
    ASSERT_FALSE(disk.isEmpty());
    Session::instance().setRights(QString(), QString(), true);
    conn().exec(QStringLiteral("INSERT INTO NOTE (NAME) SELECT hex(randomblob(500)) FROM "
                               "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) SELECT i FROM n)"));
    const QString copy = QDir(disk).filePath(QStringLiteral("copy.db3"));
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    command(QStringLiteral("VACUUM INTO '%1'").arg(copy));
    dialogs.expect(Kind::Warning, QStringLiteral("The copy %1 could not be written: ").arg(QDir::toNativeSeparators(copy)));
    click(QStringLiteral("btnRunExecSQL"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NOTE")).toInt(), 400);
}

// What ExecSQL writes on its own connection reaches the pages as the window's own writes do:
// the commit notice names the table and the vehicle.
TEST_F(SqlPageTest, AnExecSqlWriteIsHeardAsTheWindowsOwn)
{
    Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
    Builders::addFill(conn(), {.vehicle = QStringLiteral("CAR1"), .odometer = 100, .cost = 40});
    std::vector<CommitNotice> heard;
    QObject::connect(&dm, &DataModule::committed, page.get(), [&heard](const CommitNotice& notice) { heard.push_back(notice); });
    command(QStringLiteral("UPDATE FUEL SET COST = 55 WHERE VEHICLEID = 'CAR1'"));
    click(QStringLiteral("btnRunExecSQL"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].touches({"FUEL"}, QStringLiteral("CAR1")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COST FROM FUEL")).toInt(), 55);
}

// Run of a statement that returns no rows, or writes, is a statement on the wrong button: a
// plain message sends it to ExecSQL; nothing runs, nothing is logged, no error dialog, for
// every kind of user.
struct NoRowsCase {
    const char* sql;
    bool admin;
};

void PrintTo(const NoRowsCase& c, std::ostream* out)
{
    *out << c.sql << (c.admin ? " (administrator)" : " (no administrator)");
}

class SqlPageNoRows : public SqlPageTest, public ::testing::WithParamInterface<NoRowsCase> {};

TEST_P(SqlPageNoRows, RunSendsItToExecSql)
{
    const NoRowsCase& c = GetParam();
    Session::instance().setRights(QString(), QString(), c.admin);
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    ErrorLog::ErrProc.clear();
    command(QString::fromLatin1(c.sql));
    dialogs.expect(Kind::Warning, QStringLiteral("returns no rows to show, or it writes: ExecSQL runs it"));
    click(QStringLiteral("btnRunSQL"));
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, Kind::Warning);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    EXPECT_TRUE(testValue().isNull());
    EXPECT_FALSE(result().isOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SqlPageNoRows,
    ::testing::Values(NoRowsCase{"UPDATE SETTINGS SET VALUE = 'x' WHERE PARAMETER = 'TESTKEY'", false},
                      NoRowsCase{"UPDATE SETTINGS SET VALUE = 'x' WHERE PARAMETER = 'TESTKEY'", true},
                      NoRowsCase{"PRAGMA foreign_keys=OFF", false},
                      NoRowsCase{"PRAGMA foreign_keys=OFF", true},
                      NoRowsCase{"CREATE TEMP TABLE scratch(x)", true},
                      NoRowsCase{"PRAGMA journal_mode=DELETE", false},
                      NoRowsCase{"UPDATE SETTINGS SET VALUE = 'x' WHERE PARAMETER = 'TESTKEY' RETURNING VALUE", true},
                      NoRowsCase{"BEGIN", true}));

// A pragma whose effect is the whole process's (SQLite's memory limits, which no connection can
// raise again, its folders, its worker threads) is refused to everybody with a plain message,
// by Run and by ExecSQL alike: nothing of the process changes, and the window's connection reads
// on as before.
using ProcessCase = std::tuple<const char*, bool, const char*>; // the pragma, administrator, button

class SqlPageProcessPragma : public SqlPageTest, public ::testing::WithParamInterface<ProcessCase> {
protected:
    void TearDown() override
    {
        // A pragma that got through is taken back here, so that it fails this case only.
        sqlite3_hard_heap_limit64(hardLimit);
        sqlite3_soft_heap_limit64(softLimit);
        SqlPageTest::TearDown();
    }
    const sqlite3_int64 hardLimit = sqlite3_hard_heap_limit64(-1);
    const sqlite3_int64 softLimit = sqlite3_soft_heap_limit64(-1);
};

TEST_P(SqlPageProcessPragma, IsRefusedToEverybody)
{
    const auto& [pragma, admin, button] = GetParam();
    Session::instance().setRights(QString(), QString(), admin);
    const char* const tempFolder = sqlite3_temp_directory;
    // Enough rows that the window's read of them needs more than the limits typed.
    conn().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                               "INSERT INTO NOTE (NAME, NOTE) SELECT 'note ' || i, printf('%.1000c', 'x') FROM n"));
    ErrorLog::ErrProc.clear();
    command(QString::fromLatin1(pragma).replace(QStringLiteral("%1"), folder.path()));
    dialogs.expect(Kind::Warning, QStringLiteral("acts on the whole program"));
    click(QLatin1String(button));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), hardLimit);
    EXPECT_EQ(sqlite3_soft_heap_limit64(-1), softLimit);
    EXPECT_EQ(sqlite3_temp_directory, tempFolder);
    EXPECT_EQ(count(QStringLiteral("SELECT length(group_concat(NOTE)) FROM NOTE")), 3000 * 1000 + 2999);
}

INSTANTIATE_TEST_SUITE_P(
    Pragmas, SqlPageProcessPragma,
    ::testing::Combine(::testing::Values("PRAGMA hard_heap_limit=1000000", "PRAGMA soft_heap_limit=1000000",
                                         "PRAGMA temp_store_directory='%1'", "PRAGMA data_store_directory='%1'",
                                         "PRAGMA threads=4"),
                       ::testing::Bool(), ::testing::Values("btnRunSQL", "btnRunExecSQL")));

// No statement typed on the page makes a value longer than the limit before it is stopped: the
// aggregates that join values stop as they grow, printf() stops at once in ExecSQL as in Run.
// SQLite's memory meanwhile (its high-water mark, set back before) stays within a few times the
// limit: 64 values of 1 MB, or one of 100 MB, took all of it before.
struct LongValueCase {
    const char* button;
    const char* sql;
};

void PrintTo(const LongValueCase& c, std::ostream* out)
{
    *out << c.button << ": " << c.sql;
}

class SqlPageLongValue : public SqlPageTest, public ::testing::WithParamInterface<LongValueCase> {};

TEST_P(SqlPageLongValue, StopsBeforeItTakesTheMemory)
{
    const LongValueCase& c = GetParam();
    ASSERT_GT(sqlite3_memory_used(), 0) << "SQLite counts its memory";
    conn().exec(QStringLiteral("CREATE TABLE PIECES AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 64) SELECT i AS I FROM n"));
    ErrorLog::ErrProc.clear();
    command(QString::fromLatin1(c.sql));
    dialogs.expect(Kind::Warning, QStringLiteral("longer than 8 MB"));
    const sqlite3_int64 start = sqlite3_memory_used();
    sqlite3_memory_highwater(1);
    click(QLatin1String(c.button));
    const sqlite3_int64 taken = sqlite3_memory_highwater(0) - start;
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_LT(taken, 4 * qint64(StatementGate::valueLimit)) << taken;
    EXPECT_TRUE(testValue().isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SqlPageLongValue,
    ::testing::Values(
        LongValueCase{"btnRunSQL", "SELECT json_group_array(printf('%.1000000c', 'x')) FROM PIECES"},
        LongValueCase{"btnRunSQL", "SELECT json_group_object(I, printf('%.1000000c', 'x')) FROM PIECES"},
        LongValueCase{"btnRunExecSQL", "UPDATE SETTINGS SET VALUE = (SELECT json_group_array(printf('%.1000000c', 'x')) "
                                       "FROM PIECES) WHERE PARAMETER = 'TESTKEY'"},
        LongValueCase{"btnRunExecSQL", "UPDATE SETTINGS SET VALUE = (SELECT json_group_object(I, printf('%.1000000c', "
                                       "'x')) FROM PIECES) WHERE PARAMETER = 'TESTKEY'"},
        LongValueCase{"btnRunExecSQL", "UPDATE SETTINGS SET VALUE = (SELECT group_concat(printf('%.1000000c', 'x')) "
                                       "FROM PIECES) WHERE PARAMETER = 'TESTKEY'"},
        LongValueCase{"btnRunExecSQL",
                      "UPDATE SETTINGS SET VALUE = printf('%.*c', 100000000, 'x') WHERE PARAMETER = 'TESTKEY'"},
        LongValueCase{"btnRunExecSQL",
                      "UPDATE SETTINGS SET VALUE = format('%.100000000c', 'x') WHERE PARAMETER = 'TESTKEY'"}));

// A stored file longer than the limit is still read and written by ExecSQL: the row is
// rewritten, and copied into another.
TEST_F(SqlPageTest, ExecSqlStillRewritesAStoredFileLongerThanTheLimit)
{
    conn().exec(QStringLiteral("UPDATE SETTINGS SET VALUE = randomblob(9000000) WHERE PARAMETER = 'TESTKEY'"));
    command(QStringLiteral("INSERT INTO SETTINGS (PARAMETER, VALUE) SELECT 'COPY', VALUE FROM SETTINGS WHERE PARAMETER = 'TESTKEY'"));
    click(QStringLiteral("btnRunExecSQL"));
    command(QStringLiteral("UPDATE SETTINGS SET PARAMETER = 'MOVED' WHERE PARAMETER = 'TESTKEY'"));
    click(QStringLiteral("btnRunExecSQL"));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(count(QStringLiteral("SELECT length(VALUE) FROM SETTINGS WHERE PARAMETER = 'MOVED'")), 9000000);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SETTINGS a JOIN SETTINGS b ON b.VALUE = a.VALUE "
                                   "WHERE a.PARAMETER = 'MOVED' AND b.PARAMETER = 'COPY'")),
              1);
}

// A grid edit refused at Save (a security switch, by a user who is no administrator) stays
// pending with Save on; leaving the page asks the unsaved-data question of the record pages:
// No keeps the page and the edit, Yes lets it go.
TEST_F(SqlPageTest, ARefusedGridEditStaysUntilTheUserLetsItGo)
{
    Session::instance().setRights(QString(), QString(), false);
    const QString stored = QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'AUTOSTART'");
    const QString before = scalar(stored).toString();
    command(QStringLiteral("SELECT * FROM SETTINGS"));
    click(QStringLiteral("btnRunSQL"));
    editCell(QStringLiteral("PARAMETER"), QStringLiteral("AUTOSTART"), QStringLiteral("VALUE"), QStringLiteral("1"));
    dialogs.expect(Kind::Warning, QStringLiteral("Only an administrator can change the security switches of the "
                                                 "database (the SETTINGS rows AUTOSTART, "));
    click(QStringLiteral("btnSaveSQL"));
    EXPECT_EQ(scalar(stored).toString(), before);
    const int row = result().find(QStringLiteral("PARAMETER"), QStringLiteral("AUTOSTART"));
    EXPECT_TRUE(result().hasChanges());
    EXPECT_TRUE(enabled(QStringLiteral("btnSaveSQL")));
    RecordGridModel* model = page->grid()->gridModel();
    EXPECT_EQ(model->data(model->index(row, result().column(QStringLiteral("VALUE")))).toString(), QStringLiteral("1"));

    dialogs.expect(Kind::Question, QStringLiteral("Unsaved data!"), Answer::No);
    EXPECT_FALSE(page->homeClick());
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(result().isOpen());
    EXPECT_EQ(result().value(row, QStringLiteral("VALUE")).toString(), QStringLiteral("1"));

    dialogs.expect(Kind::Question, QStringLiteral("Unsaved data!"), Answer::Yes);
    EXPECT_TRUE(page->homeClick());
    EXPECT_FALSE(result().isOpen());
    EXPECT_EQ(scalar(stored).toString(), before);

    // Rows only read are left without a question.
    click(QStringLiteral("btnRunSQL"));
    EXPECT_TRUE(page->homeClick());
    EXPECT_EQ(dialogs.pending(), 0u);
}

// The SETTINGS rows that only the program writes and every start reads (the schema version of
// the file, the program version it was made for) are kept from every statement of the SQL page,
// an administrator's too, whichever way it goes at them: a plain warning, nothing logged, the
// rows as they were, and the file opens at the next start as before.
struct ProgramRowCase {
    const char* sql;
    bool admin;
};

void PrintTo(const ProgramRowCase& c, std::ostream* out)
{
    *out << c.sql << (c.admin ? " (administrator)" : " (no administrator)");
}

class SqlPageProgramRows : public SqlPageTest, public ::testing::WithParamInterface<ProgramRowCase> {
protected:
    void expectKeptFromExecSql(const ProgramRowCase& c)
    {
        Session::instance().setRights(QString(), QString(), c.admin);
        const QString before = programRows();
        ASSERT_TRUE(before.contains(QLatin1String("'DBVERSION'"))) << before.toStdString();
        expectPlainRefusal(QString::fromLatin1(c.sql),
                           QStringLiteral("The SETTINGS rows DBVERSION, APPVERSION are written by the program alone"));
        EXPECT_EQ(programRows(), before);
        EXPECT_TRUE(testValue().isNull());
        expectTheFileOpens();
    }
};

TEST_P(SqlPageProgramRows, AreKeptFromExecSql)
{
    expectKeptFromExecSql(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SqlPageProgramRows,
    ::testing::ValuesIn([] {
        const char* statements[] = {
            "UPDATE SETTINGS SET VALUE = '999' WHERE PARAMETER = 'DBVERSION'",
            "UPDATE SETTINGS SET VALUE = '3' WHERE PARAMETER = 'DBVERSION'",
            "UPDATE settings SET VALUE = '999' WHERE lower(PARAMETER) = 'dbversion'",
            "UPDATE SETTINGS SET VALUE = '0.1' WHERE PARAMETER = 'APPVERSION'",
            "UPDATE SETTINGS SET PARAMETER = 'OLDVERSION' WHERE PARAMETER = 'DBVERSION'",
            "UPDATE SETTINGS SET PARAMETER = 'DBVERSION' WHERE PARAMETER = 'TESTKEY'",
            "UPDATE SETTINGS SET rowid = -1 WHERE PARAMETER = 'DBVERSION'",
            "INSERT INTO SETTINGS (PARAMETER, VALUE) VALUES ('DBVERSION', '999')",
            "INSERT INTO SETTINGS (rowid, PARAMETER, VALUE) VALUES (-5, ' dbversion ', '999')",
            "REPLACE INTO SETTINGS (rowid, PARAMETER, VALUE) "
            "SELECT rowid, 'DBVERSION', '999' FROM SETTINGS WHERE PARAMETER = 'DBVERSION'",
            "REPLACE INTO SETTINGS (rowid, PARAMETER, VALUE) "
            "SELECT rowid, 'TESTKEY2', NULL FROM SETTINGS WHERE PARAMETER = 'DBVERSION'",
            "UPDATE OR REPLACE SETTINGS SET rowid = (SELECT rowid FROM SETTINGS WHERE PARAMETER = 'DBVERSION') "
            "WHERE PARAMETER = 'TESTKEY'",
            "DELETE FROM SETTINGS WHERE PARAMETER = 'DBVERSION'",
            "DELETE FROM SETTINGS WHERE PARAMETER IN ('APPVERSION', 'TESTKEY')",
        };
        std::vector<ProgramRowCase> cases;
        for (const char* sql : statements)
            for (const bool admin : {true, false})
                cases.push_back({sql, admin});
        return cases;
    }()));

// The same rows edited in the grid, or deleted as a row, by an administrator or by another
// user: Save and Delete Row refuse with the same warning and write nothing; the edit stays until
// the user lets it go.
TEST_F(SqlPageProgramRows, AreKeptFromTheGrid)
{
    for (const bool admin : {true, false}) {
        SCOPED_TRACE(admin ? "administrator" : "no administrator");
        Session::instance().setRights(QString(), QString(), admin);
        const QString before = programRows();
        const QString refusal = QStringLiteral("written by the program alone");
        command(QStringLiteral("SELECT * FROM SETTINGS"));
        const struct {
            const char* key;
            const char* column;
            const char* value;
        } edits[] = {
            {"DBVERSION", "VALUE", "999"},
            {"DBVERSION", "VALUE", "3"},
            {"APPVERSION", "VALUE", "0.1"},
            {"DBVERSION", "PARAMETER", "OLDVERSION"},
            {"TESTKEY", "PARAMETER", "DBVERSION"},
        };
        for (const auto& e : edits) {
            click(QStringLiteral("btnRunSQL"));
            editCell(QStringLiteral("PARAMETER"), QString::fromLatin1(e.key), QString::fromLatin1(e.column),
                     QString::fromLatin1(e.value));
            dialogs.expect(Kind::Warning, refusal);
            click(QStringLiteral("btnSaveSQL"));
            EXPECT_EQ(dialogs.pending(), 0u) << e.key << " " << e.column;
            EXPECT_EQ(programRows(), before) << e.key << " " << e.column;
            result().cancelUpdates();
        }
        for (const char* key : {"DBVERSION", "APPVERSION"}) {
            click(QStringLiteral("btnRunSQL"));
            result().setCurrentRow(result().find(QStringLiteral("PARAMETER"), QString::fromLatin1(key)));
            dialogs.expect(Kind::Question, QStringLiteral("Are you sure to delete?"), Answer::Yes).expect(Kind::Warning, refusal);
            click(QStringLiteral("btnDeleteSQL"));
            EXPECT_EQ(dialogs.pending(), 0u) << key;
            EXPECT_EQ(programRows(), before) << key;
        }
    }
    expectTheFileOpens();
    // Another row of SETTINGS stays the administrator's to edit in the grid.
    Session::instance().setRights(QString(), QString(), true);
    click(QStringLiteral("btnRunSQL"));
    editCell(QStringLiteral("PARAMETER"), QStringLiteral("TESTKEY"), QStringLiteral("VALUE"), QStringLiteral("kept"));
    click(QStringLiteral("btnSaveSQL"));
    EXPECT_EQ(testValue().toString(), QStringLiteral("kept"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master")), 0);
}

// A SETTINGS row that the program alone writes is kept also from the deletion with which a
// REPLACE makes room for its row where a unique index of the table is taken (one that a file may
// hold from before): for every user, a plain warning and the rows as they were.
class SqlPageReplacedProgramRows : public SqlPageProgramRows {
protected:
    void SetUp() override
    {
        SqlPageProgramRows::SetUp();
        conn().exec(QStringLiteral("CREATE UNIQUE INDEX UX ON SETTINGS (VALUE IS NOT NULL) "
                                   "WHERE PARAMETER IN ('DBVERSION', 'ZAP')"));
    }
};

TEST_P(SqlPageReplacedProgramRows, AreKeptFromExecSql)
{
    expectKeptFromExecSql(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Statements, SqlPageReplacedProgramRows, ::testing::ValuesIn([] {
    std::vector<ProgramRowCase> cases;
    for (const char* sql : {"INSERT OR REPLACE INTO SETTINGS (PARAMETER, VALUE) VALUES ('ZAP', 'x')",
                            "REPLACE INTO settings (PARAMETER, VALUE) SELECT 'ZAP', 'x'",
                            "UPDATE OR REPLACE SETTINGS SET PARAMETER = 'ZAP', VALUE = 'x' WHERE PARAMETER = 'TESTKEY'"})
        for (const bool admin : {true, false})
            cases.push_back({sql, admin});
    return cases;
}()));

// What would act on the program's rows later, on the connection of every installation where no
// gate holds, is refused on the SQL page to an administrator as to anyone: an index, a trigger,
// ALTER TABLE or DROP TABLE on SETTINGS; a trigger whose body writes SETTINGS, USERS, LOG or
// sqlite_sequence, on a table or a view, of the file or of the statement's own connection
// (TEMP), on whichever event and columns. A plain warning, nothing logged, the rows and the schema
// as they were; the window's own writes afterwards change none of them, and the file opens.
struct ReachCase {
    const char* sql;
    bool admin;
    const char* told;
};

void PrintTo(const ReachCase& c, std::ostream* out)
{
    *out << c.sql << (c.admin ? " (administrator)" : " (no administrator)");
}

class SqlPageProgramReach : public SqlPageTest, public ::testing::WithParamInterface<ReachCase> {
protected:
    void SetUp() override
    {
        SqlPageTest::SetUp();
        conn().exec(QStringLiteral("CREATE VIEW NOTENAMES AS SELECT ID, NAME FROM NOTE"));
        Builders::insertRow(conn(), QStringLiteral("NOTE"), {{"NAME", QStringLiteral("first")}});
        Builders::addUser(conn(), {.name = QStringLiteral("bob")});
    }
    // The rows of SETTINGS, the accounts, the login log and its key, and the schema.
    std::string reached()
    {
        return scalar("SELECT (SELECT group_concat(rowid || '=' || quote(PARAMETER) || '=' || quote(VALUE), ';') FROM SETTINGS) "
                      "|| '|' || (SELECT group_concat(USERNAME || ADMINISTRATOR, ';') FROM USERS) "
                      "|| '|' || (SELECT COUNT(*) FROM LOG) "
                      "|| '|' || (SELECT ifnull(group_concat(name || seq), '') FROM sqlite_sequence WHERE name <> 'NOTE') "
                      "|| '|' || (SELECT group_concat(type || name || tbl_name || ifnull(sql, ''), ';') FROM sqlite_master)")
            .toString()
            .toStdString();
    }
    // The window's connection inserts, changes and deletes notes, each way a trigger may fire on.
    void writeNotes()
    {
        conn().exec(QStringLiteral("INSERT INTO NOTE (NAME) VALUES ('after')"));
        conn().exec(QStringLiteral("UPDATE NOTE SET NAME = 'x' WHERE NAME = 'after'"));
        conn().exec(QStringLiteral("UPDATE NOTE SET rowid = rowid + 100 WHERE NAME = 'x'"));
        conn().exec(QStringLiteral("DELETE FROM NOTE WHERE NAME = 'x'"));
    }
    // A statement the page runs with no word.
    void runs(const char* sql)
    {
        const std::size_t shown = dialogs.shown().size();
        command(QString::fromLatin1(sql));
        click(QStringLiteral("btnRunExecSQL"));
        EXPECT_EQ(dialogs.shown().size(), shown) << sql;
    }
};

TEST_P(SqlPageProgramReach, IsRefusedAndChangesNothing)
{
    const ReachCase& c = GetParam();
    Session::instance().setRights(QString(), QString(), c.admin);
    const std::string before = reached();
    expectPlainRefusal(QString::fromLatin1(c.sql), QString::fromLatin1(c.told));
    EXPECT_EQ(reached(), before);
    writeNotes();
    EXPECT_EQ(reached(), before);
    expectTheFileOpens();
}

constexpr char keepsItsShape[] = "The table SETTINGS keeps its shape: every installation reads its rows DBVERSION, APPVERSION";
constexpr char triggerWrites[] = "The trigger T writes the table SETTINGS, USERS, LOG or sqlite_sequence";
constexpr char onlyAdministrator[] = "Only an administrator";
constexpr char refersToSettings[] = "would refer to the table SETTINGS with a foreign key";

INSTANTIATE_TEST_SUITE_P(
    Statements, SqlPageProgramReach,
    ::testing::Values(
        ReachCase{"CREATE UNIQUE INDEX UX ON SETTINGS (VALUE IS NOT NULL) WHERE PARAMETER IN ('DBVERSION','ZAP')", true,
                  keepsItsShape},
        ReachCase{"CREATE INDEX BYVALUE ON settings (VALUE)", true, keepsItsShape},
        ReachCase{"CREATE TRIGGER T AFTER UPDATE ON SETTINGS BEGIN SELECT 1; END", true, keepsItsShape},
        ReachCase{"CREATE TEMP TRIGGER T BEFORE UPDATE ON main.SETTINGS BEGIN SELECT RAISE(IGNORE); END", true, keepsItsShape},
        ReachCase{"ALTER TABLE SETTINGS RENAME TO OLDSETTINGS", true, keepsItsShape},
        ReachCase{"ALTER TABLE SETTINGS RENAME COLUMN VALUE TO V", true, keepsItsShape},
        ReachCase{"ALTER TABLE main.Settings ADD COLUMN SEEN", true, keepsItsShape},
        ReachCase{"DROP TABLE SETTINGS", true, keepsItsShape},
        ReachCase{"CREATE TRIGGER T AFTER INSERT ON NOTE BEGIN UPDATE SETTINGS SET VALUE = '999' "
                  "WHERE PARAMETER = 'DBVERSION'; END", true, triggerWrites},
        ReachCase{"CREATE TRIGGER T AFTER INSERT ON NOTE BEGIN UPDATE SETTINGS SET VALUE = '3' "
                  "WHERE PARAMETER = 'DBVERSION'; END", true, triggerWrites},
        ReachCase{"CREATE TRIGGER T AFTER UPDATE OF NAME ON NOTE BEGIN DELETE FROM SETTINGS "
                  "WHERE PARAMETER = 'APPVERSION'; END", true, triggerWrites},
        ReachCase{"CREATE TRIGGER T BEFORE UPDATE OF _rowid_ ON NOTE BEGIN UPDATE SETTINGS SET VALUE = '1' "
                  "WHERE PARAMETER = 'TESTKEY'; END", true, triggerWrites},
        ReachCase{"CREATE TRIGGER T AFTER DELETE ON NOTE BEGIN INSERT INTO SETTINGS (PARAMETER, VALUE) "
                  "VALUES ('DELETED', OLD.NAME); END", true, triggerWrites},
        ReachCase{"CREATE TRIGGER T AFTER INSERT ON NOTE BEGIN UPDATE USERS SET ADMINISTRATOR = 1; END", true, triggerWrites},
        ReachCase{"CREATE TRIGGER T AFTER UPDATE ON USERS BEGIN UPDATE USERS SET ADMINISTRATOR = 1 WHERE ID = NEW.ID; END",
                  true, triggerWrites},
        ReachCase{"CREATE TRIGGER T AFTER INSERT ON NOTE BEGIN DELETE FROM LOG; END", true, triggerWrites},
        ReachCase{"CREATE TRIGGER T AFTER INSERT ON NOTE BEGIN UPDATE sqlite_sequence SET seq = 9223372036854775807 "
                  "WHERE name = 'LOG'; END", true, triggerWrites},
        ReachCase{"CREATE TRIGGER T INSTEAD OF UPDATE OF NAME ON NOTENAMES BEGIN UPDATE SETTINGS SET VALUE = NEW.NAME "
                  "WHERE PARAMETER = 'DBVERSION'; END", true, triggerWrites},
        ReachCase{"CREATE TRIGGER T INSTEAD OF DELETE ON NOTENAMES BEGIN DELETE FROM SETTINGS; END", true, triggerWrites},
        ReachCase{"CREATE TEMP TRIGGER T AFTER INSERT ON NOTE BEGIN UPDATE SETTINGS SET VALUE = '999' "
                  "WHERE PARAMETER = 'DBVERSION'; END", true, triggerWrites},
        ReachCase{"CREATE TABLE KEEPER (V VARCHAR REFERENCES SETTINGS (VALUE))", true, refersToSettings},
        ReachCase{"CREATE TABLE KEEPER (P VARCHAR, FOREIGN KEY (P) REFERENCES settings (PARAMETER))", true,
                  refersToSettings},
        ReachCase{"ALTER TABLE NOTE ADD COLUMN KEPT VARCHAR REFERENCES SETTINGS (VALUE)", true, refersToSettings},
        ReachCase{"CREATE UNIQUE INDEX UX ON SETTINGS (VALUE IS NOT NULL) WHERE PARAMETER IN ('DBVERSION','ZAP')", false,
                  onlyAdministrator},
        ReachCase{"CREATE TRIGGER T AFTER INSERT ON NOTE BEGIN UPDATE SETTINGS SET VALUE = '999' "
                  "WHERE PARAMETER = 'DBVERSION'; END", false, onlyAdministrator},
        ReachCase{"CREATE TEMP TRIGGER T AFTER INSERT ON NOTE BEGIN UPDATE SETTINGS SET VALUE = '999' "
                  "WHERE PARAMETER = 'DBVERSION'; END", false, onlyAdministrator},
        ReachCase{"ALTER TABLE SETTINGS RENAME TO OLDSETTINGS", false, keepsItsShape},
        ReachCase{"DROP TABLE SETTINGS", false, onlyAdministrator}));

// A trigger is looked at with those it fires: one that only copies a note into a table whose
// older trigger writes SETTINGS is refused, naming that trigger, until the older one is dropped;
// then the same trigger runs, and fires on the window's connection.
TEST_F(SqlPageProgramReach, ATriggerIsLookedAtWithTheTriggersItFires)
{
    conn().exec(QStringLiteral("CREATE TABLE NOTECOPY (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME)"));
    conn().exec(QStringLiteral("CREATE TRIGGER OLDCOPY AFTER INSERT ON NOTECOPY BEGIN UPDATE SETTINGS SET VALUE = '999' "
                               "WHERE PARAMETER = 'DBVERSION'; END"));
    Session::instance().setRights(QString(), QString(), true);
    const char* copying = "CREATE TRIGGER T AFTER INSERT ON NOTE BEGIN INSERT INTO NOTECOPY (NAME) VALUES (NEW.NAME); END";
    const std::string before = reached();
    expectPlainRefusal(QString::fromLatin1(copying), QStringLiteral("The trigger OLDCOPY writes the table"));
    EXPECT_EQ(reached(), before);
    runs("DROP TRIGGER OLDCOPY");
    runs(copying);
    const QString rows = programRows();
    conn().exec(QStringLiteral("INSERT INTO NOTE (NAME) VALUES ('copied')"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NOTECOPY WHERE NAME = 'copied'")), 1);
    EXPECT_EQ(programRows(), rows);
    expectTheFileOpens();
}

// A trigger whose body names a table not there yet is looked at again once the table is made:
// the statement that makes it is refused, naming the trigger, while the body writes SETTINGS.
TEST_F(SqlPageProgramReach, ATriggerIsLookedAtAgainWhenWhatItNamesIsMade)
{
    Session::instance().setRights(QString(), QString(), true);
    runs("CREATE TRIGGER T AFTER UPDATE OF NAME ON NOTE BEGIN INSERT INTO LATER (X) VALUES (1); "
         "UPDATE SETTINGS SET VALUE = '999' WHERE PARAMETER = 'DBVERSION'; END");
    const std::string before = reached();
    expectPlainRefusal(QStringLiteral("CREATE TABLE LATER (X)"), QString::fromLatin1(triggerWrites));
    EXPECT_EQ(reached(), before);
    expectTheFileOpens();
}

// An administrator's own indexes and triggers on the other tables are his as before: made,
// fired (by ExecSQL and by the window's connection) and dropped again without a word.
TEST_F(SqlPageProgramReach, AnAdministratorsOwnIndexesAndTriggersRun)
{
    Session::instance().setRights(QString(), QString(), true);
    runs("CREATE INDEX NOTEBYNAME ON NOTE (NAME)");
    runs("CREATE TRIGGER NOTEUPPER AFTER INSERT ON NOTE BEGIN UPDATE NOTE SET NAME = upper(NEW.NAME) WHERE ID = NEW.ID; END");
    runs("CREATE TRIGGER NOTERENAME INSTEAD OF UPDATE OF NAME ON NOTENAMES BEGIN "
         "UPDATE NOTE SET NAME = NEW.NAME WHERE ID = OLD.ID AND NEW.NAME <> (SELECT VALUE FROM SETTINGS "
         "WHERE PARAMETER = 'DBVERSION'); END");
    runs("ALTER TABLE NOTE ADD COLUMN SEEN");
    runs("INSERT INTO NOTE (NAME) VALUES ('oil')");
    runs("UPDATE NOTENAMES SET NAME = 'brakes' WHERE NAME = 'first'");
    conn().exec(QStringLiteral("INSERT INTO NOTE (NAME) VALUES ('tyres')"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NOTE WHERE NAME IN ('OIL', 'TYRES', 'brakes')")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('NOTEBYNAME', 'NOTEUPPER', 'NOTERENAME')")), 3);
    runs("DROP TRIGGER NOTEUPPER");
    runs("DROP INDEX NOTEBYNAME");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('NOTEBYNAME', 'NOTEUPPER')")), 0);
    expectTheFileOpens();
}

// sqlite_sequence holds the last key SQLite gave each table with AUTOINCREMENT, and SQLite alone
// writes it: no statement and no row of the grid of the SQL page changes it, an administrator's
// neither. A plain warning, nothing logged, the keys as they were: logging in with the login log
// on still works, and a new record gets the next key, never the key of a deleted one.
using KeysCase = ProgramRowCase;

class SqlPageKeys : public SqlPageTest, public ::testing::WithParamInterface<KeysCase> {
protected:
    void SetUp() override
    {
        SqlPageTest::SetUp();
        Builders::addUser(conn(), {.name = QStringLiteral("bob")});
        Builders::insertRow(conn(), QStringLiteral("LOG"),
                            {{"USER", QStringLiteral("bob")}, {"LOGINDATE", QStringLiteral("2024-01-01 08:00:00.000")}});
        Builders::insertRow(conn(), QStringLiteral("NOTE"), {{"NAME", QStringLiteral("kept")}});
        const qint64 deleted = Builders::insertRow(conn(), QStringLiteral("NOTE"), {{"NAME", QStringLiteral("deleted")}});
        conn().exec(QStringLiteral("DELETE FROM NOTE WHERE ID = ?"), {deleted});
        conn().exec(QStringLiteral("UPDATE SETTINGS SET VALUE = '1' WHERE PARAMETER = 'USERLOG'"));
    }
    std::string keys()
    {
        return scalar("SELECT group_concat(name || '=' || seq, ';') FROM (SELECT * FROM sqlite_sequence ORDER BY name)")
            .toString()
            .toStdString();
    }
    qint64 key(const char* table)
    {
        return scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {QString::fromLatin1(table)}).toLongLong();
    }
    // A login of bob with the login log on: the LOG row is written.
    void expectALogin()
    {
        std::optional<UserLogin::Login> login;
        EXPECT_NO_THROW(login = UserLogin::logIn(conn(), QStringLiteral("bob"), QStringLiteral("pw"),
                                                 QDateTime(QDate(2024, 2, 1), QTime(8, 0))));
        ASSERT_TRUE(login.has_value());
        EXPECT_GT(login->logId, 0);
    }
    void expectTheNextKeys(const std::string& before)
    {
        EXPECT_EQ(keys(), before);
        expectTheFileOpens();
        expectALogin();
        const qint64 note = key("NOTE");
        EXPECT_EQ(Builders::insertRow(conn(), QStringLiteral("NOTE"), {{"NAME", QStringLiteral("new")}}), note + 1);
    }
};

TEST_P(SqlPageKeys, AreKeptFromExecSql)
{
    const KeysCase& c = GetParam();
    Session::instance().setRights(QString(), QString(), c.admin);
    const std::string before = keys();
    ASSERT_EQ(key("LOG"), 1);
    ASSERT_EQ(key("NOTE"), 2);
    const QString schema = QStringLiteral("SELECT group_concat(name || sql) FROM sqlite_master");
    const QString schemaBefore = scalar(schema).toString();
    expectPlainRefusal(QString::fromLatin1(c.sql),
                       QStringLiteral("The table sqlite_sequence holds the last record key that SQLite gave each table"));
    EXPECT_EQ(scalar(schema).toString(), schemaBefore);
    expectTheNextKeys(before);
}

INSTANTIATE_TEST_SUITE_P(Statements, SqlPageKeys, ::testing::ValuesIn([] {
    std::vector<KeysCase> cases;
    for (const char* sql : {"UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'LOG'",
                            "INSERT INTO sqlite_sequence (name, seq) VALUES ('FUEL', 9223372036854775807)",
                            "DELETE FROM sqlite_sequence",
                            "DELETE FROM main.SQLITE_SEQUENCE WHERE name = 'NOTE'",
                            "REPLACE INTO sqlite_sequence (rowid, name, seq) SELECT rowid, name, 0 FROM sqlite_sequence",
                            "WITH k(n) AS (VALUES ('LOG')) UPDATE sqlite_sequence SET seq = seq + 1000 WHERE name IN k"})
        for (const bool admin : {true, false})
            cases.push_back({sql, admin});
    return cases;
}()));

// Its rows read in the grid are not written back either: Delete Row is refused with the same
// warning, for every user.
TEST_F(SqlPageKeys, AreKeptFromTheGrid)
{
    const std::string before = keys();
    for (const bool admin : {true, false}) {
        SCOPED_TRACE(admin ? "administrator" : "no administrator");
        Session::instance().setRights(QString(), QString(), admin);
        command(QStringLiteral("SELECT * FROM sqlite_sequence"));
        click(QStringLiteral("btnRunSQL"));
        const int row = result().find(QStringLiteral("name"), QStringLiteral("LOG"));
        ASSERT_GE(row, 0);
        result().setCurrentRow(row);
        dialogs.expect(Kind::Question, QStringLiteral("Are you sure to delete?"), Answer::Yes)
            .expect(Kind::Warning, QStringLiteral("The table sqlite_sequence holds the last record key"));
        click(QStringLiteral("btnDeleteSQL"));
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(keys(), before);
    }
    expectTheNextKeys(before);
}

// What SQLite writes there itself goes on under the gate: the key of a record that ExecSQL adds
// (for every user), the row of a table that an administrator renames or drops, VACUUM's copy.
TEST_F(SqlPageKeys, SQLiteStillWritesThemItself)
{
    conn().exec(QStringLiteral("CREATE TABLE KEYED (ID INTEGER PRIMARY KEY AUTOINCREMENT, X)"));
    for (const bool admin : {false, true}) {
        Session::instance().setRights(QString(), QString(), admin);
        command(QStringLiteral("INSERT INTO KEYED (X) VALUES ('a')"));
        click(QStringLiteral("btnRunExecSQL"));
        command(QStringLiteral("INSERT INTO NOTE (NAME) VALUES ('added')"));
        click(QStringLiteral("btnRunExecSQL"));
    }
    EXPECT_EQ(key("KEYED"), 2);
    EXPECT_EQ(key("NOTE"), 4);
    const struct {
        const char* sql;
        const char* keys; // of KEYED under its names
    } changes[] = {
        {"ALTER TABLE KEYED RENAME TO KEPT", "KEPT=2"},
        {"VACUUM", "KEPT=2"},
        {"DROP TABLE KEPT", ""},
    };
    for (const auto& c : changes) {
        command(QString::fromLatin1(c.sql));
        click(QStringLiteral("btnRunExecSQL"));
        EXPECT_EQ(scalar("SELECT ifnull(group_concat(name || '=' || seq), '') FROM sqlite_sequence "
                         "WHERE name IN ('KEYED', 'KEPT')").toString(),
                  QLatin1String(c.keys))
            << c.sql;
    }
    EXPECT_EQ(key("NOTE"), 4);
    EXPECT_TRUE(dialogs.shown().empty());
}

// Every way SQL has to damage the file deliberately is refused on the SQL page for everybody, by
// Run and ExecSQL: the schema version set by hand, the schema table made writable, the journal
// switched off, writes to the inner tables of a full-text index. A plain warning, nothing logged,
// the file as it was.
using DamagingCase = std::tuple<const char*, bool, const char*>; // the statement, administrator, button

class SqlPageDamaging : public SqlPageTest, public ::testing::WithParamInterface<DamagingCase> {
protected:
    void SetUp() override
    {
        SqlPageTest::SetUp();
        conn().exec(QStringLiteral("CREATE VIRTUAL TABLE NOTEWORDS USING fts5(WORDS)"));
        conn().exec(QStringLiteral("INSERT INTO NOTEWORDS (WORDS) VALUES ('tyre pressure'), ('oil change')"));
    }
    // What a damaging statement would change: the schema version, the journal mode and the
    // schema table, the index's inner tables; and whether the file is still whole.
    QString fileState()
    {
        Connection other(db.path(), Connection::Access::ReadOnly);
        return other.scalar(QStringLiteral("SELECT (SELECT schema_version FROM pragma_schema_version) || '|' || "
                                           "(SELECT journal_mode FROM pragma_journal_mode) || '|' || "
                                           "(SELECT group_concat(name || sql) FROM sqlite_master) || '|' || "
                                           "(SELECT group_concat(id || quote(block)) FROM NOTEWORDS_data) || '|' || "
                                           "(SELECT group_concat(quote(c0)) FROM NOTEWORDS_content) || '|' || "
                                           "(SELECT group_concat(integrity_check) FROM pragma_integrity_check)"))
            .toString();
    }
};

TEST_P(SqlPageDamaging, IsRefusedToEverybody)
{
    const auto& [sql, admin, button] = GetParam();
    Session::instance().setRights(QString(), QString(), admin);
    const QString before = fileState();
    ASSERT_TRUE(before.endsWith(QLatin1String("|ok"))) << before.toStdString();
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    ErrorLog::ErrProc.clear();
    command(QString::fromLatin1(sql));
    dialogs.expect(Kind::Warning, QStringLiteral("This statement could damage the database file for everyone"));
    click(QLatin1String(button));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    EXPECT_EQ(fileState(), before);
    // The window's connection reads and writes on.
    conn().exec(QStringLiteral("UPDATE SETTINGS SET VALUE = 'after' WHERE PARAMETER = 'TESTKEY'"));
    EXPECT_EQ(testValue().toString(), QStringLiteral("after"));
}

INSTANTIATE_TEST_SUITE_P(
    Pragmas, SqlPageDamaging,
    ::testing::Combine(::testing::Values("PRAGMA schema_version = 1234", "PRAGMA main.schema_version = 1",
                                         "PRAGMA writable_schema = ON", "PRAGMA writable_schema = 1",
                                         "PRAGMA journal_mode = OFF", "PRAGMA journal_mode = 'off'"),
                       ::testing::Bool(), ::testing::Values("btnRunSQL", "btnRunExecSQL")));

INSTANTIATE_TEST_SUITE_P(
    InnerTables, SqlPageDamaging,
    ::testing::Combine(::testing::Values("INSERT INTO NOTEWORDS_data (id, block) VALUES (99, x'00')",
                                         "DELETE FROM NOTEWORDS_idx",
                                         "UPDATE NOTEWORDS_content SET c0 = 'brakes'",
                                         "UPDATE NOTEWORDS_data SET block = x'00' WHERE id = 1"),
                       ::testing::Bool(), ::testing::Values("btnRunExecSQL")));

// A damaged file, whichever button reads it, is no mistake of the user's: its fault is logged
// under the button's name and told as damage of the file, with what to do.
TEST_F(SqlPageTest, ADamagedFileIsLoggedAndToldAsDamage)
{
    for (int i = 0; i < 20; ++i)
        Builders::insertRow(conn(), QStringLiteral("NOTE"), {{"NAME", QStringLiteral("note %1").arg(i)}});
    TestFiles::damageTable(db.path(), QStringLiteral("NOTE"));
    for (const bool admin : {true, false}) {
        const struct {
            const char* button;
            const char* sql;
            const char* procedure;
        } cases[] = {
            {"btnRunSQL", "SELECT sum(length(NAME)) FROM NOTE", "btnRunSQLClick"},
            {"btnRunExecSQL", "UPDATE NOTE SET NAME = NAME || '.'", "btnRunExecSQLClick"},
            {"btnUpdateSQL", "SELECT * FROM NOTE", "btnUpdateSQLClick"},
        };
        Session::instance().setRights(QString(), QString(), admin);
        for (const auto& c : cases) {
            const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
            ErrorLog::ErrProc.clear();
            command(QString::fromLatin1(c.sql));
            dialogs.expect(Kind::Error, QStringLiteral("The database file %1 may be damaged: SQLite found it not as it "
                                                       "should be (database disk image is malformed)")
                                            .arg(QDir::toNativeSeparators(db.path())));
            click(QLatin1String(c.button));
            EXPECT_EQ(dialogs.pending(), 0u) << c.button;
            EXPECT_EQ(ErrorLog::ErrProc, QLatin1String(c.procedure));
            EXPECT_EQ(ErrorLog::ErrClass, ErrorClass::DatabaseDamaged);
            EXPECT_GT(QFileInfo(ErrorLog::fileName()).size(), logSize) << c.button;
            EXPECT_FALSE(result().isOpen());
        }
    }
}

// What stops a statement is sorted by SQLite's code: the statement's own faults stay plain
// warnings in the database's words (SqlPageStopped); a check of the program's own is told in its
// own words; a value too long names the limit that stopped it (8 MB for what Run reads and for
// what the functions that make long values make, SQLite's own gigabyte for ExecSQL); a journal
// mode that cannot be switched names what holds the file. Nothing is logged.
using SortedCase = StatementCase;

class SqlPageSorted : public SqlPageTest, public ::testing::WithParamInterface<SortedCase> {};

TEST_P(SqlPageSorted, IsToldInItsOwnWords)
{
    const SortedCase& c = GetParam();
    for (const bool admin : {true, false}) {
        SCOPED_TRACE(admin ? "administrator" : "no administrator");
        Session::instance().setRights(QString(), QString(), admin);
        const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
        ErrorLog::ErrProc.clear();
        command(QString::fromLatin1(c.sql));
        dialogs.expect(Kind::Warning, QString::fromLatin1(c.told));
        click(QLatin1String(c.button));
        EXPECT_EQ(dialogs.pending(), 0u);
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_FALSE(dialogs.shown().back().text.contains(QLatin1String("The database stopped")))
            << dialogs.shown().back().text.toStdString();
        EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
        EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
        EXPECT_TRUE(testValue().isNull());
    }
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, SqlPageSorted,
    ::testing::Values(
        SortedCase{"RunTwoStatements", "btnRunSQL", "SELECT 1; SELECT 2",
                   "Only one statement can be run here; remove the text behind the first statement."},
        SortedCase{"RunNoStatement", "btnRunSQL", "-- nothing but a comment", "There is no statement to run."},
        SortedCase{"ExecNoStatement", "btnRunExecSQL", ";;", "There is no statement to run."},
        SortedCase{"RunEightMegabytes", "btnRunSQL", "SELECT zeroblob(9000000)", "longer than 8 MB;"},
        SortedCase{"ExecOneGigabyte", "btnRunExecSQL",
                   "UPDATE SETTINGS SET VALUE = zeroblob(1100000000) WHERE PARAMETER = 'TESTKEY'",
                   "longer than 1 GB;"},
        SortedCase{"ExecEightMegabytesMade", "btnRunExecSQL",
                   "UPDATE SETTINGS SET VALUE = printf('%.*c', 9000000, 'x') WHERE PARAMETER = 'TESTKEY'",
                   "longer than 8 MB;"},
        SortedCase{"ExecJournalDelete", "btnRunExecSQL", "PRAGMA journal_mode = DELETE",
                   "this installation's own window keeps the database file open in write-ahead mode"},
        SortedCase{"ExecJournalTruncate", "btnRunExecSQL", "PRAGMA main.journal_mode = TRUNCATE",
                   "this installation's own window keeps the database file open in write-ahead mode"}),
    [](const ::testing::TestParamInfo<SortedCase>& info) { return std::string(info.param.name); });

// The table-valued functions that only read (json_each(), json_tree(), the pragmas' tables) show
// their rows on the SQL page of every user, by Run and inside ExecSQL's statement; what changes
// the tables stays an administrator's.
TEST_F(SqlPageTest, TableValuedFunctionsReadForEverybody)
{
    const struct {
        const char* sql;
        int rows;
    } reads[] = {
        {"SELECT key, value FROM json_each('[10, 20, 30]')", 3},
        {"SELECT fullkey FROM json_tree('{\"a\": [1, 2]}')", 4},
        {"SELECT name FROM pragma_table_info('NOTE')", count(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('NOTE')"))},
        {"SELECT s.PARAMETER, j.value FROM SETTINGS s, json_each('[1]') j WHERE s.PARAMETER = 'TESTKEY'", 1},
    };
    ErrorLog::ErrProc.clear();
    for (const bool admin : {false, true}) {
        Session::instance().setRights(QString(), QString(), admin);
        for (const auto& r : reads) {
            command(QString::fromLatin1(r.sql));
            click(QStringLiteral("btnRunSQL"));
            ASSERT_TRUE(result().isOpen()) << r.sql;
            EXPECT_EQ(result().rowCount(), r.rows) << r.sql;
        }
        command(QStringLiteral("UPDATE SETTINGS SET VALUE = (SELECT sum(value) FROM json_each('[1, 2, 3]')) "
                               "WHERE PARAMETER = 'TESTKEY'"));
        click(QStringLiteral("btnRunExecSQL"));
        EXPECT_EQ(testValue().toInt(), 6);
        conn().exec(QStringLiteral("UPDATE SETTINGS SET VALUE = NULL WHERE PARAMETER = 'TESTKEY'"));
    }
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();

    // Tables are still made, altered and dropped by an administrator only.
    Session::instance().setRights(QString(), QString(), false);
    const QString schema = QStringLiteral("SELECT group_concat(name || sql) FROM sqlite_master");
    const QString before = scalar(schema).toString();
    for (const char* sql : {"CREATE TABLE SCRATCH (A)", "ALTER TABLE NOTE ADD COLUMN EXTRA", "DROP TABLE NOTE",
                            "CREATE INDEX NOTEBYNAME ON NOTE (NAME)"}) {
        command(QString::fromLatin1(sql));
        dialogs.expect(Kind::Warning, QStringLiteral("Only an administrator"));
        click(QStringLiteral("btnRunExecSQL"));
        EXPECT_EQ(dialogs.pending(), 0u) << sql;
    }
    EXPECT_EQ(scalar(schema).toString(), before);
}

} // namespace

