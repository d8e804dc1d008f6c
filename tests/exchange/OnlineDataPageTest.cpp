// The Online Data page against an HTTPS server of the test's own on 127.0.0.1: the download,
// its refusals, a service that hangs and the Cancel of the download, the marks of Check and the
// row click. The take-over through the window is
// tested with the main window.
#include "data/ConfigKeys.h"
#include "data/JobRunner.h"
#include "exchange/OnlineDataPage.h"
#include "exchange/OnlineRecords.h"
#include "shell/ErrorLog.h"
#include "support/HttpsServer.h"
#include "support/PageTest.h"
#include "support/ProgressCancel.h"
#include "support/SmtpSink.h"

#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Windows-1252: a fill-up and an expense, the note of the fill-up with 0xE9 and 0x80.
const QByteArray records = "id,user,date,fueltype,odometer,vehicle,quantity,cost,full,note,kind,name\r\n"
                           "101,alice,2024-05-06 10:20:30,Diesel,12345.6,CAR-1,40.5,61.25,1,\"Caf\xe9 \x80, north\",fuel,\r\n"
                           "102,alice,2024-05-07 08:00:00,,12400,CAR-1,,25.5,0,Wash,expense,Car wash\r\n";

// Fixture with one HTTPS server and one job runner per test. SetUp stores the account
// "before"/"stored", so each test can check whether a download replaced it.
class OnlineDataPageTest : public PageTest<OnlineDataPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // A server that failed to start would make every download fail for the wrong reason, so
        // the test stops here instead.
        ASSERT_TRUE(server.isRunning());
        setConfig(ConfigKeys::OnlineUN, QStringLiteral("before"));
        setConfig(ConfigKeys::OnlinePW, QStringLiteral("stored"));
    }
    // The extra CA file lets the page trust the certificate of the test's own server. The timeouts
    // (5 s to connect, 10 s for the transfer) bound how long a failing case can take.
    void openWith(const QString& base, const QString& ca)
    {
        HttpOptions http;
        http.extraCaFile = ca;
        http.connectTimeoutMs = 5000;
        http.transferTimeoutMs = 10000;
        openPage(jobs, base, http);
    }
    void openServed() { openWith(server.base(), server.certificate()); }
    // Fills both edits and then clicks, so the page reads whatever account was typed last.
    void download(const QString& user, const QString& password)
    {
        type(QStringLiteral("edOnlineUsername"), user);
        type(QStringLiteral("edOnlinePassword"), password);
        click(QStringLiteral("btnOnlineLogin"));
    }
    // Gives an empty string both for a missing item and for an empty cell, so comparing to
    // QString() cannot tell the two apart.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = page->grid()->item(row, column);
        return item ? item->text() : QString();
    }
    void selectRow(int row) { page->grid()->selectRow(row); }

    HttpsServer server;
    JobRunner jobs{dm};
};

TEST_F(OnlineDataPageTest, ADownloadShowsTheRecordsDecodedAndStoresTheAccount)
{
    // The served path carries the account in its file name, as
    // online/files/<user>_fuels_<password>.csv; the request check at the end shows the same form.
    server.serve(QStringLiteral("online/files/alice_fuels_s3cret.csv"), records);
    openServed();
    // Before any download the username edit shows the stored account.
    EXPECT_EQ(text(QStringLiteral("edOnlineUsername")), QStringLiteral("before"));
    download(QStringLiteral("alice"), QStringLiteral("s3cret"));
    // Three rows are the title row plus the two records. The thirteen columns are one more than
    // the twelve header fields.
    ASSERT_EQ(page->grid()->rowCount(), 3);
    EXPECT_EQ(page->grid()->columnCount(), 13);
    // Row 1 is the first record; its quoted note keeps its comma and arrives as this Unicode text.
    EXPECT_EQ(cell(1, OnlineRecords::Note), QStringLiteral("Caf\u00e9 \u20ac, north"));
    EXPECT_EQ(cell(2, OnlineRecords::Name), QStringLiteral("Car wash"));
    // The header line stays in the grid as row 0.
    EXPECT_EQ(cell(0, 0), QStringLiteral("id"));
    // Only a successful download stores the typed account.
    EXPECT_EQ(Config::instance().read(ConfigKeys::OnlineUN), QStringLiteral("alice"));
    EXPECT_EQ(Config::instance().read(ConfigKeys::OnlinePW), QStringLiteral("s3cret"));
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("GET /online/files/alice_fuels_s3cret.csv")});
}

// The name becomes the test's suffix. The arrange step may change the served files, the base
// address or the CA file before the page opens.
struct FailureCase {
    const char* name;
    std::function<void(HttpsServer&, QString& base, QString& ca)> arrange;
};

class OnlineDownloadFailure : public OnlineDataPageTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OnlineDownloadFailure, SaysItFailedShowsOnlyTheTitleRowAndKeepsTheAccount)
{
    QString base = server.base();
    QString ca = server.certificate();
    GetParam().arrange(server, base, ca);
    // Serving old/x in every case lets a good download fill the grid first wherever the address
    // still works.
    server.serve(QStringLiteral("online/files/old_fuels_x.csv"), records);
    openWith(base, ca);
    // Only notFound, webPage and longerThanAnyRecordsFile leave the base and CA unchanged. The
    // other cases start with just the title row.
    if (base == server.base() && ca == server.certificate()) {
        download(QStringLiteral("old"), QStringLiteral("x")); // a full grid first
        ASSERT_EQ(page->grid()->rowCount(), 3);
        // The good download stored old/x, so the account is put back to check that the failing one
        // leaves it alone.
        setConfig(ConfigKeys::OnlineUN, QStringLiteral("before"));
        setConfig(ConfigKeys::OnlinePW, QStringLiteral("stored"));
    }
    // The expectation is registered before the click because the warning appears while the
    // download runs.
    dialogs.expect(Kind::Warning, QStringLiteral("Download failed!"));
    download(QStringLiteral("alice"), QStringLiteral("s3cret"));
    // One row left means the failure cleared the earlier records and kept only the title row.
    EXPECT_EQ(page->grid()->rowCount(), 1);
    EXPECT_EQ(Config::instance().read(ConfigKeys::OnlineUN), QStringLiteral("before"));
    EXPECT_EQ(Config::instance().read(ConfigKeys::OnlinePW), QStringLiteral("stored"));
    EXPECT_EQ(dialogs.pending(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OnlineDownloadFailure,
    ::testing::Values(
        FailureCase{"notFound", [](HttpsServer&, QString&, QString&) {}},
        FailureCase{"webPage",
                    [](HttpsServer& s, QString&, QString&) {
                        // The account's path answers, but with a web page instead of records.
                        s.serve(QStringLiteral("online/files/alice_fuels_s3cret.csv"),
                                "<!DOCTYPE html><html><body>Wrong password</body></html>");
                    }},
        FailureCase{"nothingListens",
                    [](HttpsServer&, QString& base, QString&) {
                        base = QStringLiteral("https://127.0.0.1:%1/").arg(closedPort());
                    }},
        FailureCase{"plainHttp",
                    [](HttpsServer& s, QString& base, QString&) {
                        s.serve(QStringLiteral("online/files/alice_fuels_s3cret.csv"), records);
                        // The records are served and only the scheme is plain HTTP, so the scheme
                        // alone has to cause the refusal.
                        base = QStringLiteral("http://127.0.0.1:%1/").arg(s.port());
                    }},
        FailureCase{"foreignCertificate",
                    [](HttpsServer& s, QString&, QString& ca) {
                        s.serve(QStringLiteral("online/files/alice_fuels_s3cret.csv"), records);
                        // Static, so the directory and its files outlive this lambda until the
                        // page opens and downloads. A local one would delete them on return.
                        static QTemporaryDir other;
                        ca = other.filePath(QStringLiteral("other.pem"));
                        // A new certificate that has nothing to do with the server's, so the given
                        // CA file cannot vouch for the server.
                        HttpsServer::makeCertificate(ca, other.filePath(QStringLiteral("other.key")));
                    }},
        // A records file with a note past the largest answer taken: broken off, not read whole.
        FailureCase{"longerThanAnyRecordsFile",
                    [](HttpsServer& s, QString&, QString&) {
                        // The body is the records plus largestBody bytes of 'x', so it exceeds the
                        // default limit by at least the size of the records.
                        s.serve(QStringLiteral("online/files/alice_fuels_s3cret.csv"),
                                records + QByteArray(HttpOptions{}.largestBody, 'x') + "\r\n");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A build without the service's address: the message says so, nothing is asked of any server,
// nothing is logged and the account stays as it was.
TEST_F(OnlineDataPageTest, WithoutAServiceAddressTheMessageSaysWhy)
{
    openWith(QString(), server.certificate());
    // The log's size before the click. An unchanged size afterwards shows nothing was appended.
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    dialogs.expect(Kind::Warning,
                   QStringLiteral("this program was built without the address of the online service"));
    download(QStringLiteral("alice"), QStringLiteral("s3cret"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(page->grid()->rowCount(), 1);
    // With no address the page must not send any request at all.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    EXPECT_EQ(Config::instance().read(ConfigKeys::OnlineUN), QStringLiteral("before"));
}

// The service's login and registration pages are offered as links only where the build names
// the service's address.
TEST_F(OnlineDataPageTest, TheServicesPagesAreLinksOnlyWithAServiceAddress)
{
    // Reopens the page first without an address and then with the server's.
    for (const QString& base : {QString(), server.base()}) {
        SCOPED_TRACE(base.toStdString());
        openWith(base, server.certificate());
        for (const char* name : {"lbOnlineLogin", "lbOnlineRegister"}) {
            const auto* link = page->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(link, nullptr) << name;
            // isVisibleTo is used so the check does not depend on whether the page itself is on
            // screen.
            EXPECT_EQ(link->isVisibleTo(page.get()), !base.isEmpty()) << name;
        }
    }
}

// A service that takes the request and never answers: the window goes on (its timers run)
// while the download waits, and Cancel in the progress window stops it at once. Nothing is
// said, logged, shown or stored.
TEST_F(OnlineDataPageTest, AServiceThatHangsKeepsTheWindowGoingAndCancelStopsTheDownload)
{
    // Under the "stall/" prefix the server takes the request and never answers. The request check
    // below shows the prefix ahead of the usual path.
    openWith(server.base() + QStringLiteral("stall/"), server.certificate());
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    // The test expects exactly one press by the time the download returns.
    ProgressCancel cancel;
    int ticksWhileWaiting = 0;
    QTimer tick;
    // Ticks count only before the press, so a positive count proves the event loop ran while the
    // download waited.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (cancel.pressed() == 0)
            ++ticksWhileWaiting;
    });
    tick.start(10);
    download(QStringLiteral("alice"), QStringLiteral("s3cret"));

    EXPECT_EQ(cancel.pressed(), 1);
    EXPECT_GT(ticksWhileWaiting, 0);
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("GET /stall/online/files/alice_fuels_s3cret.csv")});
    EXPECT_EQ(page->grid()->rowCount(), 1);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    EXPECT_EQ(Config::instance().read(ConfigKeys::OnlineUN), QStringLiteral("before"));
}

TEST_F(OnlineDataPageTest, TheAccountIsPercentEncodedAndNeverLogged)
{
    // Slash, hash, percent, question mark and space would each change the URL's meaning if they
    // were sent raw.
    const QString password = QStringLiteral("a/b#c%d?e f");
    server.serve(QStringLiteral("online/files/bob_fuels_") + password + QStringLiteral(".csv"), records);
    openServed();
    download(QStringLiteral("bob"), password);
    EXPECT_EQ(page->grid()->rowCount(), 3);
    // Each special character is encoded: / as %2F, # as %23, % as %25, ? as %3F and space as %20.
    EXPECT_EQ(server.requests().value(0), QStringLiteral("GET /online/files/bob_fuels_a%2Fb%23c%25d%3Fe%20f.csv"));

    QTemporaryDir logDir;
    const QString saved = ErrorLog::fileName();
    // Sending the log to a fresh file means only this failure's lines are read.
    ErrorLog::setFileName(logDir.filePath(QStringLiteral("error.log")));
    dialogs.expect(Kind::Warning, QStringLiteral("Download failed!"));
    download(QStringLiteral("zebulon"), password);
    // The log name is restored before any ASSERT that could end the test early.
    ErrorLog::setFileName(saved);
    QFile log(logDir.filePath(QStringLiteral("error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("btnOnlineLoginClick"))) << logged.toStdString();
    // Neither the user, nor the raw or encoded password, nor the service path may appear in the
    // log.
    for (const char* secret : {"zebulon", "a/b#c", "a%2Fb", "online/files"})
        EXPECT_FALSE(logged.contains(QLatin1String(secret))) << secret << ": " << logged.toStdString();
}

TEST_F(OnlineDataPageTest, CheckMarksWhatHasBeenTakenOverAndTheRowClickPicksTheButton)
{
    server.serve(QStringLiteral("online/files/alice_fuels_s3cret.csv"), records);
    openServed();
    download(QStringLiteral("alice"), QStringLiteral("s3cret"));
    click(QStringLiteral("btnOnlineCheck"));
    // Nothing has been taken over yet, so both records show 0 and the title row stays empty.
    EXPECT_EQ(cell(1, OnlineRecords::Checked), QStringLiteral("0"));
    EXPECT_EQ(cell(2, OnlineRecords::Checked), QStringLiteral("0"));
    EXPECT_EQ(cell(0, OnlineRecords::Checked), QString());
    // An expense that carries the fill-up's number is no fill-up.
    conn().exec(QStringLiteral("INSERT INTO EXPENSE (NAME, MID, SID) VALUES ('x', 37, 101)"));
    conn().exec(QStringLiteral("INSERT INTO FUEL (ODOMETER, MID, SID) VALUES (1, 37, 101)"));
    click(QStringLiteral("btnOnlineCheck"));
    // Row 1 (id 101, fuel) is marked because FUEL now has SID 101. Row 2 (id 102, expense) is not,
    // because no EXPENSE row has SID 102.
    EXPECT_EQ(cell(1, OnlineRecords::Checked), QStringLiteral("1"));
    EXPECT_EQ(cell(2, OnlineRecords::Checked), QStringLiteral("0"));

    // With no row selected, the fuel button is off.
    EXPECT_FALSE(enabled(QStringLiteral("btnOnlineFuel")));
    selectRow(1);
    EXPECT_TRUE(enabled(QStringLiteral("btnOnlineFuel")));
    EXPECT_FALSE(enabled(QStringLiteral("btnOnlineExpense")));
    EXPECT_FALSE(enabled(QStringLiteral("btnOnlineMaintenance")));
    selectRow(2);
    EXPECT_FALSE(enabled(QStringLiteral("btnOnlineFuel")));
    EXPECT_TRUE(enabled(QStringLiteral("btnOnlineExpense")));
    // The title row changes nothing.
    selectRow(0);
    // Selecting the title row leaves the buttons as the expense row set them.
    EXPECT_TRUE(enabled(QStringLiteral("btnOnlineExpense")));
    // A taken-over fill-up is not taken over again.
    selectRow(1);
    // Row 1 was marked 1 by Check, so taking it over is refused.
    dialogs.expect(Kind::Warning, QStringLiteral("This record has already been added!"));
    click(QStringLiteral("btnOnlineFuel"));
}

TEST_F(OnlineDataPageTest, ARecordNumberThatIsNoWholeNumberIsRefused)
{
    // The first record's id is not a whole number. The second's kind is "Fuel" with a capital
    // letter.
    server.serve(QStringLiteral("online/files/alice_fuels_s3cret.csv"),
                 "id,user,date,fueltype,odometer,vehicle,quantity,cost,full,note,kind,name\r\n"
                 "1 OR 1=1,alice,2024-05-06 10:20:30,Diesel,1,CAR-1,1,1,1,,fuel,\r\n"
                 "5,alice,2024-05-06 10:20:30,Diesel,1,CAR-1,1,1,1,,Fuel,\r\n");
    // A FUEL row with SID 1 exists, so reading the id's leading digit, or pasting the id into the
    // query as it stands, would mark row 1. The expected 0 shows that neither happens.
    conn().exec(QStringLiteral("INSERT INTO FUEL (ODOMETER, MID, SID) VALUES (1, 37, 1)"));
    openServed();
    download(QStringLiteral("alice"), QStringLiteral("s3cret"));
    click(QStringLiteral("btnOnlineCheck"));
    EXPECT_EQ(cell(1, OnlineRecords::Checked), QStringLiteral("0"));
    // The kind is matched with its exact case, so "Fuel" gets no mark.
    EXPECT_EQ(cell(2, OnlineRecords::Checked), QString()); // "Fuel" is no kind
    selectRow(1);
    dialogs.expect(Kind::Warning, QStringLiteral("no whole number"));
    click(QStringLiteral("btnOnlineFuel"));
    EXPECT_EQ(dialogs.pending(), 0u);
}

} // namespace
