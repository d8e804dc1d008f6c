/*
 * Tests the error log and the guard that routes exceptions to it. The rules tests cover how a log
 * line is formatted, how a class and message pick an explanation and dialog text, how exceptions
 * map to class names, and how secrets are masked. The ErrorLogTest fixture points ErrorLog at a
 * fresh file for each test and restores the previous name afterwards, so logLines reads back only
 * the lines that test caused. ScriptedDialogs records the dialogs that would be shown so their
 * kind, caption and text can be checked. The tests also check the shared ErrorLog::ErrClass,
 * ErrMsg and ErrProc fields, which some paths set and others must leave unchanged.
 */
#include "data/AppError.h"
#include "data/Config.h"
#include "data/Connection.h"
#include "data/DisplayFormats.h"
#include "data/TextEncoder.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <functional>
#include <memory>
#include <new>

namespace {

// Reads the whole log as UTF-8 and splits it on newlines. A file that cannot be opened yields an
// empty list, so a log that was never created counts as zero lines, which the "nothing logged"
// checks rely on.
QStringList logLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    // Every entry ends in a newline, so "a\nb\n" splits into "a", "b" and "". Dropping that last
    // empty entry gives a count of 2, one per entry.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Each test writes its own log in a temporary folder.
class ErrorLogTest : public ::testing::Test {
protected:
    // An ASSERT here stops the test before it can write to an unusable folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        logPath = dir.filePath(QStringLiteral("error.log"));
        // The current name is saved before it is replaced, because the file name is process-wide
        // and TearDown must hand the old one back to later tests.
        savedName = ErrorLog::fileName();
        ErrorLog::setFileName(logPath);
    }
    void TearDown() override { ErrorLog::setFileName(savedName); }

    // The temporary folder and the log inside it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString logPath;
    QString savedName;
};

// Anchors a timestamp shaped as 4-2-2 digits, then 2:2:2 digits, followed by " / ", so logged
// lines can be matched without knowing the time they were written.
const QString DateTimePattern = QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} / )");

} // namespace

TEST(ErrorLogRules, TheLineHoldsDateTimeProcedureClassAndMessage)
{
    DisplayFormats formats;
    formats.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    formats.longTimeFormat = QStringLiteral("HH:mm:ss");
    const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 7));
    // With the flag true the class column is included. 9 March 2024 at 14:05:07 in dd/MM/yyyy and
    // HH:mm:ss gives "09/03/2024 14:05:07", and every field is joined by " / ".
    EXPECT_EQ(ErrorLog::entryLine(when, formats, QStringLiteral("btnSaveFuelClick"), QStringLiteral("EDatabaseError"),
                                  QStringLiteral("disk I/O error"), true),
              QStringLiteral("09/03/2024 14:05:07 / btnSaveFuelClick / EDatabaseError / disk I/O error"));
    // With the flag false the class column is left out, and the embedded newline becomes a space,
    // so one entry stays one line of the file.
    EXPECT_EQ(ErrorLog::entryLine(when, formats, QStringLiteral("FormShow"), QStringLiteral("EDatabaseError"),
                                  QStringLiteral("first\nsecond"), false),
              QStringLiteral("09/03/2024 14:05:07 / FormShow / first second"));
}

TEST(ErrorLogRules, TheExplanationComesFromTheConstraintFirstThenTheClass)
{
    // The message is checked for a constraint before the class is consulted. Row four holds both
    // UNIQUE and NOT NULL and expects NOT NULL, so NOT NULL takes precedence whatever order they
    // appear in. "edatabaseerror" falls through to the base-class text, so the class match is
    // case-sensitive. Any unknown class, such as std::logic_error, gets the same fallback with
    // errmsg_6. The descriptions are pinned character for character, including their surrounding
    // spaces.
    const struct {
        const char* errorClass;
        const char* message;
        const char* description;
        const char* solution;
    } cases[] = {
        {"EDatabaseError", "NOT NULL constraint failed: FUEL.VEHICLEID", " (NOT NULL)! ", "errmsg_7"},
        {"Exception", "UNIQUE constraint failed: USERS.USERNAME", " (UNIQUE)! ", "errmsg_8"},
        {"EConvertError", "FOREIGN KEY constraint failed", " (FOREIGN KEY)! ", "errmsg_9"},
        {"EDatabaseError", "UNIQUE constraint failed: A; NOT NULL constraint failed: B", " (NOT NULL)! ", "errmsg_7"},
        {"EDatabaseError", "database is locked", " (Database error)! ", "errmsg_6"},
        {"EAbort", "", " (Abort without dialog)!", "errmsg_6"},
        {"EInOutError", "Cannot write", " (IO error)! ", "errmsg_6"},
        {"EPropertyError", "", " (Class property error#)! ", "errmsg_6"},
        {"edatabaseerror", "", " (Base class)! ", "errmsg_6"},
        {"std::logic_error", "", " (Base class)! ", "errmsg_6"},
    };
    for (const auto& c : cases) {
        const auto e = ErrorLog::explain(QString::fromLatin1(c.errorClass), QString::fromLatin1(c.message));
        EXPECT_EQ(e.description, QString::fromLatin1(c.description)) << c.errorClass << " " << c.message;
        EXPECT_EQ(e.solutionId, QString::fromLatin1(c.solution)) << c.errorClass << " " << c.message;
    }
}

TEST(ErrorLogRules, TheDialogTextJoinsTheLabelsWithoutSpaces)
{
    // Each translated label is followed directly by its value with no space, and each part ends in
    // a newline except the closing errmsg_6. The description for EZeroDivide comes from explain,
    // just as in the table above.
    EXPECT_EQ(ErrorLog::dialogText(QStringLiteral("EZeroDivide"), QStringLiteral("Division by zero"),
                                   QStringLiteral("btnCalcClick")),
              tr_("errmsg_2") + QStringLiteral(" (Floating Divide by zero)! \n") + tr_("errmsg_3") +
                  QStringLiteral("btnCalcClick\n") + tr_("errmsg_4") + QStringLiteral("EZeroDivide\n") +
                  tr_("errmsg_5") + QStringLiteral("Division by zero\n") + tr_("errmsg_6"));
}

TEST(ErrorLogRules, ExceptionsMapToTheLogsClassNames)
{
    // Runs the thrower and hands whatever it threw to describe as an exception_ptr, giving a pair
    // of class name and message. The empty pair is returned only if nothing was thrown.
    const auto classOf = [](auto&& thrower) {
        try {
            thrower();
        } catch (...) {
            return ErrorLog::describe(std::current_exception());
        }
        return std::pair<QString, QString>{};
    };
    // AppError keeps the class it was built with. Standard exceptions are mapped by type.
    // filesystem_error derives from runtime_error, yet it expects EInOutError, so the more
    // specific type must win. A plain runtime_error, and a non-exception value such as 42, both
    // become "Exception".
    const std::pair<QString, QString> cases[] = {
        classOf([] { throw AppError(QStringLiteral("EConvertError"), QStringLiteral("'x' is not a number")); }),
        classOf([] { throw std::bad_alloc(); }),
        classOf([] { throw std::out_of_range("index 9"); }),
        classOf([] { throw std::invalid_argument("bad"); }),
        classOf([] { throw std::filesystem::filesystem_error("copy", std::make_error_code(std::errc::io_error)); }),
        classOf([] { throw std::runtime_error("plain"); }),
        classOf([] { throw 42; }),
    };
    const char* expected[] = {"EConvertError", "EOutOfMemory",  "ERangeError", "EInvalidArgument",
                              "EInOutError",   "Exception",     "Exception"};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].first, QString::fromLatin1(expected[i])) << i;
    // The message is the text the exception carried: the AppError message, or the what() of
    // out_of_range.
    EXPECT_EQ(cases[0].second, QStringLiteral("'x' is not a number"));
    EXPECT_EQ(cases[2].second, QStringLiteral("index 9"));
}

TEST_F(ErrorLogTest, TheFirstLineOfANewFileHasNoClassTheNextOnesHaveIt)
{
    ScriptedDialogs dialogs;
    // Two error dialogs are scripted in the order the two LogError calls show them.
    dialogs.expect(Dialogs::Kind::Error, QStringLiteral("Called by:FormShow"))
        .expect(Dialogs::Kind::Error, QStringLiteral("Error class:EDatabaseError"));
    LogError(QStringLiteral("EInOutError"), QStringLiteral("first failure"), QStringLiteral("FormShow"));
    LogError(QStringLiteral("EDatabaseError"), QStringLiteral("second failure"), QStringLiteral("btnSaveFuelClick"));

    const QStringList lines = logLines(logPath);
    ASSERT_EQ(lines.size(), 2);
    // The class EInOutError that was passed in is absent, because this entry starts a new file.
    // The second entry, written to the now existing file, carries its class.
    EXPECT_TRUE(lines[0].contains(QRegularExpression(DateTimePattern + QStringLiteral("FormShow / first failure$"))))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QRegularExpression(
        DateTimePattern + QStringLiteral("btnSaveFuelClick / EDatabaseError / second failure$"))))
        << lines[1].toStdString();
    // The shared fields hold the values of the most recent LogError call, not the first.
    EXPECT_EQ(ErrorLog::ErrClass, QStringLiteral("EDatabaseError"));
    EXPECT_EQ(ErrorLog::ErrMsg, QStringLiteral("second failure"));
    EXPECT_EQ(ErrorLog::ErrProc, QStringLiteral("btnSaveFuelClick"));
    // Both calls show a dialog; the second one's caption is checked against errmsg_1.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].caption, tr_("errmsg_1"));
}

TEST_F(ErrorLogTest, TwoWritersAppendWithoutLosingALine)
{
    // The file is seeded with an existing line to prove append adds to the file rather than
    // recreating it.
    QFile seed(logPath);
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write("an older line\n");
    seed.close();

    constexpr int PerWriter = 300;
    // Each writer appends 300 entries under its own procedure name, captured by value so the
    // thread owns its copy. QThread::create only builds the thread, and start below runs it.
    const auto writer = [](const QString& proc) {
        return QThread::create([proc] {
            for (int i = 0; i < PerWriter; ++i)
                ErrorLog::append(proc, QStringLiteral("EDatabaseError"), QStringLiteral("failure %1").arg(i),
                                 Clock::now());
        });
    };
    std::unique_ptr<QThread> a(writer(QStringLiteral("writerA")));
    std::unique_ptr<QThread> b(writer(QStringLiteral("writerB")));
    a->start();
    b->start();
    // Both threads are waited for before the unique_ptrs destroy them, since destroying a QThread
    // that is still running is not allowed.
    a->wait();
    b->wait();

    const QStringList lines = logLines(logPath);
    // 1 seeded line plus 2 × 300 appended entries gives 601. Any lost or merged line changes this
    // count.
    ASSERT_EQ(lines.size(), 1 + 2 * PerWriter);
    EXPECT_EQ(lines[0], QStringLiteral("an older line"));
    static const QRegularExpression whole(DateTimePattern +
                                          QStringLiteral("writer[AB] / EDatabaseError / failure \\d+$"));
    // Skips the seeded line. Each remaining line must match the full pattern, so text from the two
    // writers never interleaves within a line.
    for (const QString& line : lines.mid(1))
        ASSERT_TRUE(whole.match(line).hasMatch()) << line.toStdString();
    // The per-writer counts of exactly 300 show that neither thread's entries replaced the
    // other's.
    EXPECT_EQ(lines.filter(QStringLiteral("writerA")).size(), PerWriter);
    EXPECT_EQ(lines.filter(QStringLiteral("writerB")).size(), PerWriter);
}

TEST_F(ErrorLogTest, AFailureToWriteTheLogDoesNotThrowAndTheFailureIsStillExplained)
{
    // The folder does not exist, so opening the log fails on every write attempt.
    ErrorLog::setFileName(dir.filePath(QStringLiteral("missing folder/error.log")));
    ScriptedDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Error, QStringLiteral("Error handling: Cannot write"))
        .expect(Dialogs::Kind::Error, QStringLiteral("Error message:database is locked"));
    // LogError must absorb the write failure instead of throwing into its caller.
    EXPECT_NO_THROW(
        LogError(QStringLiteral("EDatabaseError"), QStringLiteral("database is locked"), QStringLiteral("Timer1Timer")));
    ASSERT_GE(dialogs.shown().size(), 1u);
    // The first dialog reports the failed write under msg_1 and ends with the class name in
    // parentheses. The scripted second dialog is for the original failure.
    EXPECT_EQ(dialogs.shown()[0].caption, tr_("msg_1"));
    EXPECT_TRUE(dialogs.shown()[0].text.endsWith(QStringLiteral("(EInOutError)")));
}

TEST_F(ErrorLogTest, ASecretNeverReachesTheLogOrTheDialog)
{
    // install swaps in an empty IniFile and returns the previous configuration, which is put back
    // below, before the log is read.
    auto previous = Config::install(std::make_unique<IniFile>());
    Config::instance().write(ConfigKeys::EmailSMTPPassword, QStringLiteral("Tr0ub4dor&3"));
    // The stored password is expected to be masked both as typed and in its encoded form.
    const QString encoded = EncodeText(QStringLiteral("Tr0ub4dor&3"));
    {
        // Registers a secret that counts only while this object is alive.
        const ErrorLog::ScopedSecret typed(QStringLiteral("correct horse"));
        ScriptedDialogs dialogs;
        // An empty expected text lets the dialog's text be checked directly below.
        dialogs.expect(Dialogs::Kind::Error, QString());
        LogError(QStringLiteral("EInOutError"),
                 QStringLiteral("login correct horse failed; smtp Tr0ub4dor&3 / stored ") + encoded,
                 QStringLiteral("btnSendClick"));
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_FALSE(dialogs.shown()[0].text.contains(QStringLiteral("Tr0ub4dor")));
        EXPECT_FALSE(dialogs.shown()[0].text.contains(QStringLiteral("correct horse")));
    }
    Config::install(std::move(previous));

    const QStringList lines = logLines(logPath);
    ASSERT_EQ(lines.size(), 1);
    // Three masks stand for the scoped secret, the stored password and its encoded form, so all
    // three sources are scrubbed before the line is written.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("login *** failed; smtp *** / stored ***"))) << lines[0].toStdString();
    EXPECT_FALSE(ErrorLog::secrets().contains(QStringLiteral("correct horse"))) << "the scope has ended";
}

TEST_F(ErrorLogTest, AGuardedBodyIsLoggedUnderItsProcedureAndTheCursorIsRestored)
{
    ScriptedDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Error, QStringLiteral("Called by:btnNewFuelClick"));
    bool after = false;
    // guarded runs the body, and on an exception logs it under the given procedure and returns
    // false.
    const bool finished = guarded("btnNewFuelClick", [&] {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Two overrides are pushed so the null check below shows every override is removed, not
        // just the top one.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        throw std::out_of_range("row 12 of 3");
        after = true;
    });
    EXPECT_FALSE(finished);
    EXPECT_FALSE(after);
    // The cursor stack must be empty again once the guard has handled the exception.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ErrorLog::ErrClass, QStringLiteral("ERangeError"));
    EXPECT_EQ(ErrorLog::ErrMsg, QStringLiteral("row 12 of 3"));
    EXPECT_EQ(ErrorLog::ErrProc, QStringLiteral("btnNewFuelClick"));
    // The out_of_range is logged once, under the class ERangeError with its what() text.
    EXPECT_EQ(logLines(logPath).size(), 1);

    // A body that returns normally makes guarded return true.
    EXPECT_TRUE(guarded("btnSaveFuelClick", [] {}));
    EXPECT_EQ(logLines(logPath).size(), 1) << "nothing logged when the body succeeds";
}

// A secret is masked where it stands as a value of its own, never inside other words.
struct ScrubCase {
    // Used as the instantiated test's name suffix, so it must be a valid identifier.
    const char* what;
    const char* secret;
    const char* text;
    const char* expected;
};

class ErrorLogScrubTest : public ::testing::TestWithParam<ScrubCase> {};

TEST_P(ErrorLogScrubTest, MasksTheSecretOnlyWhereItStandsAsAValue)
{
    const ScrubCase& c = GetParam();
    // Scrubs with a one-secret list, so each case checks one secret in isolation.
    EXPECT_EQ(ErrorLog::scrub(QString::fromUtf8(c.text), {QString::fromUtf8(c.secret)}), QString::fromUtf8(c.expected));
}

// A secret matches only where it is not joined to letters or digits on either side. "a" inside
// "database" and "pw" inside "pwd" stay, while quotes, "=", spaces and commas all count as edges.
// "p@ss!" followed directly by "x" is still masked, since its last character is punctuation. An
// empty secret changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, ErrorLogScrubTest,
    ::testing::Values(ScrubCase{"OneLetterInsideWords", "a", "database is locked", "database is locked"},
                      ScrubCase{"WordInsideALongerWord", "lock", "database is locked", "database is locked"},
                      ScrubCase{"TheWholeText", "s3cret", "s3cret", "***"},
                      ScrubCase{"Quoted", "a", "password 'a' refused", "password '***' refused"},
                      ScrubCase{"AfterAnEqualsSign", "hunter2", "user=bob;pass=hunter2", "user=bob;pass=***"},
                      ScrubCase{"BetweenSpaces", "correct horse", "login correct horse failed", "login *** failed"},
                      ScrubCase{"EveryPlace", "pw", "pw, then pw again; not pwd", "***, then *** again; not pwd"},
                      ScrubCase{"EndsInAPunctuationMark", "p@ss!", "key p@ss!x", "key ***x"},
                      ScrubCase{"EmptySecret", "", "nothing to mask", "nothing to mask"}),
    [](const auto& info) { return std::string(info.param.what); });

// An edit conflict and a busy database are situations of shared use: a plain message of what
// happened and what to do, no line in the log, and the last program error stays as it was.
struct SituationCase {
    QLatin1StringView errorClass;
    const char* textContains;
};

// Inherits the fixture, so each parameter gets its own empty log.
class ErrorLogSituationTest : public ErrorLogTest, public ::testing::WithParamInterface<SituationCase> {};

TEST_P(ErrorLogSituationTest, GetsItsOwnPlainMessageAndIsNotLogged)
{
    const SituationCase& c = GetParam();
    // A sentinel class, checked at the end to show the guard did not overwrite it.
    ErrorLog::ErrClass = QStringLiteral("EConvertError");
    ScriptedDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Warning, QString::fromUtf8(c.textContains));
    const bool finished = guarded("btnSaveFuelClick", [&] {
        // Only the class differs between cases; the message is the same busy text for both.
        throw AppError(c.errorClass, QStringLiteral("database is locked"));
    });
    EXPECT_FALSE(finished);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // These situations use the msg_7 caption and leave out the errmsg_6 line that the error dialog
    // carries.
    EXPECT_EQ(dialogs.shown()[0].caption, tr_("msg_7"));
    EXPECT_FALSE(dialogs.shown()[0].text.contains(tr_("errmsg_6")));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Try again")) ||
                dialogs.shown()[0].text.contains(QStringLiteral("make your change again")));
    EXPECT_TRUE(logLines(logPath).isEmpty());
    EXPECT_EQ(ErrorLog::ErrClass, QStringLiteral("EConvertError"));
}

// Names each instance after its class string.
INSTANTIATE_TEST_SUITE_P(Classes, ErrorLogSituationTest,
                         ::testing::Values(SituationCase{ErrorClass::EditConflict, "Another user has changed"},
                                           SituationCase{ErrorClass::DatabaseBusy, "The database is busy"}),
                         [](const auto& info) { return info.param.errorClass.toString().toStdString(); });

// A refusal that reaches the guard is told as the writer that catches it tells it: its caption,
// its message in the user's words, a warning or an error by its kind; it is no failure, so
// nothing is logged and the last program error stays as it was.
TEST_F(ErrorLogTest, ARefusalIsToldWithItsCaptionAndKindAndNotLogged)
{
    // ByIds resolves a caption id and a message id and uses the refusal's own kind, an error.
    // Composed carries finished text and is shown as a warning under msg_1.
    const struct {
        const char* name;
        WriteRefusal refusal;
        Dialogs::Kind kind;
        const char* caption;
    } cases[] = {
        {"ByIds", WriteRefusal(QStringLiteral("msg_77"), QStringLiteral("msg_83"), WriteRefusal::Kind::Error),
         Dialogs::Kind::Error, "msg_77"},
        {"Composed", refusedError(QStringLiteral("The name 'Van 1' is refused")), Dialogs::Kind::Warning, "msg_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sentinel is reset and a new ScriptedDialogs is made on each pass, so the cases do
        // not see each other's state.
        ErrorLog::ErrClass = QStringLiteral("EConvertError");
        ScriptedDialogs dialogs;
        dialogs.expect(c.kind, c.refusal.text());
        // Throws a copy of the refusal from the const table.
        EXPECT_FALSE(guarded("btnSaveFuelClick", [&] { throw c.refusal; }));
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, tr_(QLatin1String(c.caption)));
        EXPECT_EQ(dialogs.shown()[0].text, c.refusal.text());
        // The text shown must already be in words, not an unresolved message id.
        EXPECT_FALSE(c.refusal.text().startsWith(QStringLiteral("msg_")));
        EXPECT_TRUE(logLines(logPath).isEmpty());
        EXPECT_EQ(ErrorLog::ErrClass, QStringLiteral("EConvertError"));
    }
}

TEST_F(ErrorLogTest, OtherDatabaseFailuresStillGoToTheLogAndTheErrorDialog)
{
    ScriptedDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Error, QStringLiteral("Error class:EDatabaseError"));
    guarded("btnSaveFuelClick", [] { throw databaseError(QStringLiteral("disk I/O error")); });
    ASSERT_EQ(logLines(logPath).size(), 1);
    // No class column appears because this is the first line of a new file. The failure still gets
    // a log line and the error dialog.
    EXPECT_TRUE(logLines(logPath)[0].endsWith(QStringLiteral("btnSaveFuelClick / disk I/O error")));
}

// SQLite's failures are sorted by their code and told with the file they concern. A database
// file SQLite found corrupt or no database is told as possible damage, with advice that risks
// no other installation's work (have it checked; a backup copy only for damage the check
// confirmed, with every installation closed); a disk that failed, and memory that ran out, as
// what they are: try again, check the disk. Each is logged with the file, never with the error
// dialog. "Locked" (a statement of the same connection still reading the table) is no other
// installation's writing; it and every other failure keep the error dialog.
enum class Told { Damage, DiskFailure, Memory, ErrorDialog };

// Pairs a SQLite result code with the class and kind of message it should produce.
struct SqliteCodeCase {
    const char* name;
    int code;
    QLatin1StringView errorClass;
    Told told;
};

class ErrorLogSqliteCodeTest : public ErrorLogTest, public ::testing::WithParamInterface<SqliteCodeCase> {};

TEST_P(ErrorLogSqliteCodeTest, SortsTheFailureByCodeAndNamesTheFile)
{
    const SqliteCodeCase& c = GetParam();
    // Uses SQLite's own text for the code, so the expectations need not hard-code it.
    const QString message = QString::fromUtf8(sqlite3_errstr(c.code));
    const QString file = dir.filePath(QStringLiteral("shared/Trovadex.db3"));
    // The file is named to the user in native separators, and the dialog and log checks compare
    // against that form.
    const QString named = QDir::toNativeSeparators(file);
    ScriptedDialogs dialogs;
    // Any text is accepted here; the text is examined case by case below.
    dialogs.expect(Dialogs::Kind::Error, QString());
    guarded("btnRunSQLClick", [&] { throw sqliteError(c.code, message, file); });
    // No scripted dialog may remain unshown.
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const QString text = dialogs.shown()[0].text;
    EXPECT_EQ(ErrorLog::ErrClass, c.errorClass);
    // The errmsg_6 line appears exactly when the case is told with the error dialog.
    EXPECT_EQ(text.contains(tr_("errmsg_6")), c.told == Told::ErrorDialog) << text.toStdString();
    // Never the busy database of another installation, never the advice to put a backup in
    // the place of a file that others may be writing.
    EXPECT_FALSE(text.contains(QStringLiteral("another user or installation is writing"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("If the fault comes back, replace"))) << text.toStdString();
    switch (c.told) {
    case Told::Damage:
        // The damage message names the file, quotes SQLite's text and gives the two-step advice:
        // have the file checked, and replace it only once the damage is confirmed with the program
        // closed everywhere.
        EXPECT_TRUE(text.contains(QStringLiteral("The database file %1 may be damaged").arg(named))) << text.toStdString();
        EXPECT_TRUE(text.contains(message));
        EXPECT_TRUE(text.contains(QStringLiteral("Close the program on every installation and have the file checked")));
        EXPECT_TRUE(text.contains(QStringLiteral("Only if the check confirms the damage, and while the program is "
                                                 "still closed everywhere, replace the file")));
        break;
    case Told::DiskFailure:
        // The dialog puts the file before the message; the log line checked below puts the message
        // before the file.
        EXPECT_TRUE(text.contains(QStringLiteral("read or wrote the database file %1 (%2)").arg(named, message)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("no sign that the file is damaged")));
        EXPECT_TRUE(text.contains(QStringLiteral("Try again. If it fails again, check the disk")));
        break;
    case Told::Memory:
        EXPECT_TRUE(text.contains(QStringLiteral("ran out of memory"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("try again")));
        EXPECT_FALSE(text.contains(QStringLiteral("backup")));
        break;
    case Told::ErrorDialog:
        EXPECT_TRUE(text.contains(QStringLiteral("Error class:EDatabaseError"))) << text.toStdString();
        break;
    }
    const QStringList lines = logLines(logPath);
    ASSERT_EQ(lines.size(), 1);
    // Every code is logged the same way, whatever dialog it got.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("btnRunSQLClick / %1 (%2)").arg(message, named))) << lines[0].toStdString();
}

// An extended code such as SQLITE_CORRUPT_INDEX or SQLITE_IOERR_SHORT_READ holds its primary code
// in its low byte, and each one is expected to sort with that primary code. SQLITE_IOERR_LOCK
// counts as a disk failure, not a busy database. SQLITE_LOCKED, the constraint code and the rest
// keep the error dialog.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorLogSqliteCodeTest,
    ::testing::Values(SqliteCodeCase{"Corrupt", SQLITE_CORRUPT, ErrorClass::DatabaseDamaged, Told::Damage},
                      SqliteCodeCase{"CorruptIndex", SQLITE_CORRUPT_INDEX, ErrorClass::DatabaseDamaged, Told::Damage},
                      SqliteCodeCase{"NotADatabase", SQLITE_NOTADB, ErrorClass::DatabaseDamaged, Told::Damage},
                      SqliteCodeCase{"InOut", SQLITE_IOERR, ErrorClass::DiskFailure, Told::DiskFailure},
                      SqliteCodeCase{"ShortRead", SQLITE_IOERR_SHORT_READ, ErrorClass::DiskFailure, Told::DiskFailure},
                      SqliteCodeCase{"Fsync", SQLITE_IOERR_FSYNC, ErrorClass::DiskFailure, Told::DiskFailure},
                      SqliteCodeCase{"LockOnAShare", SQLITE_IOERR_LOCK, ErrorClass::DiskFailure, Told::DiskFailure},
                      SqliteCodeCase{"NoMemory", SQLITE_NOMEM, ErrorClass::OutOfMemory, Told::Memory},
                      SqliteCodeCase{"Locked", SQLITE_LOCKED, ErrorClass::DatabaseError, Told::ErrorDialog},
                      SqliteCodeCase{"Constraint", SQLITE_CONSTRAINT_NOTNULL, ErrorClass::DatabaseError, Told::ErrorDialog},
                      SqliteCodeCase{"Error", SQLITE_ERROR, ErrorClass::DatabaseError, Told::ErrorDialog},
                      SqliteCodeCase{"Mismatch", SQLITE_MISMATCH, ErrorClass::DatabaseError, Told::ErrorDialog}),
    [](const auto& info) { return std::string(info.param.name); });

// Memory that runs out is no fault of the program's, wherever the standard library finds it: in
// a guarded handler, on another thread (a job: JobProgressDialogTest). It is logged and told as
// what it is, never with the error dialog.
TEST_F(ErrorLogTest, RunningOutOfMemoryIsToldAsSuchAndLogged)
{
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"Handler", [] { guarded("btnSaveFuelClick", [] { throw std::bad_alloc(); }); }},
        {"OtherThread", [] {
             // The exception is thrown and caught on a worker thread, and reported from its catch
             // block.
             std::unique_ptr<QThread> thread(QThread::create([] {
                 try {
                     throw std::bad_alloc();
                 } catch (...) {
                     LogCurrentException(QStringLiteral("btnSaveFuelClick"));
                 }
             }));
             thread->start();
             thread->wait();
             // Gives the test thread a chance to handle events the worker posted before the dialog
             // is checked.
             QCoreApplication::processEvents();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting the log makes each case start a new file, so its entry has no class column.
        QFile::remove(logPath);
        ScriptedDialogs dialogs;
        dialogs.expect(Dialogs::Kind::Error, QStringLiteral("This computer ran out of memory while the program was working"));
        c.run();
        EXPECT_EQ(dialogs.pending(), 0u);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_FALSE(dialogs.shown()[0].text.contains(tr_("errmsg_6")));
        EXPECT_EQ(dialogs.shown()[0].caption, tr_("msg_7"));
        EXPECT_EQ(ErrorLog::ErrClass, ErrorClass::OutOfMemory);
        const QStringList lines = logLines(logPath);
        ASSERT_EQ(lines.size(), 1);
        // The message column shows the exception's text, std::bad_alloc.
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("btnSaveFuelClick / std::bad_alloc"))) << lines[0].toStdString();
    }
}

// A write that meets another connection's write lock fails as a busy database, not as a
// program error, and nothing of it is written.
TEST_F(ErrorLogTest, AWriteUnderAnotherConnectionsLockIsToldAsABusyDatabase)
{
    TempDatabase db;
    Connection mine(db.path());
    Connection other(db.path());
    // BEGIN IMMEDIATE makes the other connection take the write lock at once, so mine cannot
    // write. Reads are still allowed, which is why the count can be taken next.
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const QVariant before = mine.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG"));

    ScriptedDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Warning, QStringLiteral("The database is busy"));
    const bool finished = guarded("btnLoginClick", [&] {
        // The commit is never reached. Leaving this scope must end the transaction, as the
        // inTransaction check confirms.
        Transaction tx(mine);
        mine.exec(QStringLiteral("INSERT INTO LOG (\"USER\") VALUES ('x')"));
        tx.commit();
    });
    // Releases the lock only after the guard has finished.
    other.exec(QStringLiteral("ROLLBACK"));

    EXPECT_FALSE(finished);
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(logLines(logPath).isEmpty());
    // The row count is unchanged, so the insert was not kept.
    EXPECT_EQ(mine.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")), before);
    EXPECT_FALSE(mine.inTransaction());
}
