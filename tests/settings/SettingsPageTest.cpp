// The Settings page: the values written back when it is built, its fields and their
// after-effects, the odometer offset calculator, compaction, the test e-mail against a local
// sink, the own password and the choice of another database file.
#include "settings/SettingsPage.h"

#include "modules/accidents/AccidentPage.h"
#include "modules/accidents/BreakdownPage.h"
#include "modules/service/ServicePage.h"
#include "modules/tires/TirePage.h"
#include "modules/tires/TirePageDecl.h"
#include "modules/trips/TripPage.h"

#include "data/UserLogin.h"
#include "data/Config.h"
#include "data/JobHandle.h"
#include "data/JobRunner.h"
#include "data/TextEncoder.h"
#include "settings/BackupRun.h"
#include "shell/ErrorLog.h"
#include "support/PageTest.h"
#include "support/ShippedLanguage.h"
#include "support/DesktopRecorder.h"
#include "support/SmtpSink.h"
#include "support/TestFiles.h"
#include "settings/PasswordChangeCases.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class SettingsPageTest : public PageTest<SettingsPage> {
protected:
    void SetUp() override
    {
        PageTest<SettingsPage>::SetUp();
        // A configuration of the test's own: the page writes many keys when it is built.
        previous = Config::install(std::make_unique<IniFile>());
        QDir(folder.path()).mkpath(QStringLiteral("languages"));
        QFile list(folder.filePath(QStringLiteral("languages/language.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // Three language codes; the language case clicks item 1, which is "de".
        list.write("en\nde\nhu\n");
    }
    void TearDown() override
    {
        // A job still running is waited for up to 30 seconds before the page is destroyed; the
        // configuration is restored only after the page is torn down, so the page's last writes go
        // to the test's file.
        if (page && page->job()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return page->job() == nullptr; }, 30000));
        }
        PageTest<SettingsPage>::TearDown();
        Config::install(std::move(previous));
    }

    SettingsPage& open()
    {
        // prepare runs after the page is shown; the test bodies rely on the values it writes.
        showPage(std::make_unique<SettingsPage>(dm, jobs, folder.path()));
        page->prepare();
        return *page;
    }
    void waitForJob()
    {
        // Asserts that a job was started at all, then waits for it to end.
        ASSERT_NE(page->job(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->job() == nullptr; }, 30000));
    }
    Config& config() { return Config::instance(); }
    QString raw(const char* section, const char* key)
    {
        return config().file().readString(QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
    }
    QString logText() const { return TestFiles::readText(ErrorLog::fileName()); }
    void mailTo(quint16 port)
    {
        // Points the sender and receiver at fixed test addresses and the host at the local
        // machine, with TLS off, so the local sink or a closed port can take the mail.
        config().write(ConfigKeys::EmailSenderName, QStringLiteral("Fleet Office"));
        config().write(ConfigKeys::EmailSenderEmail, QStringLiteral("fleet@example.test"));
        config().write(ConfigKeys::EmailReceiverEmail, QStringLiteral("boss@example.test"));
        config().write(ConfigKeys::EmailHost, QStringLiteral("127.0.0.1"));
        config().write(ConfigKeys::EmailPort, QString::number(port));
        config().write(ConfigKeys::EmailTLS, false);
        // Short timeouts, so a failing send ends within waitForJob's wait.
        page->setMailTimeouts(2000, 2000);
    }

    JobRunner jobs{dm};
    QTemporaryDir folder;
    std::unique_ptr<IniFile> previous;
};

TEST_F(SettingsPageTest, BuildingThePageWritesTheValuesThatDifferFromTheControlsFirstState)
{
    // The stored HUF must win over the control's first state and be written back.
    config().write(ConfigKeys::CurrencyUnit, QStringLiteral("HUF"));
    open();

    EXPECT_EQ(text(QStringLiteral("currencyunit")), QStringLiteral("HUF"));
    // Written: a box that starts ticked, a text, a pick past its first item, the decimals with
    // the mask they give.
    EXPECT_EQ(raw("Settings", "ConfirmNoSave"), QStringLiteral("1"));
    EXPECT_EQ(raw("Settings", "DefaultCurrency"), QStringLiteral("EUR"));
    EXPECT_EQ(raw("Settings", "ToolbarStyle"), QStringLiteral("1"));
    EXPECT_EQ(raw("Settings", "DefaultDateFormat"), QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(raw("Modules", "SQL"), QStringLiteral("1"));
    EXPECT_EQ(raw("Settings", "DefaultDecimalValue"), QStringLiteral("2"));
    EXPECT_EQ(raw("Settings", "DefaultDecimal"), QStringLiteral("0.00"));
    EXPECT_EQ(raw("Settings", "CurrencyUnit"), QStringLiteral("HUF"));
    // Left out: what equals the control's first state.
    for (const auto& [section, key] : {std::pair{"Settings", "ConfirmExit"},
                                       {"Settings", "DefaultDateSeparatorFormat"},
                                       {"Email", "EmailHost"},
                                       {"Company", "CompanyName"}})
        EXPECT_EQ(raw(section, key), QStringLiteral("<none>")) << key;
    // Building the page shows no dialog.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(SettingsPageTest, EachControlWritesItsKeyAndItsAfterEffectFollowsAtOnce)
{
    open();
    const struct {
        const char* label;
        std::function<void()> act;
        std::function<void()> check;
    } cases[] = {
        {"decimals 3",
         [&] { type(QStringLiteral("defdecimal"), QStringLiteral("3")); },
         [&] {
             EXPECT_EQ(raw("Settings", "DefaultDecimalValue"), QStringLiteral("3"));
             EXPECT_EQ(config().read(ConfigKeys::DefaultDecimal), QStringLiteral("0.000"));
         }},
        {"decimals 7",
         [&] { type(QStringLiteral("defdecimal"), QStringLiteral("7")); },
         [&] {
             // Seven decimals are stored as typed, but the mask stays "0.000", the same as for
             // three.
             EXPECT_EQ(raw("Settings", "DefaultDecimalValue"), QStringLiteral("7"));
             EXPECT_EQ(config().read(ConfigKeys::DefaultDecimal), QStringLiteral("0.000"));
         }},
        {"own date format",
         [&] { widget<QCheckBox>(QStringLiteral("cbdefaultdateformat"))->setChecked(false); },
         [&] {
             EXPECT_FALSE(config().read(ConfigKeys::UseDefaultDateFormat));
             EXPECT_TRUE(enabled(QStringLiteral("cbdateformat")));
             EXPECT_TRUE(enabled(QStringLiteral("cbdateseparator")));
         }},
        {"date format",
         [&] { widget<QComboBox>(QStringLiteral("cbdateformat"))->setCurrentText(QStringLiteral("YYYY/MM/DD")); },
         [&] { EXPECT_EQ(config().read(ConfigKeys::DefaultDateFormat), QStringLiteral("YYYY/MM/DD")); }},
        {"system's date format",
         [&] { widget<QCheckBox>(QStringLiteral("cbdefaultdateformat"))->setChecked(true); },
         [&] {
             // Ticking the box again disables the format picker.
             EXPECT_TRUE(config().read(ConfigKeys::UseDefaultDateFormat));
             EXPECT_FALSE(enabled(QStringLiteral("cbdateformat")));
         }},
        {"trip cost panel",
         [&] { widget<QCheckBox>(QStringLiteral("cbTripSubModule"))->setChecked(false); },
         [&] { EXPECT_EQ(raw("Settings", "TripSubModule"), QStringLiteral("0")); }},
        {"module button",
         [&] { widget<QCheckBox>(QStringLiteral("cbModule8"))->setChecked(false); },
         [&] { EXPECT_FALSE(config().read(ConfigKeys::ModuleTire)); }},
        {"toolbar style by its plain name",
         [&] {
             auto* styles = widget<QComboBox>(QStringLiteral("toolbarstyle"));
             QStringList names;
             for (int i = 0; i < styles->count(); ++i)
                 names.append(styles->itemText(i));
             // The styles are offered by plain name, and the stored value is the index: "Dark" is
             // item 3.
             EXPECT_EQ(names, (QStringList{"Blue", "Silver", "Silver turquoise", "Dark", "Light"}));
             styles->setCurrentText(QStringLiteral("Dark"));
         },
         [&] { EXPECT_EQ(config().read(ConfigKeys::ToolbarStyle), 3); }},
        {"language",
         [&] {
             auto* list = widget<QListWidget>(QStringLiteral("langlst"));
             ASSERT_EQ(list->count(), 3);
             // The click lands on the centre of item 1 ("de"), as a mouse click would.
             const QRect item = list->visualItemRect(list->item(1));
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
         },
         [&] { EXPECT_EQ(config().read(ConfigKeys::Language), QStringLiteral("de")); }},
        {"fleet management only in the file",
         [] {},
         [&] { EXPECT_FALSE(enabled(QStringLiteral("cbFleetManagement"))); }},
    };
    for (const auto& c : cases) {
        c.act();
        c.check();
        // No case shows a dialog.
        EXPECT_TRUE(dialogs.shown().empty()) << c.label;
    }
}

// The five display switches steer the panels of the real pages: the key as the page is built,
// and the box at once while the page is open.
TEST_F(SettingsPageTest, TheDisplaySwitchesShowAndHideThePanelsOfTheirPages)
{
    const struct {
        const char* box;
        BoolKey key;
        std::function<std::unique_ptr<RecordPage>(DataModule&)> make;
        const char* panel;
        // Only the tire page has a tab that must be visible exactly when its panel is.
        const char* tabControl; // with a tab of the edit area that goes with the panel
        int tab;
    } cases[] = {
        {"cbTripSubModule", ConfigKeys::TripSubModule, [](DataModule& d) { return std::make_unique<TripPage>(d); },
         "costpage1", nullptr, 0},
        {"cbTireSubModule", ConfigKeys::TireSubModule, [](DataModule& d) { return std::make_unique<TirePage>(d); },
         "costpage", "PageControl10", TirePageDecl::AddCost},
        {"cbaccidentSubModule", ConfigKeys::AccidentSubModule,
         [](DataModule& d) { return std::make_unique<AccidentPage>(d); }, "pgaccidentcost", nullptr, 0},
        {"cbBreakdownSubModule", ConfigKeys::BreakdownSubModule,
         [](DataModule& d) { return std::make_unique<BreakdownPage>(d); }, "pgbreakdowncost", nullptr, 0},
        {"cbServiceSubModule", ConfigKeys::ServiceSubModule,
         [](DataModule& d) { return std::make_unique<ServicePage>(d); }, "PageControl7", nullptr, 0},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = widget<QCheckBox>(QString::fromLatin1(c.box));
        // Each switch starts ticked, so each panel is expected to be shown at first.
        ASSERT_TRUE(box->isChecked()) << "the switches are on by default";
        // A panel that is missing counts as a failure and as not shown; for the tire page, the
        // tab's visibility must match the panel's.
        const auto shown = [&](RecordPage& other) {
            auto* panel = other.findChild<QTabWidget*>(QString::fromLatin1(c.panel));
            EXPECT_NE(panel, nullptr);
            const bool panelShown = panel && !panel->isHidden();
            if (!c.tabControl)
                return panelShown;
            auto* tabs = other.findChild<QTabWidget*>(QString::fromLatin1(c.tabControl));
            EXPECT_NE(tabs, nullptr);
            EXPECT_EQ(tabs && tabs->isTabVisible(c.tab), panelShown) << "the tab follows the panel";
            return panelShown;
        };

        // At once, on an open page.
        std::unique_ptr<RecordPage> other = c.make(dm);
        other->show();
        other->prepare();
        EXPECT_TRUE(shown(*other));
        box->setChecked(false);
        EXPECT_FALSE(config().read(c.key));
        EXPECT_FALSE(shown(*other));
        // As the page is built, from the stored key.
        std::unique_ptr<RecordPage> later = c.make(dm);
        later->show();
        later->prepare();
        EXPECT_FALSE(shown(*later));
        // Ticking the box again shows the panel on both the open page and the later one.
        box->setChecked(true);
        EXPECT_TRUE(shown(*other));
        EXPECT_TRUE(shown(*later));
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// The donation pane is not built, so its box is not offered; the key stays as the file has it.
TEST_F(SettingsPageTest, TheDonationBoxIsNotOffered)
{
    // The key is written before the page is built, so the test can prove that the page leaves it
    // alone.
    config().write(ConfigKeys::ModulePayPal, false);
    open();
    // cbModule15 is not built, while its neighbours 14 and 16 are.
    EXPECT_EQ(page->findChild<QCheckBox*>(QStringLiteral("cbModule15")), nullptr);
    EXPECT_NE(page->findChild<QCheckBox*>(QStringLiteral("cbModule14")), nullptr);
    EXPECT_NE(page->findChild<QCheckBox*>(QStringLiteral("cbModule16")), nullptr);
    EXPECT_EQ(raw("Modules", "PayPal"), QStringLiteral("0"));
}

// The guide buttons open the pictures the build drew beside the program, in the language the
// texts are in: the German ones are drawn in German, so they differ from the English ones.
TEST_F(SettingsPageTest, TheGuideButtonsOpenThePicturesBesideTheProgram)
{
    DesktopRecorder desktop;
    // The page is built over the real build folder, where the guide pictures lie under doc.
    showPage(std::make_unique<SettingsPage>(dm, jobs, QStringLiteral(TROVADEX_BIN_DIR)));
    page->prepare();
    const QDir bin(QStringLiteral(TROVADEX_BIN_DIR));
    const ShippedLanguage language(QStringLiteral("en"));
    const struct {
        const char* code;
        const char* button;
        const char* file;
        const char* english; // the English picture of a translated one
    } cases[] = {{"de", "btnOdoAccuracy", "doc/de/odometeraccuracy.png", "doc/odometeraccuracy.png"},
                 {"de", "btnFuelCalculation", "doc/de/fuelcalculation.png", "doc/fuelcalculation.png"},
                 {"en", "btnOdoAccuracy", "doc/odometeraccuracy.png", nullptr},
                 {"en", "btnFuelCalculation", "doc/fuelcalculation.png", nullptr}};
    for (const auto& c : cases) {
        language.apply(QString::fromLatin1(c.code));
        const QString path = bin.filePath(QString::fromLatin1(c.file));
        const QImage picture(path);
        EXPECT_FALSE(picture.isNull()) << c.file;
        // Each picture must exist and be at least 1000 pixels wide; a German picture must differ
        // from its English one, which shows it was drawn in German.
        EXPECT_GE(picture.width(), 1000) << c.file;
        if (c.english) {
            EXPECT_NE(picture, QImage(bin.filePath(QString::fromLatin1(c.english)))) << c.file;
        }
        // Cleared before each click, so exactly one URL must be opened per button.
        desktop.opened.clear();
        click(QString::fromLatin1(c.button));
        ASSERT_EQ(desktop.opened.size(), 1) << c.button;
        EXPECT_EQ(desktop.opened.first(), QUrl::fromLocalFile(path)) << c.button;
    }
    EXPECT_TRUE(dialogs.shown().empty()) << "no guide is missing";

    // Beside a program without them, the user is told.
    page.reset();
    showPage(std::make_unique<SettingsPage>(dm, jobs, folder.path()));
    desktop.opened.clear();
    dialogs.expect(Kind::Warning, "is not installed");
    click(QStringLiteral("btnOdoAccuracy"));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(dialogs.pending(), 0u);
}

// The file dialogs for a database file name its type in the language in force: another
// database chosen on this page, and the backup's target.
TEST_F(SettingsPageTest, TheDatabaseFileTypeIsNamedInTheLanguage)
{
    open();
    BackupRun backup(dm, jobs, folder.path());
    const ShippedLanguage language(QStringLiteral("en"));
    const struct {
        const char* code;
        bool backup;
        const char* filter;
    } cases[] = {{"de", false, "Datenbank (*.db3)"},
                 {"de", true, "Datenbank (*.db3)"},
                 {"en", false, "Database (*.db3)"},
                 {"en", true, "Database (*.db3)"}};
    for (const auto& c : cases) {
        // Each case switches the language, then checks the filter of the file dialog last shown,
        // either from btnSetDatabase or from the backup's target prompt.
        language.apply(QString::fromLatin1(c.code));
        if (c.backup) {
            dialogs.expect(Kind::Information, QString()).expectFile(Kind::SaveFile, QString());
            backup.start();
        } else {
            dialogs.expectFile(Kind::OpenFile, QString());
            click(QStringLiteral("btnSetDatabase"));
        }
        EXPECT_EQ(dialogs.pending(), 0u) << c.code;
        EXPECT_EQ(dialogs.lastFileFilter(), QString::fromLatin1(c.filter)) << c.code << (c.backup ? " backup" : "");
    }
}

TEST_F(SettingsPageTest, TheOffsetIsActualOverShownAndABadInputLeavesTheResult)
{
    open();
    // The offset is actual distance over shown distance: 1010 / 1000 = 1.01.
    type(QStringLiteral("aval"), QStringLiteral("1010"));
    type(QStringLiteral("tval"), QStringLiteral("1000"));
    click(QStringLiteral("btnCalcOffset"));
    EXPECT_EQ(text(QStringLiteral("res")), QStringLiteral("1.01"));
    // Said after the three values are written, and when the stored fill-up figures follow.
    dialogs.expect(Kind::Information, QStringLiteral("The odometer offset 1.01 has been saved"))
        .then([&] { EXPECT_EQ(raw("Settings", "O_Offset"), QStringLiteral("1.01")); });
    click(QStringLiteral("btnApplyOffset"));
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_FALSE(dialogs.shown().empty());
    // A further message follows, saying that the stored figures are recomputed the next time.
    EXPECT_TRUE(dialogs.shown().back().text.contains(QStringLiteral("recomputed with it the next time")));
    EXPECT_EQ(raw("Settings", "A_Offset"), QStringLiteral("1010"));
    EXPECT_EQ(raw("Settings", "T_Offset"), QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(config().read(ConfigKeys::O_Offset), 1.01);

    const struct {
        const char* actual;
        const char* shown;
        const char* refusal;
    } refused[] = {
        {"1010", "0", "Value can not be zero!"},
        {"1010", "x", "Distance shown on the trip odometer"},
        {"x", "1000", "Actually travelled distance"},
        {"", "1000", "Actually travelled distance"},
    };
    for (const auto& c : refused) {
        // Each refused pair shows its warning and leaves the result at 1.01: a zero or a
        // non-number shown value, or a non-number or empty actual value.
        type(QStringLiteral("aval"), QString::fromLatin1(c.actual));
        type(QStringLiteral("tval"), QString::fromLatin1(c.shown));
        dialogs.expect(Kind::Warning, QString::fromLatin1(c.refusal));
        click(QStringLiteral("btnCalcOffset"));
        EXPECT_EQ(text(QStringLiteral("res")), QStringLiteral("1.01")) << c.actual << " / " << c.shown;
        EXPECT_EQ(dialogs.pending(), 0u) << c.actual << " / " << c.shown;
    }
}

TEST_F(SettingsPageTest, VacuumGivesTheFreePagesBackAndABusyDatabaseIsTold)
{
    // 2000 notes of 2000 characters each, then deleted, leave well over 500 free pages.
    conn().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                               "INSERT INTO NOTE (NAME, NOTE) SELECT 'note ' || i, printf('%.2000c', 'x') FROM n"));
    conn().exec(QStringLiteral("DELETE FROM NOTE"));
    const qint64 pages = scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    ASSERT_GT(scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong(), 500);
    open();

    click(QStringLiteral("btnVacuum"));
    waitForJob();
    // After the compaction no free pages remain, and the file is more than 500 pages smaller than
    // before.
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong(), 0);
    EXPECT_LT(scalar(QStringLiteral("PRAGMA page_count")).toLongLong(), pages - 500);
    EXPECT_TRUE(dialogs.shown().empty()) << "no message after a compaction";

    // Under another connection's write transaction it fails, and the user is told.
    Connection other(db.path());
    // The open write transaction on a second connection holds the write lock, so the compaction
    // cannot run.
    Transaction hold(other);
    other.exec(QStringLiteral("UPDATE VEHICLE SET MAKER = MAKER"));
    // A busy database is a situation of shared use: the plain message, as for every writer.
    dialogs.expect(Kind::Warning, QStringLiteral("The database is busy"));
    click(QStringLiteral("btnVacuum"));
    waitForJob();
    EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(SettingsPageTest, TheTestEmailReachesTheSinkAndOnlyThenSaysDone)
{
    SmtpSink sink;
    open();
    mailTo(sink.port());
    dialogs.expect(Kind::Information, QStringLiteral("Done!"));
    click(QStringLiteral("btnTestEmail"));
    // The Done message is scripted ahead, so it must come after the job, once the sink has the
    // mail.
    waitForJob();

    ASSERT_EQ(sink.messages().size(), 1);
    const ParsedMail sent = parseMail(sink.messages().first());
    ASSERT_TRUE(sent.ok);
    EXPECT_EQ(sent.fromName, QStringLiteral("Fleet Office"));
    EXPECT_EQ(sent.fromAddress, QStringLiteral("fleet@example.test"));
    EXPECT_EQ(sent.to, QStringLiteral("boss@example.test"));
    // The subject carries the fixed prefix followed by something more.
    EXPECT_TRUE(sent.subject.startsWith(QStringLiteral("Trovadex - Test Email - "))) << sent.subject.toStdString();
    EXPECT_GT(sent.subject.size(), QStringLiteral("Trovadex - Test Email - ").size());
    // Carriage returns are stripped and the body trimmed before it is compared.
    EXPECT_EQ(QString(sent.body).remove(QLatin1Char('\r')).trimmed(),
              QStringLiteral("This is an automatic email sent by Trovadex"));
}

TEST_F(SettingsPageTest, ATestEmailThatFailsIsToldAndLoggedWithoutItsPasswordAndNoDone)
{
    const QString password = QStringLiteral("Pa55-word-9");
    open();
    // A closed port refuses the connection, so the send fails.
    const quint16 port = closedPort();
    mailTo(port);
    type(QStringLiteral("esmtpusername"), QStringLiteral("mailer"));
    type(QStringLiteral("esmtppassword"), password);
    // The file holds the password encoded, not as typed; decoding it gives the typed password
    // back.
    EXPECT_NE(raw("Email", "EmailSMTPPassword"), password);
    EXPECT_EQ(DecodeText(raw("Email", "EmailSMTPPassword")), password);
    const QString before = logText();

    // Told in plain words with the server and the reason; noted in the log, no error dialog.
    dialogs.expect(Kind::Warning, QStringLiteral("The test e-mail has not been sent!"));
    click(QStringLiteral("btnTestEmail"));
    waitForJob();

    // Only the part of the log added by this send is searched for the handler's name; the password
    // must appear nowhere in the whole log.
    const QString added = logText().mid(before.size());
    EXPECT_TRUE(added.contains(QStringLiteral("btnTestEmailClick"))) << added.toStdString();
    EXPECT_FALSE(logText().contains(password));
    ASSERT_FALSE(dialogs.shown().empty());
    // The last dialog names the server as host:port; no dialog shows the password or "Done!".
    EXPECT_TRUE(dialogs.shown().back().text.contains(QStringLiteral("127.0.0.1:%1").arg(port)));
    for (const ScriptedDialogs::Shown& shown : dialogs.shown()) {
        EXPECT_FALSE(shown.text.contains(password));
        EXPECT_FALSE(shown.text.contains(QStringLiteral("Done!")));
    }
}

TEST_F(SettingsPageTest, TheLoggedInUserChangesHisOwnPasswordOnlyWhenTypedTheSameTwice)
{
    const qint64 erin = Builders::addUser(conn(), {.name = QStringLiteral("erin"), .password = QStringLiteral("old-pw")});
    Session::instance().setCurrentUser(QStringLiteral("erin"));
    open();
    const auto hash = [&] { return scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE ID = ?"), {erin}).toString(); };
    const QString before = hash();

    const auto logsIn = [&](const char* password) {
        return UserLogin::checkLogin(conn(), QStringLiteral("erin"), QLatin1String(password)).has_value();
    };
    // No row is selected: the button changes the logged-in user's own password. After each
    // refusal, the hash and the old login are unchanged.
    for (const PasswordChangeCase& c : passwordChangeCases) {
        expectPasswordChange(dialogs, c);
        click(QStringLiteral("btnChangeUserPassword"));
        EXPECT_EQ(dialogs.pending(), 0u) << c.label;
        if (c.refusal) {
            EXPECT_EQ(hash(), before) << c.label;
            EXPECT_TRUE(logsIn("old-pw")) << c.label;
        }
    }
    EXPECT_TRUE(logsIn("Wheel-Nut-7"));
    EXPECT_FALSE(logsIn("old-pw"));
    EXPECT_FALSE(logText().contains(QStringLiteral("Wheel-Nut-7")));

    // The automatic start's user has no password to change: nothing is asked.
    Session::instance().setCurrentUser(QStringLiteral("auto-admin"));
    // No dialog is scripted for this click, so nothing is asked, and the empty PASSWORD stays
    // empty.
    click(QStringLiteral("btnChangeUserPassword"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT PASSWORD FROM USERS WHERE USERNAME = 'auto-admin'")).toString().isEmpty());
}

TEST_F(SettingsPageTest, AnotherDatabaseFileIsStoredAndTheProgramStartsAgain)
{
    const QString other = folder.filePath(QStringLiteral("other.db3"));
    // The current database path is stored first, so the field shows it in native form.
    config().write(ConfigKeys::DatabaseName, db.path());
    open();
    EXPECT_EQ(text(QStringLiteral("edtDatabase")), QDir::toNativeSeparators(db.path()));
    QSignalSpy restarts(page.get(), &SettingsPage::restartRequested);
    // The open-file dialog picks the other file, and the restart message follows; exactly one
    // restart is requested.
    dialogs.expectFile(Kind::OpenFile, other)
        .expect(Kind::Information, QStringLiteral("Application needs to be restarted!"));
    click(QStringLiteral("btnSetDatabase"));
    EXPECT_EQ(restarts.count(), 1);
    EXPECT_EQ(config().read(ConfigKeys::DatabaseName), other);
    EXPECT_NE(raw("Settings", "DatabaseName"), other) << "stored encoded";
    EXPECT_EQ(text(QStringLiteral("edtDatabase")), QDir::toNativeSeparators(other));

    // A hidden database keeps its path to itself and cannot be changed here.
    conn().exec(QStringLiteral("UPDATE SETTINGS SET VALUE = '1' WHERE PARAMETER = 'HIDEDBPATH'"));
    // prepare reads the database setting again, so the hidden path clears the field and disables
    // both controls.
    page->prepare();
    EXPECT_TRUE(text(QStringLiteral("edtDatabase")).isEmpty());
    EXPECT_FALSE(enabled(QStringLiteral("edtDatabase")));
    EXPECT_FALSE(enabled(QStringLiteral("btnSetDatabase")));
}

} // namespace
