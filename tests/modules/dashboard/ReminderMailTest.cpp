// The reminder e-mail: the list's text as a table of cases, then the Reminder page's e-mail tool
// against the plain SMTP sink of the tests (the sent mail read back by Python's parser), its
// failures, and a list folder that cannot be written.
#include "modules/dashboard/ReminderMail.h"
#include "modules/dashboard/ReminderPage.h"

#include "data/DisplayFormats.h"
#include "shell/ErrorLog.h"
#include "support/Builders.h"
#include "support/PageTest.h"
#include "support/SmtpSink.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the reminder e-mail in two layers. The first is ReminderMailText's functions, which turn
// table rows into sorted unique lines, file bytes, a body and a subject. The second is the
// ReminderPage e-mail button, sending to an SmtpSink on the local host. The fixture sets the
// sender, receiver, host and a plain connection without login. openWith() then sets the port,
// opens the page and points the mail at a temporary folder with short timeouts. sendAndWait()
// clicks and waits on finish(), after which tests read the list file, the sink's parsed messages,
// the new error-log lines and the dialogs shown.
const QString opening = QStringLiteral("This is an automatic email sent by Trovadex - Reminder list is attached");

QStringList row(const char* first, const char* name = "Cover")
{
    // Nine cells, matching table columns 1 to 9. Only the first and fifth vary; the fourth and the
    // seventh to ninth are empty.
    return {QLatin1String(first), QStringLiteral("Insurance"), QStringLiteral("CAR-1"), QString(), QLatin1String(name),
            QStringLiteral("2030-01-01"), QString(), QString(), QString()};
}

TEST(ReminderMailText, TheListIsSortedByCharacterCodeWithEachLineOnce)
{
    // Sorting goes by character code: "B" comes before "a", and "10" comes before "9" because '1'
    // is below '9'.
    const struct {
        const char* label;
        QList<QStringList> rows;
        QStringList lines;
    } cases[] = {
        {"no rows", {}, {}},
        {"two identical rows give one line", {row("7"), row("7")}, {QStringLiteral("7,Insurance,CAR-1,,Cover,2030-01-01,,,")}},
        {"a cell holding a comma gives more fields", {row("3", "Smith, John")},
         {QStringLiteral("3,Insurance,CAR-1,,Smith, John,2030-01-01,,,")}},
        {"upper case sorts before lower case", {row("alpha"), row("Beta")},
         {QStringLiteral("Beta,Insurance,CAR-1,,Cover,2030-01-01,,,"),
          QStringLiteral("alpha,Insurance,CAR-1,,Cover,2030-01-01,,,")}},
        {"digits by character, not by value", {row("10"), row("9")},
         {QStringLiteral("10,Insurance,CAR-1,,Cover,2030-01-01,,,"), QStringLiteral("9,Insurance,CAR-1,,Cover,2030-01-01,,,")}},
    };
    // Each case checks lines() first. It then checks the file, which is each line in UTF-8
    // followed by a newline, and the body, which is the opening, a blank line and that same file
    // text.
    for (const auto& c : cases) {
        const QStringList lines = ReminderMailText::lines(c.rows);
        EXPECT_EQ(lines, c.lines) << c.label;
        QByteArray file;
        for (const QString& l : c.lines)
            file += l.toUtf8() + '\n';
        EXPECT_EQ(ReminderMailText::fileBytes(lines), file) << c.label;
        EXPECT_EQ(ReminderMailText::body(lines), opening + QStringLiteral("\n\n") + QString::fromUtf8(file)) << c.label;
    }
    // Cells are joined with bare commas and nothing is quoted. A name holding a comma therefore
    // splits into ten fields instead of nine.
    EXPECT_EQ(QString::fromUtf8(ReminderMailText::fileBytes(ReminderMailText::lines({row("3", "Smith, John")})))
                  .trimmed()
                  .split(QLatin1Char(','))
                  .size(),
              10);
}

TEST(ReminderMailText, TheSubjectCarriesTheMomentInTheProgramsFormats)
{
    DisplayFormats formats;
    formats.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    formats.longTimeFormat = QStringLiteral("HH:mm:ss");
    // The fixed prefix is followed by the date in shortDateFormat and then the time in
    // longTimeFormat, with a space between them; 3 February 2031 gives 03/02/2031.
    EXPECT_EQ(ReminderMailText::subject(QDateTime(QDate(2031, 2, 3), QTime(4, 5, 6)), formats),
              QStringLiteral("Trovadex - Reminders - 03/02/2031 04:05:06"));
}

class ReminderMailTest : public PageTest<ReminderPage> {
protected:
    void SetUp() override
    {
        PageTest<ReminderPage>::SetUp();
        setConfig(ConfigKeys::EmailSenderName, QStringLiteral("Fleet Office"));
        setConfig(ConfigKeys::EmailSenderEmail, QStringLiteral("fleet@example.test"));
        setConfig(ConfigKeys::EmailReceiverEmail, QStringLiteral("boss@example.test"));
        setConfig(ConfigKeys::EmailHost, QStringLiteral("127.0.0.1"));
        // No TLS, no full SSL and an empty login let the plain sink take the mail. The port is
        // left to openWith, since each sink has its own.
        setConfig(ConfigKeys::EmailTLS, false);
        setConfig(ConfigKeys::EmailFullSSL, false);
        setConfig(ConfigKeys::EmailSMTPUserName, QString());
        setConfig(ConfigKeys::EmailSMTPPassword, QString());
    }

    ReminderMail& mail() { return page->reminderMail(); }
    QString listFile() const { return QDir(folder.path()).filePath(QStringLiteral("reminder.txt")); }
    QByteArray listBytes() const
    {
        QFile f(listFile());
        // When the file is missing, a failing check is recorded and readAll gives empty bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // The page opened on the list, mailing into the test's folder through this port.
    void openWith(quint16 port)
    {
        setConfig(ConfigKeys::EmailPort, QString::number(port));
        openPage();
        mail().setListFolder(folder.path());
        // The second timeout is the one the silent-server case shortens to 50.
        mail().setTimeouts(1000, 1000);
    }
    void sendAndWait()
    {
        click(QStringLiteral("btnReminderEmail"));
        // finish() runs right after the click, so every check after sendAndWait sees the send's
        // end, whether it succeeded or failed.
        mail().finish();
        EXPECT_FALSE(mail().isSending());
    }

    QStringList logLines() const
    {
        // The whole log is read with empty lines dropped. Tests count lines before a send to find
        // the ones it added.
        return TestFiles::readText(ErrorLog::fileName()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString logText() const { return logLines().join(QLatin1Char('\n')); }

    // Removed along with the fixture, and with it the written list.
    QTemporaryDir folder;
};

TEST_F(ReminderMailTest, TheListGoesToTheSinkAsBodyAndAsTheAttachedFile)
{
    // The subject's moment is the program's clock.
    const QDateTime moment(QDate(2031, 2, 3), QTime(12, 0));
    // The dues below are set relative to this fixed day.
    fixToday(moment.date());
    Builders::addVehicle(conn(), {.idName = "CAR-1"});
    Builders::addVehicle(conn(), {.idName = "VAN-2"});
    Builders::addInsurance(conn(), {.vehicle = "VAN-2", .company = "Zeta Cover", .dueDate = Clock::today().addDays(-3)});
    Builders::addInsurance(conn(), {.vehicle = "CAR-1", .company = "Alpha Cover", .dueDate = Clock::today().addDays(-1)});
    SmtpSink sink;
    openWith(sink.port());
    auto* table = widget<QTableWidget>(QStringLiteral("remindertable"));
    ASSERT_GE(table->rowCount(), 2);
    QStringList expected;
    // The expected lines are built from table columns 1 to 9, with a missing item taken as empty.
    // They are then sorted and made unique, as lines() must do.
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= 9; ++c)
            cells.append(table->item(r, c) ? table->item(r, c)->text() : QString());
        expected.append(cells.join(QLatin1Char(',')));
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());

    sendAndWait();

    // Waits up to ten seconds for the sink to hold exactly one message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.messages().size() == 1; }, 10000));
    EXPECT_EQ(sink.connections(), 1);
    EXPECT_TRUE(sink.commands().contains(QStringLiteral("MAIL FROM:<fleet@example.test>")));
    EXPECT_TRUE(sink.commands().contains(QStringLiteral("RCPT TO:<boss@example.test>")));
    const ParsedMail sent = parseMail(sink.messages().first());
    ASSERT_TRUE(sent.ok);
    EXPECT_EQ(sent.fromName, QStringLiteral("Fleet Office"));
    EXPECT_EQ(sent.fromAddress, QStringLiteral("fleet@example.test"));
    EXPECT_EQ(sent.subject, ReminderMailText::subject(moment, DisplayFormats::current()));
    // Carriage returns are dropped so the body can be compared line by line. It must open with the
    // opening, then a blank line, then the list.
    const QStringList bodyLines = QString(sent.body).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    ASSERT_GE(bodyLines.size(), 2 + expected.size());
    EXPECT_EQ(bodyLines[0], opening);
    EXPECT_EQ(bodyLines[1], QString());
    EXPECT_EQ(bodyLines.mid(2, expected.size()), expected);
    ASSERT_EQ(sent.attachments.size(), 1);
    EXPECT_EQ(sent.attachments[0].name, QStringLiteral("reminder.txt"));
    // The attachment must match, byte for byte, the file left on disk.
    EXPECT_EQ(sent.attachments[0].bytes, listBytes());
    EXPECT_EQ(QString::fromUtf8(listBytes()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    EXPECT_TRUE(dialogs.shown().empty()) << "nothing is shown on success";
}

TEST_F(ReminderMailTest, AnEmptyListIsWrittenEmptyAndStillSent)
{
    SmtpSink sink;
    openWith(sink.port());
    ASSERT_EQ(widget<QTableWidget>(QStringLiteral("remindertable"))->rowCount(), 0);

    sendAndWait();

    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.messages().size() == 1; }, 10000));
    EXPECT_TRUE(QFile::exists(listFile()));
    EXPECT_TRUE(listBytes().isEmpty());
    const ParsedMail sent = parseMail(sink.messages().first());
    // With no rows, the body is just the opening and two newlines.
    EXPECT_EQ(QString(sent.body).remove(QLatin1Char('\r')), opening + QStringLiteral("\n\n"));
    ASSERT_EQ(sent.attachments.size(), 1);
    EXPECT_EQ(sent.attachments[0].name, QStringLiteral("reminder.txt"));
    EXPECT_TRUE(sent.attachments[0].bytes.isEmpty());
}

// Each failure is told in plain words with the server and the reason, logged under the
// button's name, and the list file is written all the same.
TEST_F(ReminderMailTest, FailuresAreToldAndLoggedAndTheListStaysWritten)
{
    const QString password = QStringLiteral("Pa55-word-9");
    const struct {
        const char* label;
        SmtpSink::Mode mode;
        bool listening;
        bool login;
    } cases[] = {
        {"receiver refused", SmtpSink::Mode::RefuseReceiver, true, false},
        {"login refused", SmtpSink::Mode::RefuseLogin, true, true},
        {"nothing listening", SmtpSink::Mode::Accept, false, true},
        {"never answers", SmtpSink::Mode::Silent, true, true},
    };
    fixToday(QDate(2024, 3, 1));
    Builders::addVehicle(conn(), {.idName = "CAR-1"});
    Builders::addInsurance(conn(), {.vehicle = "CAR-1", .company = "Late Cover", .dueDate = Clock::today().addDays(-1)});
    bool opened = false;
    for (const auto& c : cases) {
        // Each case gets its own sink. The "nothing listening" case uses closedPort() instead of
        // the sink's port.
        SmtpSink sink(c.mode);
        const quint16 port = c.listening ? sink.port() : closedPort();
        setConfig(ConfigKeys::EmailSMTPUserName, c.login ? QStringLiteral("mailer") : QString());
        setConfig(ConfigKeys::EmailSMTPPassword, c.login ? password : QString());
        // The page is opened once. Later cases change only the port setting, so the port is read
        // again for each send.
        if (!opened) {
            openWith(port);
            opened = true;
        } else {
            setConfig(ConfigKeys::EmailPort, QString::number(port));
        }
        // The file is removed so that its existence below proves this round wrote it again.
        QFile::remove(listFile());
        const int before = int(logLines().size());
        const std::size_t shownBefore = dialogs.shown().size();
        dialogs.expect(Kind::Warning, QStringLiteral("The reminder e-mail has not been sent!"));
        // A server that never answers is given up after a short wait.
        mail().setTimeouts(1000, c.mode == SmtpSink::Mode::Silent ? 50 : 1000);

        sendAndWait();

        const QStringList added = logLines().mid(before);
        // Exactly one new log line per failure.
        ASSERT_EQ(added.size(), 1) << c.label;
        EXPECT_TRUE(added[0].contains(QStringLiteral("btnReminderEmailClick"))) << c.label;
        EXPECT_TRUE(QFile::exists(listFile())) << c.label;
        EXPECT_TRUE(listBytes().contains("Late Cover")) << c.label;
        EXPECT_TRUE(sink.messages().isEmpty()) << c.label;
        // The password must appear in neither the log nor the dialog text.
        EXPECT_FALSE(logText().contains(password)) << c.label;
        EXPECT_EQ(dialogs.pending(), 0u) << c.label;
        ASSERT_EQ(dialogs.shown().size(), shownBefore + 1) << c.label;
        const QString told = dialogs.shown().back().text;
        // The dialog names the host and port that were tried.
        EXPECT_TRUE(told.contains(QStringLiteral("127.0.0.1:%1").arg(port))) << told.toStdString();
        EXPECT_FALSE(told.contains(password)) << c.label;
    }
}

TEST_F(ReminderMailTest, AFolderThatCannotBeWrittenIsToldAndLoggedAndTheListGoesFromMemory)
{
    fixToday(QDate(2024, 3, 1));
    Builders::addVehicle(conn(), {.idName = "CAR-1"});
    Builders::addInsurance(conn(), {.vehicle = "CAR-1", .company = "Late Cover", .dueDate = Clock::today().addDays(-1)});
    SmtpSink sink;
    openWith(sink.port());
    // A "folder" that is a file: no one, root included, can create a file inside it.
    const QString notAFolder = QDir(folder.path()).filePath(QStringLiteral("plain-file"));
    {
        // The scope closes the empty file before it is used as the list folder.
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    mail().setListFolder(notAFolder);
    const int before = int(logLines().size());
    // The path appears with the platform's separators, and the reason follows the colon.
    dialogs.expect(Kind::Warning, QStringLiteral("The file \"%1\" could not be written: ")
                                      .arg(QDir::toNativeSeparators(QDir(notAFolder).filePath(QStringLiteral("reminder.txt")))));

    sendAndWait();

    const QStringList added = logLines().mid(before);
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(added[0].contains(QStringLiteral("btnReminderEmailClick")));
    EXPECT_TRUE(added[0].contains(QStringLiteral("reminder.txt")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.messages().size() == 1; }, 10000));
    const ParsedMail sent = parseMail(sink.messages().first());
    ASSERT_EQ(sent.attachments.size(), 1);
    EXPECT_EQ(sent.attachments[0].name, QStringLiteral("reminder.txt"));
    // With the file unwritable, the attachment and the body still carry the list from memory.
    EXPECT_TRUE(sent.attachments[0].bytes.contains("Late Cover"));
    EXPECT_TRUE(sent.body.contains(QStringLiteral("Late Cover")));
}

// An empty receiver fails before any connection, and the list is still written.
TEST_F(ReminderMailTest, AnEmptyReceiverFailsBeforeAnyConnection)
{
    SmtpSink sink;
    setConfig(ConfigKeys::EmailReceiverEmail, QString());
    openWith(sink.port());
    dialogs.expect(Kind::Warning, QStringLiteral("No receiver is set"));

    sendAndWait();

    EXPECT_TRUE(QFile::exists(listFile()));
    QCoreApplication::processEvents(); // the sink takes any connection that was made
    // Zero connections shows the missing receiver stopped the send before any connection was
    // tried.
    EXPECT_EQ(sink.connections(), 0);
    // The failure still adds a log line naming the button.
    EXPECT_TRUE(logLines().constLast().contains(QStringLiteral("btnReminderEmailClick")));
}

} // namespace
