// The update check against an HTTPS server of the test's own on 127.0.0.1: which versions open
// the dialog, what it shows, the refusals of a bad description, the download's checks and the
// start of the setup program from its private folder.
#include "data/TextEncoder.h"
#include "exchange/UpdateCheck.h"
#include "exchange/UpdateDialog.h"
#include "shell/ErrorLog.h"
#include "support/DesktopRecorder.h"
#include "support/HttpsServer.h"
#include "support/LoggedInDatabase.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

// Each test gets its own HTTPS server, a temporary folder that serves as the program folder, and a
// generator seeded with 7, so the values the check draws repeat from run to run.
class UpdateCheckTest : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        // Without a running server every check would only wait for its timeouts, so the test stops
        // here.
        ASSERT_TRUE(server.isRunning());
        // The error log is pointed into the temporary folder so that logged() sees only this
        // test's entries; the old name is kept for TearDown to restore.
        m_savedLog = ErrorLog::fileName();
        ErrorLog::setFileName(folder.filePath(QStringLiteral("error.log")));
        writeAddresses({server.base() + QStringLiteral("updatescript.txt")});
    }
    void TearDown() override
    {
        // Restored before the base class tears down, so later tests log where they did before.
        ErrorLog::setFileName(m_savedLog);
        LoggedInDatabase::TearDown();
    }
    // Writes updates.dat in the program folder, each address passed through EncodeText and ended
    // by CR LF; an empty list leaves an empty file, which the missing-specification test relies
    // on.
    void writeAddresses(const QStringList& addresses)
    {
        QFile f(folder.filePath(QStringLiteral("updates.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& a : addresses)
            f.write(EncodeText(a).toUtf8() + "\r\n");
    }
    // Serves the lines joined by newlines as updatescript.txt, replacing whatever was served under
    // that name before.
    void describe(const QStringList& lines) { server.serve(QStringLiteral("updatescript.txt"), lines.join(QLatin1Char('\n')).toUtf8()); }
    // Builds the nine description lines in order: version, release date, type, note, hex digest,
    // size, then the setup address three times. The digest line is empty by default, and tests cut
    // the list to five lines with mid(0, 5).
    QStringList description(const QString& version, qint64 size, const QString& setupPath, const QByteArray& digest = {})
    {
        const QString setup = server.base() + setupPath;
        return {version, QStringLiteral("2026-01-02"), QStringLiteral("Full"), QStringLiteral("Faster reports"),
                QString::fromLatin1(digest), QString::number(size), setup, setup, setup};
    }
    // The setup program the server offers: a script that writes where it ran from and its
    // arguments into the marker file of the test.
    QByteArray serveSetup(const QString& path = QStringLiteral("setup.sh"))
    {
        // The script writes $0 and each argument on a line of its own, so the marker file holds
        // the path the setup ran from followed by its arguments.
        const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"" + QFile::encodeName(marker()) + "\"\n";
        server.serve(path, script);
        return script;
    }
    QString marker() const { return folder.filePath(QStringLiteral("MARKER")); }
    // Runs one whole check with the program folder, the server's certificate and short timeouts,
    // and returns the outcome that ended carried; a check that has not ended within 30 seconds
    // counts as Failed.
    UpdateCheck::Outcome check(const QString& ownVersion = QStringLiteral("2.4.10"))
    {
        UpdateSettings s;
        s.programFolder = folder.path();
        s.ownVersion = ownVersion;
        s.http.extraCaFile = server.certificate();
        s.http.connectTimeoutMs = 5000;
        s.http.transferTimeoutMs = 10000;
        s.http.stallTimeoutS = 10;
        // Draws come from the seeded generator, each in the range 0 to bound minus one.
        s.draw = [this](int bound) { return int(generator.bounded(bound)); };
        // Records what the dialog's labels and note show, then acts as the user would. The close
        // is queued with a zero timer before the click, so it runs only once events are handled
        // again during the download, not before it starts.
        s.showDialog = [this](UpdateDialog& d) {
            ++dialogsShown;
            shownSize = d.findChild<QLabel*>(QStringLiteral("lbsize"))->text();
            shownType = d.findChild<QLabel*>(QStringLiteral("lbtype"))->text();
            shownNew = d.findChild<QLabel*>(QStringLiteral("lbnew"))->text();
            shownNote = d.findChild<QPlainTextEdit*>(QStringLiteral("upgradenote"))->toPlainText();
            homepageShown = !d.findChild<QLabel*>(QStringLiteral("lbopensite"))->isHidden();
            if (closeWhileDownloading)
                QTimer::singleShot(0, &d, [&d] { d.reject(); }); // as the window's close button
            if (install)
                d.findChild<QPushButton*>(QStringLiteral("btndoupgrade"))->click();
            // Read after the click has returned, so in the closing test it shows the button once
            // the download has ended.
            downloadButtonEnabled = d.findChild<QPushButton*>(QStringLiteral("btndoupgrade"))->isEnabled();
        };
        UpdateCheck check(std::move(s));
        QSignalSpy ended(&check, &UpdateCheck::ended);
        check.CheckUpdates();
        // ended may already have been emitted inside CheckUpdates; waiting then would wait for a
        // second signal that never comes.
        if (ended.isEmpty() && !ended.wait(30000))
            return UpdateCheck::Outcome::Failed;
        // A check must end exactly once.
        EXPECT_EQ(ended.size(), 1);
        return ended.first().first().value<UpdateCheck::Outcome>();
    }
    QString logged() const { return TestFiles::readText(folder.filePath(QStringLiteral("error.log"))); }
    // The caption of the last message dialog the recorder saw, empty when none was shown.
    QString lastCaption() const { return dialogs.shown().empty() ? QString() : dialogs.shown().back().caption; }

    HttpsServer server;
    QTemporaryDir folder;
    QRandomGenerator generator{7};
    bool install = false;
    bool closeWhileDownloading = false;
    bool downloadButtonEnabled = false;
    int dialogsShown = 0;
    QString shownSize, shownType, shownNew, shownNote;
    bool homepageShown = false;

private:
    QString m_savedLog;
};

// One version the description offers against the check's own 2.4.10; offered tells whether the
// dialog must open, and name becomes the test's name.
struct VersionCase {
    const char* name;
    const char* version;
    bool offered;
};

class UpdateVersions : public UpdateCheckTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(UpdateVersions, OnlyANewerVersionOpensTheDialog)
{
    // Two decimals make the size of 3145728 bytes, which is 3 × 1024 × 1024, show as "3.00 MB".
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.00"));
    describe(description(QLatin1String(GetParam().version), 3145728, QStringLiteral("setup.sh")));
    EXPECT_EQ(check(), UpdateCheck::Outcome::Done);
    EXPECT_EQ(dialogsShown, GetParam().offered ? 1 : 0);
    if (GetParam().offered) {
        EXPECT_EQ(shownSize, QStringLiteral("3.00 MB"));
        EXPECT_EQ(shownType, QStringLiteral("Full"));
        EXPECT_EQ(shownNew, QLatin1String(GetParam().version));
        EXPECT_EQ(shownNote, QStringLiteral("Release date: 2026-01-02\n\nFaster reports"));
        EXPECT_EQ(homepageShown, !UpdateDialog::builtHomepage().isEmpty()) << "the link follows the build's setting";
    }
    // Only the description is fetched, since install stays false and no download starts.
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("GET /updatescript.txt")});
}

INSTANTIATE_TEST_SUITE_P(Versions, UpdateVersions,
                         ::testing::Values(VersionCase{"older", "2.4.9", false}, VersionCase{"same", "2.4.10", false},
                                           VersionCase{"sameWithZero", "2.4.10.0", false},
                                           VersionCase{"patch", "2.4.11", true}, VersionCase{"minor", "2.5", true},
                                           VersionCase{"major", "10.0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two unusable descriptions are tried: a version that is no number, and a newer version given in
// five lines only. Each must show an error captioned CheckUpdates, fail and open no dialog.
TEST_F(UpdateCheckTest, AnUnusableDescriptionIsLoggedAsCheckUpdates)
{
    for (const QStringList& lines :
         {description(QStringLiteral("2.4.x"), 10, QStringLiteral("setup.sh")),
          description(QStringLiteral("2.5"), 10, QStringLiteral("setup.sh")).mid(0, 5)}) {
        describe(lines);
        dialogs.expect(Kind::Error, QStringLiteral("CheckUpdates"));
        EXPECT_EQ(check(), UpdateCheck::Outcome::Failed) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialogsShown, 0);
    }
    // One log entry for each of the two descriptions.
    EXPECT_EQ(logged().count(QStringLiteral("CheckUpdates")), 2);
    // Five lines naming our own version end quietly.
    describe(description(QStringLiteral("2.4.10"), 10, QStringLiteral("setup.sh")).mid(0, 5));
    EXPECT_EQ(check(), UpdateCheck::Outcome::Done);
}

TEST_F(UpdateCheckTest, AMissingOrEmptyAddressFileOrNoAnswerSaysTheSpecificationIsMissing)
{
    // A missing description ends as Done, not Failed, and every expected message must have been
    // shown.
    const auto expectMissing = [&] {
        dialogs.expect(Kind::Error, QStringLiteral("Update specification file is missing!"));
        EXPECT_EQ(check(), UpdateCheck::Outcome::Done);
        EXPECT_EQ(dialogs.pending(), 0u);
    };
    // An empty address file, then no address file at all.
    writeAddresses({});
    expectMissing();
    QFile::remove(folder.filePath(QStringLiteral("updates.dat")));
    expectMissing();
    // 404, and an address that is no HTTPS (never asked).
    writeAddresses({server.base() + QStringLiteral("nothing.txt")});
    expectMissing();
    // A newer version is served, so that if the plain http address were fetched it would open the
    // dialog; the request list below shows it never is.
    describe(description(QStringLiteral("9.0"), 10, QStringLiteral("setup.sh")));
    writeAddresses({QStringLiteral("http://127.0.0.1:%1/updatescript.txt").arg(server.port())});
    expectMissing();
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("GET /nothing.txt")});
}

// The description is a few lines: an answer past the largest description is broken off and
// counts as no answer, with the message of a missing description.
TEST_F(UpdateCheckTest, AnAnswerLongerThanADescriptionIsBrokenOff)
{
    QStringList lines = description(QStringLiteral("9.0"), 10, QStringLiteral("setup.sh"));
    // The note alone is as long as the largest description, so with the other lines the answer
    // goes past it.
    lines[3] = QString(UpdateCheck::largestDescription, QLatin1Char('x'));
    describe(lines);
    dialogs.expect(Kind::Error, QStringLiteral("Update specification file is missing!"));
    EXPECT_EQ(check(), UpdateCheck::Outcome::Done);
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(dialogsShown, 0);
}

// The description is fetched while the window goes on: CheckUpdates returns before it has
// arrived, and events keep being handled until it has.
TEST_F(UpdateCheckTest, TheWindowGoesOnWhileTheDescriptionIsFetched)
{
    describe(description(QStringLiteral("2.4.10"), 10, QStringLiteral("setup.sh")));
    UpdateSettings s;
    s.programFolder = folder.path();
    s.ownVersion = QStringLiteral("2.4.10");
    s.http.extraCaFile = server.certificate();
    UpdateCheck check(std::move(s));
    QSignalSpy ended(&check, &UpdateCheck::ended);
    // A zero-interval timer counts turns of the event loop; more ticks after CheckUpdates returned
    // show that events were handled while the description was fetched.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(0);
    check.CheckUpdates();
    EXPECT_TRUE(ended.isEmpty());
    const int ticksAtReturn = ticks;
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_GT(ticks, ticksAtReturn);
    EXPECT_EQ(ended.first().first().value<UpdateCheck::Outcome>(), UpdateCheck::Outcome::Done);
}

TEST_F(UpdateCheckTest, TheLastAddressLineIsNeverRequested)
{
    describe(description(QStringLiteral("2.4.10"), 10, QStringLiteral("setup.sh")));
    server.serve(QStringLiteral("b/updatescript.txt"), description(QStringLiteral("2.4.10"), 10, QStringLiteral("setup.sh")).join(QLatin1Char('\n')).toUtf8());
    // The third address is written last, and the test checks that no request ever names it.
    writeAddresses({server.base() + QStringLiteral("updatescript.txt"), server.base() + QStringLiteral("b/updatescript.txt"),
                    server.base() + QStringLiteral("never.txt")});
    // Twelve checks make exactly twelve requests, one each; with the seed 7 both of the first two
    // addresses are requested at least once.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(check(), UpdateCheck::Outcome::Done);
    const QStringList seen = server.requests();
    EXPECT_EQ(seen.size(), 12);
    EXPECT_TRUE(seen.contains(QStringLiteral("GET /updatescript.txt")));
    EXPECT_TRUE(seen.contains(QStringLiteral("GET /b/updatescript.txt")));
    EXPECT_FALSE(seen.contains(QStringLiteral("GET /never.txt")));
}

// One way a download can go wrong, with the caption ending the error must show.
struct DownloadCase {
    const char* name;
    const char* path;    // where the description says the setup program is
    // The size line is the served length plus this offset, so 1 claims one byte more than arrives.
    qint64 sizeOffset;   // line 5 against the served length
    bool rightDigest;
    const char* caption; // the end of the error's caption
};

class UpdateDownload : public UpdateCheckTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(UpdateDownload, AFaultyDownloadStartsNothing)
{
    const QByteArray script = serveSetup();
    const DownloadCase& c = GetParam();
    // A wrong digest is the SHA-256 of other bytes, written in hex as the description carries it.
    const QByteArray digest = QCryptographicHash::hash(c.rightDigest ? script : QByteArray("other"), QCryptographicHash::Sha256).toHex();
    describe(description(QStringLiteral("2.5"), script.size() + c.sizeOffset, QLatin1String(c.path), digest));
    install = true;
    // Every fault must give the same message; only the end of the caption tells the faults apart.
    dialogs.expect(Kind::Error, QStringLiteral("Setup file download failed! Setup is not possible!"));
    EXPECT_EQ(check(), UpdateCheck::Outcome::Done);
    EXPECT_TRUE(lastCaption().endsWith(QLatin1String(c.caption))) << lastCaption().toStdString();
    // No marker means the setup script never ran.
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UpdateDownload,
    ::testing::Values(DownloadCase{"oneByteShort", "setup.sh", 1, true, "(filesize error)"},
                      DownloadCase{"brokenOff", "half/setup.sh", 0, true, "(download failed error)"},
                      DownloadCase{"headerNotFound", "missing.sh", 0, true, "(download header error)"},
                      DownloadCase{"otherDigest", "setup.sh", 0, false, "(checksum error)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, TheSetupStartsOnlyAfterYesByItsPathInAPrivateFolderThatGoesAfterwards)
{
    const QByteArray script = serveSetup();
    const QByteArray digest = QCryptographicHash::hash(script, QCryptographicHash::Sha256).toHex();
    describe(description(QStringLiteral("2.5"), script.size(), QStringLiteral("setup.sh"), digest));
    install = true;

    // Answering No leaves the downloaded setup unstarted.
    dialogs.expect(Kind::Question, QStringLiteral("Start it now?"), Answer::No);
    EXPECT_EQ(check(), UpdateCheck::Outcome::Done);
    EXPECT_FALSE(QFileInfo::exists(marker()));

    // A program of the same name first on PATH is never the one started.
    QTemporaryDir pathDir;
    const QString impostorMarker = folder.filePath(QStringLiteral("IMPOSTOR"));
    QFile impostor(pathDir.filePath(QStringLiteral("upgrade.exe")));
    ASSERT_TRUE(impostor.open(QIODevice::WriteOnly));
    impostor.write("#!/bin/sh\ntouch \"" + QFile::encodeName(impostorMarker) + "\"\n");
    impostor.close();
    // The impostor is made executable by its owner, so it would run if the setup were looked up on
    // PATH.
    impostor.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    // The impostor's folder goes first on PATH and the old PATH is restored right after the check,
    // so later tests see it unchanged.
    qputenv("PATH", QFile::encodeName(pathDir.path()) + ":" + savedPath);
    dialogs.expect(Kind::Question, QStringLiteral("Start it now?"), Answer::Yes);
    EXPECT_EQ(check(), UpdateCheck::Outcome::Done);
    qputenv("PATH", savedPath);

    QFile m(marker());
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    const QStringList ran = QString::fromUtf8(m.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three lines: the path the setup ran from and its two arguments.
    ASSERT_EQ(ran.size(), 3);
    EXPECT_TRUE(ran.at(0).endsWith(QLatin1String("/upgrade.exe"))) << ran.at(0).toStdString();
    EXPECT_TRUE(QFileInfo(ran.at(0)).isAbsolute());
    EXPECT_EQ(ran.mid(1), (QStringList{"/VERYSILENT", "/FORCECLOSEAPPLICATIONS"}));
    EXPECT_FALSE(QFileInfo::exists(impostorMarker));
    // The private folder the setup ran from is gone once the check has ended.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(ran.at(0)).absolutePath()));
    // Each of the two checks fetched the setup as a HEAD followed by a GET.
    EXPECT_EQ(server.requests().filter(QStringLiteral("/setup.sh")),
              (QStringList{"HEAD /setup.sh", "GET /setup.sh", "HEAD /setup.sh", "GET /setup.sh"}));
}

// The dialog is closed while the download runs: the check still ends as Done, shows no message and
// starts nothing.
TEST_F(UpdateCheckTest, ClosingTheDialogStopsTheDownloadAndStartsNothing)
{
    const QByteArray script = serveSetup();
    const QByteArray digest = QCryptographicHash::hash(script, QCryptographicHash::Sha256).toHex();
    describe(description(QStringLiteral("2.5"), script.size(), QStringLiteral("setup.sh"), digest));
    install = true;
    closeWhileDownloading = true;
    EXPECT_EQ(check(), UpdateCheck::Outcome::Done);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(QFileInfo::exists(marker()));
    EXPECT_TRUE(downloadButtonEnabled); // on again once the download has ended
}

// "Visit homepage" opens the home page the dialog is given, and is hidden without one.
TEST(UpdateDialogTest, VisitHomepageOpensTheAddressAndIsHiddenWithoutOne)
{
    // browser.opened collects the addresses the dialog asks the desktop to open.
    DesktopRecorder browser;
    UpdateDialog dialog(nullptr, QStringLiteral("https://trovadex.example/home"));
    dialog.show();
    auto* link = dialog.findChild<QLabel*>(QStringLiteral("lbopensite"));
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->isHidden());
    EXPECT_TRUE(link->text().contains(QStringLiteral("Visit homepage"))) << link->text().toStdString();
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    // A click on the link's text.
    const int textWidth = link->fontMetrics().horizontalAdvance(QStringLiteral("Visit homepage"));
    // Half the text's width from the left edge, on the label's middle line, so the click lands on
    // the words whatever the label's width.
    const QPoint onText(link->contentsRect().left() + textWidth / 2, link->contentsRect().center().y());
    QTest::mouseClick(link, Qt::LeftButton, {}, onText);
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first(), QUrl(QStringLiteral("https://trovadex.example/home")));

    // Each value gives no usable home page: empty, no address, a scheme other than https, and
    // https without a host.
    for (const char* none : {"", "not an address", "ftp://trovadex.example/", "https://"}) {
        UpdateDialog without(nullptr, QLatin1String(none));
        without.show();
        EXPECT_TRUE(without.findChild<QLabel*>(QStringLiteral("lbopensite"))->isHidden()) << none;
    }
}

} // namespace
