// The main window offscreen, in a temporary program folder with a copy of the default database
// and scripted dialogs: start-up, login and logout, rights, the LOG rows, the data-version dot,
// navigation and the closing paths.
#include "app/MainWindow.h"
#include "data/PasswordHash.h"
#include "app/StatusDot.h"
#include "data/Config.h"
#include "data/Connection.h"
#include "data/IniFile.h"
#include "data/TextEncoder.h"
#include "pages/record/ModulePage.h"
#include "shell/Rights.h"
#include "shell/Session.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

using Kind = Dialogs::Kind;

// A module page as the navigation sees it: a Main button that lets the page be left unless
// told to keep it (as a page with unsaved changes whose user answers No), and a New button.
class FakePage : public QWidget, public ModulePage {
public:
    FakePage(const QString& homeButton, const QString& newButton, int rows = 0) : m_rows(rows)
    {
        auto* layout = new QVBoxLayout(this);
        auto* home = new QPushButton(QStringLiteral("Main"));
        home->setObjectName(homeButton);
        connect(home, &QPushButton::clicked, this, [this] {
            ++homeClicks;
            if (!keepPage)
                Session::instance().moduleOpener()->showMainPage();
        });
        layout->addWidget(home);
        if (!newButton.isEmpty()) {
            auto* add = new QPushButton(QStringLiteral("New"));
            add->setObjectName(newButton);
            connect(add, &QPushButton::clicked, this, [this] { ++newClicks; });
            layout->addWidget(add);
        }
    }

    void filterByVehicle(const QString& vehicle) override { filteredBy = vehicle; }
    int rowCount() const override { return m_rows; }

    bool keepPage = false;
    int homeClicks = 0;
    int newClicks = 0;
    QString filteredBy;

private:
    int m_rows;
};

class MainWindowTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    ShellOptions options;
    std::unique_ptr<MainWindow> window;
    int restarts = 0;
    int quits = 0;

    MainWindowTest()
    {
        QDir(folder.path()).mkpath(QStringLiteral("database"));
        QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), dbPath());
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        options.programFolder = folder.path();
        // The user's folders of a test: the configuration beside the database copy, as in a
        // portable installation, and nothing outside the temporary folder.
        options.userConfigFolder = folder.path();
        options.userDataFolder = folder.filePath(QStringLiteral("data"));
        options.startProgram = [this] { ++restarts; };
        options.quitProgram = [this] { ++quits; };
        options.screenSize = [] { return QSize(1920, 1080); };
        options.trayIcon = false;
    }

    ~MainWindowTest() override
    {
        window.reset();
        // Later tests read an in-memory configuration, not this folder's file.
        Config::install(std::make_unique<IniFile>());
    }

    QString dbPath() const { return QDir(folder.path()).filePath(QStringLiteral("database/Trovadex.db3")); }
    QString iniPath() const { return QDir(folder.path()).filePath(QStringLiteral("Trovadex.ini")); }

    // Writes to the copy before the window opens it.
    void sql(const QString& statement, const QVariantList& params = {})
    {
        Connection c(dbPath());
        c.exec(statement, params);
    }
    void setSwitch(const char* parameter, const char* value)
    {
        sql(QStringLiteral("UPDATE SETTINGS SET VALUE = ? WHERE PARAMETER = ?"),
            {QString::fromLatin1(value), QString::fromLatin1(parameter)});
    }
    void addUser(const QString& name, const QString& password, const QString& modules, bool admin = false)
    {
        sql(QStringLiteral("INSERT INTO USERS (USERNAME, PASSWORD, ADMINISTRATOR, ACCESSMODULE, ACCESSLEVEL) "
                           "VALUES (?, ?, ?, ?, '')"),
            {name, PasswordHash::make(password, 1000), admin ? 1 : 0, modules});
    }
    void addVehicle(const QString& idName)
    {
        sql(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES (?, ?, 1)"), {idName, idName});
    }

    void start()
    {
        window = std::make_unique<MainWindow>(options);
        window->FormShow();
    }

    template <class T = QWidget>
    T* find(const char* name) const
    {
        T* w = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QStringList enabledModuleButtons() const
    {
        QStringList enabled;
        for (const QString& name : Rights::moduleButtons()) {
            const auto* b = window->findChild<QAbstractButton*>(name);
            EXPECT_NE(b, nullptr) << name.toStdString();
            if (b && b->isEnabled())
                enabled.append(name);
        }
        return enabled;
    }
    void login(const QString& user, const QString& password)
    {
        find<QComboBox>("username")->setCurrentText(user);
        find<QLineEdit>("password")->setText(password);
        find<QAbstractButton>("btnLogin")->click();
    }
    void click(const char* name) { find<QAbstractButton>(name)->click(); }
    FakePage* registerFake(const char* key, const char* home, const char* newButton = "", int rows = 0)
    {
        auto* page = new FakePage(QLatin1String(home), QLatin1String(newButton), rows);
        window->registerPage(QLatin1String(key), page);
        return page;
    }
    QList<QVariantList> logRows() const
    {
        Connection c(dbPath());
        QSqlQuery q = c.exec(QStringLiteral("SELECT \"USER\", LOGINDATE, LOGOUTDATE FROM LOG ORDER BY ID"));
        QList<QVariantList> rows;
        while (q.next())
            rows.append({q.value(0), q.value(1), q.value(2)});
        return rows;
    }
};

TEST_F(MainWindowTest, AWrongPasswordIsRefusedAndTheFieldCleared)
{
    start();
    EXPECT_EQ(find<QLabel>("StatusPanel2")->text(), QDir::toNativeSeparators(dbPath()));
    dialogs.expect(Kind::Error, QStringLiteral("Login failed!"));
    login(QStringLiteral("admin"), QStringLiteral("wrong"));

    EXPECT_TRUE(find<QLineEdit>("password")->text().isEmpty());
    EXPECT_FALSE(find("pnlLogin")->isHidden());
    EXPECT_TRUE(find("workarea")->isHidden());
    EXPECT_FALSE(Session::instance().loggedIn());
    EXPECT_TRUE(find<QLabel>("StatusPanel0")->text().isEmpty());
}

TEST_F(MainWindowTest, AUserWithModules2And31GetsExactlyThoseButtons)
{
    addUser(QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral(",2,31,"));
    start();
    login(QStringLiteral("anna"), QStringLiteral("pw"));

    EXPECT_EQ(enabledModuleButtons(), QStringList({"mbtn2", "leftsettings", "mbtn31", "leftfuel"}));
    EXPECT_EQ(find<QLabel>("StatusPanel0")->text(), QStringLiteral("anna"));
    EXPECT_EQ(Session::instance().currentUser(), QStringLiteral("anna"));
    EXPECT_TRUE(find<QLineEdit>("password")->text().isEmpty());
    EXPECT_FALSE(find<QAbstractButton>("btnLogin")->isEnabled());
    EXPECT_TRUE(find<QAbstractButton>("btnLogout")->isEnabled());
    EXPECT_FALSE(find("workarea")->isHidden());
    EXPECT_TRUE(find("loginholder")->isHidden());
    EXPECT_EQ(window->currentPage(), 0);
}

TEST_F(MainWindowTest, UserLogWritesARowForEveryLoginAndItsLogoutTime)
{
    setSwitch("USERLOG", "1");
    addUser(QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral(",2,"));
    start();

    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_EQ(logRows()[0][0].toString(), QStringLiteral("admin"));
    EXPECT_TRUE(logRows()[0][2].isNull());

    click("btnLogout");
    EXPECT_FALSE(find("pnlLogin")->isHidden());
    EXPECT_FALSE(logRows()[0][2].isNull());
    EXPECT_FALSE(Session::instance().loggedIn());

    // A second login in the same run gets its own row, closed when the window closes.
    login(QStringLiteral("anna"), QStringLiteral("pw"));
    ASSERT_EQ(logRows().size(), 2);
    EXPECT_EQ(logRows()[1][0].toString(), QStringLiteral("anna"));
    EXPECT_TRUE(logRows()[1][2].isNull());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(logRows()[1][2].isNull());
    EXPECT_FALSE(window->dataModule().isConnected());
}

TEST_F(MainWindowTest, AutostartWorksAsAutoAdminWithEveryButton)
{
    setSwitch("AUTOSTART", "1");
    setSwitch("USERLOG", "1");
    start();

    EXPECT_EQ(find<QLabel>("StatusPanel0")->text(), QStringLiteral("auto-admin"));
    EXPECT_EQ(enabledModuleButtons(), Rights::moduleButtons());
    EXPECT_FALSE(find<QAbstractButton>("btnLogin")->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>("btnLogout")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>("password")->isEnabled());
    EXPECT_TRUE(find("loginholder")->isHidden());
    EXPECT_FALSE(find("workarea")->isHidden());
    EXPECT_TRUE(Session::instance().isAdmin());
    EXPECT_TRUE(Session::instance().allows(Rights::Operation::Delete));
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_EQ(logRows()[0][0].toString(), QStringLiteral("auto-admin"));

    click("btnExit");
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(logRows()[0][2].isNull());
}

TEST_F(MainWindowTest, AMissingDatabaseFileAsksForAnotherAndStoresItEncoded)
{
    const QString moved = QDir(folder.path()).filePath(QStringLiteral("elsewhere.db3"));
    ASSERT_TRUE(QFile::rename(dbPath(), moved));
    {
        IniFile ini(iniPath());
        ini.writeString(QStringLiteral("Settings"), QStringLiteral("DatabaseName"),
                        EncodeText(QDir(folder.path()).filePath(QStringLiteral("gone.db3"))));
    }
    dialogs.expect(Kind::Error, QStringLiteral("Database can not be found!"))
        .expectFile(Kind::OpenFile, moved)
        .expect(Kind::Information, QStringLiteral("Database path has been saved!"));
    start();

    EXPECT_TRUE(window->dataModule().isConnected());
    const QString stored = IniFile(iniPath()).readString(QStringLiteral("Settings"), QStringLiteral("DatabaseName"), {});
    EXPECT_FALSE(stored.contains(QStringLiteral("elsewhere")));
    EXPECT_EQ(DecodeText(stored), moved);
    EXPECT_EQ(find<QLabel>("StatusPanel2")->text(), QDir::toNativeSeparators(moved));
}

TEST_F(MainWindowTest, AFileWithoutDbVersionIsRefusedAndNeverUpgraded)
{
    sql(QStringLiteral("DELETE FROM SETTINGS WHERE PARAMETER = 'DBVERSION'"));
    // The last message tells again why the file was refused.
    dialogs.expect(Kind::Error, QStringLiteral("no DBVERSION"))
        .expectFile(Kind::OpenFile, QString())
        .expect(Kind::Error, QStringLiteral("no DBVERSION"));
    start();

    EXPECT_FALSE(window->dataModule().isConnected());
    EXPECT_EQ(restarts, 0);
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[2].text, dialogs.shown()[0].text);
    Connection c(dbPath());
    EXPECT_FALSE(c.scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'DBVERSION'")).isValid());
}

TEST_F(MainWindowTest, TheDotTurnsRedWhenAnotherConnectionWritesAndGreenAfterRefreshAll)
{
    start();
    window->Timer1Timer();
    EXPECT_EQ(window->statusDot()->state(), StatusDot::State::Unchanged);

    {
        Connection other(dbPath());
        other.exec(QStringLiteral("INSERT INTO LOG (\"USER\") VALUES ('someone else')"));
    }
    window->Timer1Timer();
    EXPECT_EQ(window->statusDot()->state(), StatusDot::State::ChangedElsewhere);

    window->dataModule().RefreshAll();
    window->Timer1Timer();
    EXPECT_EQ(window->statusDot()->state(), StatusDot::State::Unchanged);
}

TEST_F(MainWindowTest, OnlyModulesWithAPageShowTheirButton)
{
    start();
    EXPECT_TRUE(find("mbtn31")->isHidden());
    EXPECT_FALSE(find("mbtn5")->isHidden());
    registerFake("fuel", "btnHome2");
    EXPECT_FALSE(find("mbtn31")->isHidden());
    // The Fleet button stays hidden while its Modules key is off, page or not.
    registerFake("fleet", "btnHome46");
    EXPECT_TRUE(find("btnFleet")->isHidden());
}

TEST_F(MainWindowTest, AVehicleBoundModuleWithoutACurrentVehicleIsRefused)
{
    start();
    FakePage* fuel = registerFake("fuel", "btnHome2", "btnNewFuel");
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    ASSERT_TRUE(Session::instance().currentVehicle().isEmpty());

    dialogs.expect(Kind::Warning, QStringLiteral("Please select a vehicle!"));
    click("mbtn31");
    EXPECT_EQ(window->currentPage(), 0);
    EXPECT_TRUE(window->CurrentModule().isEmpty());
    EXPECT_EQ(fuel->newClicks, 0);
    EXPECT_FALSE(find("workarea")->isHidden());
}

TEST_F(MainWindowTest, AVehicleBoundModuleOpensFilteredAndStartsAFirstRecord)
{
    addVehicle(QStringLiteral("CAR-1"));
    addVehicle(QStringLiteral("CAR-2"));
    start();
    FakePage* fuel = registerFake("fuel", "btnHome2", "btnNewFuel", 0);
    FakePage* expense = registerFake("expense", "btnHome7", "btnNewExpense", 3);
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    EXPECT_EQ(Session::instance().currentVehicle(), QStringLiteral("CAR-1"));
    EXPECT_EQ(find<QLineEdit>("vehicle")->text(), QStringLiteral("CAR-1"));

    click("mbtn31");
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("fuel"));
    EXPECT_EQ(fuel->filteredBy, QStringLiteral("CAR-1"));
    EXPECT_EQ(fuel->newClicks, 1);
    EXPECT_EQ(find<QLabel>("lbactivemodule")->text(), QStringLiteral("Fuel"));

    // Leaving goes through the open page's Main button; a page with rows starts nothing new.
    click("leftexpense");
    EXPECT_EQ(fuel->homeClicks, 1);
    EXPECT_EQ(window->currentPage(), 10);
    EXPECT_EQ(expense->newClicks, 0);

    click("lefthome");
    EXPECT_EQ(window->currentPage(), 0);
    EXPECT_EQ(find<QLabel>("lbactivemodule")->text(), QStringLiteral("Main"));
}

TEST_F(MainWindowTest, APageThatRefusesToBeLeftKeepsTheProgramOnIt)
{
    addVehicle(QStringLiteral("CAR-1"));
    start();
    FakePage* fuel = registerFake("fuel", "btnHome2", "btnNewFuel", 5);
    registerFake("expense", "btnHome7", "btnNewExpense", 5);
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    click("mbtn31");
    ASSERT_EQ(window->currentPage(), 2);
    fuel->keepPage = true;

    click("mbtn32");
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("fuel"));
    EXPECT_FALSE(find("workarea")->isHidden());

    click("btnLogout");
    EXPECT_TRUE(Session::instance().loggedIn());
    EXPECT_TRUE(find("loginholder")->isHidden());

    click("btnExit");
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->dataModule().isConnected());

    fuel->keepPage = false;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->dataModule().isConnected());
}

TEST_F(MainWindowTest, ExitAsksWhenConfiguredAndStoresTheGeometry)
{
    {
        IniFile ini(iniPath());
        ini.writeBool(QStringLiteral("Settings"), QStringLiteral("ConfirmExit"), true);
    }
    start();
    window->setGeometry(40, 50, 900, 700);
    dialogs.expect(Kind::Question, QStringLiteral("Are you sure to quit?"), Dialogs::Answer::No);
    click("btnExit");
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(window->dataModule().isConnected());

    dialogs.expect(Kind::Question, QStringLiteral("Are you sure to quit?"), Dialogs::Answer::Yes);
    click("btnExit");
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window->dataModule().isConnected());
    const IniFile ini(iniPath());
    EXPECT_EQ(ini.readInteger(QStringLiteral("Settings"), QStringLiteral("Width"), 0), 900);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Settings"), QStringLiteral("Left"), 0), 40);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 0), 2);
}

TEST_F(MainWindowTest, ADatabaseOfAnOlderVersionIsUpgradedAndTheProgramRestarted)
{
    setSwitch("DBVERSION", "35");
    dialogs.expect(Kind::Information, QStringLiteral("Application will be restarted"));
    start();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(quits, 1);
    Connection c(dbPath());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'DBVERSION'")).toString(),
              QStringLiteral("36"));
}

TEST_F(MainWindowTest, AFirstStartWritesTheDefaultDatabasePathEncodedAndCountsTheStart)
{
    ASSERT_FALSE(QFile::exists(iniPath()));
    start();
    const IniFile ini(iniPath());
    const QString stored = ini.readString(QStringLiteral("Settings"), QStringLiteral("DatabaseName"), {});
    EXPECT_FALSE(stored.contains(QStringLiteral("Trovadex")));
    EXPECT_EQ(DecodeText(stored), dbPath());
    EXPECT_EQ(ini.readInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 0), 2);
    EXPECT_TRUE(window->startupDone());
    EXPECT_TRUE(Session::instance().startupDone());
}

TEST_F(MainWindowTest, TheDatabaseSwitchesApplyAtStart)
{
    setSwitch("HIDEDBPATH", "1");
    setSwitch("CLOSEDFROZEN", "1");
    start();
    EXPECT_TRUE(find<QLabel>("StatusPanel2")->text().isEmpty());
    EXPECT_TRUE(Session::instance().closedFrozen());
    EXPECT_EQ(find<QLabel>("dbverstatus")->text(), QStringLiteral("Database version: 36"));
}

TEST_F(MainWindowTest, TheAboutPageOpensAndItsMainButtonLeadsBack)
{
    start();
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    click("mbtn5");
    EXPECT_EQ(window->currentPage(), 8);
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("about"));
    EXPECT_EQ(find<QLabel>("dbver")->text(), QStringLiteral("Database version: 36"));

    click("btnHome5");
    EXPECT_EQ(window->currentPage(), 0);
    EXPECT_TRUE(window->LeaveAllowed());
    EXPECT_EQ(find<QLabel>("lbactivemodule")->text(), QStringLiteral("Main"));
}

TEST_F(MainWindowTest, TheToolbarIconsOpenOnlyModulesTheUserMayOpen)
{
    addUser(QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral(",2,"));
    start();
    registerFake("message", "btnHome30");
    login(QStringLiteral("anna"), QStringLiteral("pw"));
    click("mesimg");
    EXPECT_EQ(window->currentPage(), 0);

    click("btnLogout");
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    click("mesimg");
    EXPECT_EQ(window->currentPage(), 7);
}

TEST_F(MainWindowTest, NothingIsAllowedAfterLogout)
{
    start();
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    EXPECT_TRUE(Session::instance().allows(Rights::Operation::Save));
    click("btnLogout");
    EXPECT_FALSE(Session::instance().allows(Rights::Operation::Save));
    EXPECT_FALSE(find<QAbstractButton>("btnLogout")->isEnabled());
    EXPECT_TRUE(find<QAbstractButton>("btnLogin")->isEnabled());
    EXPECT_TRUE(find<QLabel>("StatusPanel0")->text().isEmpty());
}

struct StartCheckCase {
    int screenWidth;
    int screenHeight;
    bool backupReminder;
    int lastBackupDaysAgo; // -1: no LastBackup key
    const char* warning;     // expected warning text, "" for none
    const char* information; // expected information text, "" for none
};

class StartChecks : public MainWindowTest, public ::testing::WithParamInterface<StartCheckCase> {};

TEST_P(StartChecks, WarnAboutAnOverdueBackupAndASmallScreen)
{
    const StartCheckCase& c = GetParam();
    const QDate today(2024, 6, 15);
    options.now = [today] { return QDateTime(today, QTime(10, 0)); };
    options.screenSize = [c] { return QSize(c.screenWidth, c.screenHeight); };
    {
        IniFile ini(iniPath());
        ini.writeBool(QStringLiteral("Settings"), QStringLiteral("BackupReminder"), c.backupReminder);
        if (c.lastBackupDaysAgo >= 0)
            ini.writeString(QStringLiteral("Settings"), QStringLiteral("LastBackup"),
                            today.addDays(-c.lastBackupDaysAgo).toString(QStringLiteral("yyyy-MM-dd")));
    }
    if (*c.information)
        dialogs.expect(Kind::Information, QString::fromUtf8(c.information));
    if (*c.warning)
        dialogs.expect(Kind::Warning, QString::fromUtf8(c.warning));
    start();
    EXPECT_EQ(dialogs.shown().size(), std::size_t(*c.information ? 1 : 0) + (*c.warning ? 1 : 0));

    const IniFile ini(iniPath());
    if (c.backupReminder) {
        EXPECT_TRUE(ini.valueExists(QStringLiteral("Settings"), QStringLiteral("BackupDay")));
        EXPECT_TRUE(ini.valueExists(QStringLiteral("Settings"), QStringLiteral("LastBackup")));
    }
    if (c.backupReminder && c.lastBackupDaysAgo < 0) {
        EXPECT_EQ(ini.readString(QStringLiteral("Settings"), QStringLiteral("LastBackup"), {}),
                  QStringLiteral("2024-06-15"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartChecks,
    ::testing::Values(StartCheckCase{1280, 720, false, -1, "Display resolution is less than required!", ""},
                      StartCheckCase{1024, 768, false, -1, "Display resolution is less than required!", ""},
                      StartCheckCase{1280, 768, true, 31, "", "Database backup is necessary!"},
                      StartCheckCase{1920, 1080, true, 30, "", ""},
                      StartCheckCase{1920, 1080, true, -1, "", ""},
                      StartCheckCase{1920, 1080, false, 400, "", ""}));

} // namespace

// A page that renames or removes the current vehicle names the one that follows; the Main
// page's list, the toolbar edit and the session all go with it.
TEST_F(MainWindowTest, TheMainPageFollowsACurrentVehicleChangedByAPage)
{
    addVehicle(QStringLiteral("CAR-1"));
    addVehicle(QStringLiteral("CAR-2"));
    start();
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    ASSERT_EQ(find<QLineEdit>("vehicle")->text(), QStringLiteral("CAR-1"));

    Session::instance().setCurrentVehicle(QStringLiteral("CAR-2"));
    EXPECT_EQ(find<QLineEdit>("vehicle")->text(), QStringLiteral("CAR-2"));
    EXPECT_EQ(find<QTableView>("DBGrid8")->currentIndex().row(), 1);

    Session::instance().setCurrentVehicle(QString());
    EXPECT_EQ(find<QLineEdit>("vehicle")->text(), QString());
    EXPECT_EQ(Session::instance().currentVehicle(), QString());
}

TEST_F(MainWindowTest, TheMainPageButtonsAddAVehicleAndUpdateRemindersAfterAPick)
{
    start();
    registerFake("vehicle", "btnHome1", "btnNewVehicle", 1);
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    // No vehicle yet: nothing to update reminders for.
    EXPECT_FALSE(find<QAbstractButton>("btnUpdateReminder")->isEnabled());

    click("btnAddVehicle");
    EXPECT_EQ(window->currentPage(), 1);
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("vehicle"));
}

TEST_F(MainWindowTest, UpdateReminderIsEnabledByAVehiclePick)
{
    addVehicle(QStringLiteral("CAR-1"));
    start();
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    EXPECT_TRUE(find<QAbstractButton>("btnUpdateReminder")->isEnabled());
    click("btnUpdateReminder"); // with no Reminder page in this window it only must not fail
    EXPECT_EQ(window->currentPage(), 0);
}
