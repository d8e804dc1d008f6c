// The main window offscreen, in a temporary program folder with a copy of the default database
// and scripted dialogs: start-up, login and logout, rights, the LOG rows, the data-version dot,
// navigation and the closing paths.
#include "app/MainPage.h"
#include "app/MainWindow.h"
#include "app/ModulePages.h"
#include "app/NavigationTable.h"
#include "app/AppIcons.h"
#include "app/Ribbon.h"
#include "app/RibbonLayout.h"
#include "app/RibbonButton.h"
#include "data/PasswordHash.h"
#include "app/StatusDot.h"
#include "data/Config.h"
#include "data/Connection.h"
#include "data/IniFile.h"
#include "data/TextEncoder.h"
#include "modules/dashboard/ReminderList.h"
#include "modules/dashboard/ReminderMail.h"
#include "modules/dashboard/ReminderPage.h"
#include "modules/message/MessagePage.h"
#include "pages/record/ModulePage.h"
#include "pages/record/RecordPage.h"
#include "pages/record/RecordGrid.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"
#include "shell/Language.h"
#include "shell/Rights.h"
#include "settings/BackupRun.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"
#include "support/Builders.h"
#include "support/CommitNotices.h"
#include "support/ScriptedDialogs.h"
#include "support/StatementCounter.h"
#include "support/TestWindow.h"
#include "support/SmtpSink.h"
#include "support/HttpsServer.h"
#include "data/DisplayFormats.h"
#include "exchange/OnlineDataPage.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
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

class MainWindowTest : public TestWindow, public ::testing::Test {
protected:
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
    void click(const char* name) { find<QAbstractButton>(name)->click(); }
    // A fake module page, built by the window when its module first opens; until then the
    // registered factory keeps it.
    FakePage* registerFake(const char* key, const char* home, const char* newButton = "", int rows = 0)
    {
        auto held = std::make_shared<std::unique_ptr<FakePage>>(
            std::make_unique<FakePage>(QLatin1String(home), QLatin1String(newButton), rows));
        FakePage* page = held->get();
        window->registerPage(QLatin1String(key), [held] { return std::move(*held); });
        return page;
    }
    // Logged in as admin with AutoFirstRecord off, each module that has a page opened in turn
    // as a user opens it (the Fleet page, whose function is off, refuses to open but is
    // built); seen() gets each page on screen. Returns how many pages were seen.
    int openEveryModule(const std::function<void(const ModuleEntry&, QWidget&)>& seen)
    {
        Config::instance().write(ConfigKeys::AutoFirstRecord, false);
        login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
        int pages = 0;
        for (const ModuleEntry& entry : NavigationTable::entries()) {
            if (!window->hasPage(entry.moduleKey))
                continue;
            if (entry.moduleKey == QLatin1String("fleet")) {
                dialogs.expect(Kind::Information, QStringLiteral("Fleet management function is disabled"));
                EXPECT_FALSE(window->openModule(entry.moduleKey));
            } else {
                EXPECT_TRUE(window->openModule(entry.moduleKey)) << entry.moduleKey.toStdString();
            }
            QWidget* page = window->modulePage(entry.moduleKey);
            EXPECT_NE(page, nullptr) << entry.moduleKey.toStdString();
            if (page) {
                ++pages;
                seen(entry, *page);
            }
            window->showMainPage();
        }
        return pages;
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

// The Main page's list was fitted to its titles while empty; vehicles that arrive later are shown
// whole.
TEST_F(MainWindowTest, TheVehicleListFitsVehiclesThatArriveLater)
{
    start();
    window->show();
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    auto* grid = find<QTableView>("DBGrid8");
    // The vehicle is saved while another page is shown, as from the Vehicle page.
    registerModulePages(*window);
    ASSERT_TRUE(window->openModule(QStringLiteral("settings")));
    sql(QStringLiteral("INSERT INTO VEHICLE (IDNAME, YEAR, MAKER, MODEL, PLATE, ACTIVE) "
                       "VALUES ('Delivery van 1', 2019, 'Mercedes-Benz', 'Sprinter 316 CDI', 'ABC-123', 1)"));
    window->dataModule().dataset(QStringLiteral("tblActiveVehicle")).refresh();
    window->showMainPage();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    const QHeaderView* header = grid->horizontalHeader();
    for (int visual = 0; visual + 1 < header->count() - header->hiddenSectionCount(); ++visual) {
        const int column = header->logicalIndex(visual);
        const QString value = grid->model()->index(0, column).data().toString();
        EXPECT_GT(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(value)) << value.toStdString();
    }
}

// A user the administrator creates can log in after the logout, without a restart; the
// reserved user of the automatic login is never offered.
TEST_F(MainWindowTest, ANewUserIsOfferedAtTheNextLogin)
{
    start();
    auto* names = find<QComboBox>("username");
    const auto offered = [names] {
        QStringList items;
        for (int i = 0; i < names->count(); ++i)
            items.append(names->itemText(i));
        return items;
    };
    EXPECT_EQ(offered(), QStringList{QStringLiteral("admin")});
    registerModulePages(*window);
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    ASSERT_TRUE(window->openModule(QStringLiteral("administration")));
    dialogs.expectInput(QStringLiteral("new username"), QStringLiteral("carl"))
        .expectMaskedInput(QStringLiteral("password of the new user"), QStringLiteral("pw-carl"))
        .expectMaskedInput(QStringLiteral("same password again"), QStringLiteral("pw-carl"))
        .expect(Kind::Information, QStringLiteral("User has been created!"));
    click("btnNewUser");
    click("btnLogout");
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("admin"), QStringLiteral("carl")}));
    EXPECT_EQ(names->currentText(), QStringLiteral("admin"));
    login(QStringLiteral("carl"), QStringLiteral("pw-carl"));
    EXPECT_EQ(Session::instance().currentUser(), QStringLiteral("carl"));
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
    Clock::setFixed(QDateTime(today, QTime(10, 0)));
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
                      StartCheckCase{1920, 1080, false, 400, "", ""}),
    [](const auto& info) {
        const StartCheckCase& c = info.param;
        const std::string reminder = c.backupReminder ? "_reminder" : "_noReminder";
        const std::string backup =
            c.lastBackupDaysAgo < 0 ? "_noBackup" : "_backup" + std::to_string(c.lastBackupDaysAgo) + "DaysAgo";
        return "screen" + std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight) + reminder + backup;
    });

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

TEST_F(MainWindowTest, TheDueItemIconAndTheCurrentVehicleFollowTheCommits)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    addVehicle(QStringLiteral("CAR-1"));
    addVehicle(QStringLiteral("CAR-2"));
    start(); // no Reminder page in this window: the icon needs none
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    CommitNotices::deliver();
    ASSERT_EQ(Session::instance().currentVehicle(), QStringLiteral("CAR-1"));
    EXPECT_TRUE(find("alarm")->isHidden());

    // One operation of some page: an overdue insurance and the current vehicle renamed.
    Connection& c = window->dataModule().connection();
    {
        Transaction save(c);
        Builders::addInsurance(c, {.vehicle = QStringLiteral("CAR-1"), .company = QStringLiteral("Late Cover"),
                                   .dueDate = Clock::today().addDays(-2)});
        c.exec(QStringLiteral("UPDATE VEHICLE SET IDNAME = 'CAR-9' WHERE IDNAME = 'CAR-1'"));
        save.commit();
    }
    CommitNotices::deliver();
    EXPECT_FALSE(find("alarm")->isHidden());
    EXPECT_EQ(Session::instance().currentVehicle(), QStringLiteral("CAR-9"));
    EXPECT_EQ(find<QLineEdit>("vehicle")->text(), QStringLiteral("CAR-9"));

    // The vehicle deactivated: the first active one follows; the insurance gone: no alarm.
    {
        Transaction save(c);
        c.exec(QStringLiteral("DELETE FROM INSURANCE"));
        c.exec(QStringLiteral("UPDATE VEHICLE SET ACTIVE = 0 WHERE IDNAME = 'CAR-9'"));
        save.commit();
    }
    CommitNotices::deliver();
    EXPECT_TRUE(find("alarm")->isHidden());
    EXPECT_EQ(Session::instance().currentVehicle(), QStringLiteral("CAR-2"));
    EXPECT_EQ(find<QLineEdit>("vehicle")->text(), QStringLiteral("CAR-2"));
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
    // No module pages in this window: the window's own due-item list is scanned again.
    QSignalSpy scanned(&window->reminderList(), &ReminderList::scanned);
    click("btnUpdateReminder");
    EXPECT_EQ(scanned.count(), 1);
    EXPECT_EQ(window->currentPage(), 0);
}

namespace {

// The error log's lines so far (the run's quiet environment points it at a temporary file).
QStringList errorLogLines()
{
    QFile file(ErrorLog::fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Another installation holds the write lock while a user logs in with user logging on: nothing
// of the login shows, the panel stays as it was, the user is told the database is busy, and
// nothing reaches the log. Once the lock is gone the same login goes through with one LOG row.
// The lock is held by a second connection of this process or by a separate sqlite3 process.
class WriteLock {
public:
    virtual ~WriteLock() = default;
    virtual void release() = 0;
};

class ConnectionLock : public WriteLock {
public:
    explicit ConnectionLock(const QString& path) : m_connection(path)
    {
        m_connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    void release() override { m_connection.exec(QStringLiteral("ROLLBACK")); }

private:
    Connection m_connection;
};

class ProcessLock : public WriteLock {
public:
    explicit ProcessLock(const QString& path)
    {
        m_process.start(QStringLiteral("sqlite3"), {path});
        EXPECT_TRUE(m_process.waitForStarted()) << "the sqlite3 shell is needed";
        m_process.write("BEGIN IMMEDIATE;\nSELECT 'held';\n");
        QByteArray out;
        while (!out.contains("held") && m_process.waitForReadyRead(5000))
            out += m_process.readAllStandardOutput();
        EXPECT_TRUE(out.contains("held")) << out.constData();
    }
    ~ProcessLock() override { release(); }
    void release() override
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("ROLLBACK;\n.quit\n");
        m_process.closeWriteChannel();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

class MainWindowLoginLockTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MainWindowLoginLockTest, ALoginUnderAnotherWritersLockChangesNothingAndSaysTheDatabaseIsBusy)
{
    setSwitch("USERLOG", "1");
    start();
    // The window's connection gives up on the other writer's lock at once instead of after
    // its busy time-out: the test is about what a login does then, not about the wait.
    window->dataModule().connection().exec(QStringLiteral("pragma busy_timeout = 0"));
    const QStringList logBefore = errorLogLines();
    std::unique_ptr<WriteLock> lock;
    if (GetParam())
        lock = std::make_unique<ProcessLock>(dbPath());
    else
        lock = std::make_unique<ConnectionLock>(dbPath());

    dialogs.expect(Kind::Warning, QStringLiteral("The database is busy"));
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));

    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_FALSE(Session::instance().loggedIn());
    EXPECT_TRUE(Session::instance().currentUser().isEmpty());
    EXPECT_TRUE(find<QLabel>("StatusPanel0")->text().isEmpty());
    EXPECT_TRUE(find("workarea")->isHidden());
    EXPECT_FALSE(find("loginholder")->isHidden());
    EXPECT_TRUE(find<QAbstractButton>("btnLogin")->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>("btnLogout")->isEnabled());
    EXPECT_TRUE(find<QLineEdit>("password")->isEnabled());
    EXPECT_EQ(find<QLineEdit>("password")->text(), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    EXPECT_EQ(window->logId(), 0);
    EXPECT_EQ(errorLogLines(), logBefore);

    lock->release();
    lock.reset();
    EXPECT_TRUE(logRows().isEmpty());
    click("btnLogin");
    EXPECT_TRUE(Session::instance().loggedIn());
    EXPECT_FALSE(find("workarea")->isHidden());
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_EQ(logRows()[0][0].toString(), QStringLiteral("admin"));
    EXPECT_GT(window->logId(), 0);
}

INSTANTIATE_TEST_SUITE_P(Holders, MainWindowLoginLockTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite3Process" : "SecondConnection"; });

// The module right is checked where every way into a module ends: a user without the module
// is refused whether he comes by the ribbon, the left panel, a Main page button or a page
// that opens another page; a user with it gets the page each way.
struct WayIn {
    const char* what;
    std::function<void(MainWindow&)> go;
};

class MainWindowRightsTest : public MainWindowTest, public ::testing::WithParamInterface<WayIn> {};

TEST_P(MainWindowRightsTest, AModuleOpensOnlyWithItsRight)
{
    addUser(QStringLiteral("settingsonly"), QStringLiteral("pw"), QStringLiteral(",2,"));
    addUser(QStringLiteral("driver"), QStringLiteral("pw"), QStringLiteral(",30,31,"));
    addVehicle(QStringLiteral("CAR-1"));
    start();
    registerFake("vehicle", "btnHome1", "", 1);
    registerFake("fuel", "btnHome2", "", 1);
    const WayIn& way = GetParam();

    login(QStringLiteral("settingsonly"), QStringLiteral("pw"));
    dialogs.expect(Kind::Warning, QStringLiteral("You have no right to open this module!"));
    way.go(*window);
    EXPECT_EQ(dialogs.pending(), 0u) << way.what;
    EXPECT_EQ(window->currentPage(), 0) << way.what;
    EXPECT_TRUE(window->CurrentModule().isEmpty()) << way.what;
    EXPECT_FALSE(find("workarea")->isHidden()) << way.what;

    click("btnLogout");
    login(QStringLiteral("driver"), QStringLiteral("pw"));
    const std::size_t shownBefore = dialogs.shown().size();
    way.go(*window);
    EXPECT_EQ(dialogs.shown().size(), shownBefore) << way.what;
    EXPECT_NE(window->currentPage(), 0) << way.what;
    EXPECT_FALSE(window->CurrentModule().isEmpty()) << way.what;
}

INSTANTIATE_TEST_SUITE_P(
    WaysIn, MainWindowRightsTest,
    ::testing::Values(
        // The ribbon's signal, as a button that the rights have not greyed out would send it.
        WayIn{"Ribbon", [](MainWindow& w) { w.buttonClick(QStringLiteral("mbtn31")); }},
        WayIn{"LeftPanel", [](MainWindow& w) { w.buttonClick(QStringLiteral("leftfuel")); }},
        WayIn{"AddVehicle",
              [](MainWindow& w) { w.findChild<QAbstractButton*>(QStringLiteral("btnAddVehicle"))->click(); }},
        WayIn{"PageOpensPage",
              [](MainWindow&) { Session::instance().moduleOpener()->openModule(QStringLiteral("vehicle")); }}),
    [](const auto& info) { return std::string(info.param.what); });

// A pick on the Main page's vehicle list runs its steps once, by mouse and at login.
TEST_F(MainWindowTest, AVehiclePickRunsItsStepsOnce)
{
    addVehicle(QStringLiteral("CAR-1"));
    addVehicle(QStringLiteral("CAR-2"));
    start();
    auto* mainPage = window->findChild<MainPage*>(QStringLiteral("tab0"));
    ASSERT_NE(mainPage, nullptr);
    QSignalSpy picks(mainPage, &MainPage::vehicleChosen);

    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.at(0).at(0).toString(), QStringLiteral("CAR-1"));

    window->resize(1280, 768);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* grid = find<QTableView>("DBGrid8");
    const QModelIndex second = grid->model()->index(1, grid->horizontalHeader()->logicalIndex(2));
    picks.clear();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(second).center());
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.at(0).at(0).toString(), QStringLiteral("CAR-2"));
    EXPECT_EQ(find<QLineEdit>("vehicle")->text(), QStringLiteral("CAR-2"));

    // A key that moves the selection picks once as well.
    picks.clear();
    QTest::keyClick(grid, Qt::Key_Up);
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.at(0).at(0).toString(), QStringLiteral("CAR-1"));

    // A click on the row that is current already picks it once.
    picks.clear();
    const QModelIndex first = grid->model()->index(0, grid->horizontalHeader()->logicalIndex(2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.at(0).at(0).toString(), QStringLiteral("CAR-1"));
}

// The readme and the user guide open from the Support tab; a missing file or one that no
// program takes is told, never passed over in silence.
TEST_F(MainWindowTest, TheReadmeAndTheUserGuideOpenOrSayWhyNot)
{
    QStringList opened;
    bool viewerTakes = true;
    options.openDocument = [&](const QString& path) {
        opened.append(path);
        return viewerTakes;
    };
    start();
    const QDir programFolder(folder.path());

    dialogs.expect(Kind::Warning, QDir::toNativeSeparators(programFolder.filePath(QStringLiteral("readme.txt"))))
        .expect(Kind::Warning, QDir::toNativeSeparators(programFolder.filePath(QStringLiteral("doc/userguide.html"))));
    window->buttonClick(QStringLiteral("btnReadme"));
    window->buttonClick(QStringLiteral("btnUserguide"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("cannot be found")));

    // The files the build ships beside the executable, copied into this program folder.
    programFolder.mkpath(QStringLiteral("doc"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TROVADEX_BIN_DIR "/readme.txt"), programFolder.filePath(QStringLiteral("readme.txt"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TROVADEX_BIN_DIR "/doc/userguide.html"),
                            programFolder.filePath(QStringLiteral("doc/userguide.html"))));
    window->buttonClick(QStringLiteral("btnReadme"));
    window->buttonClick(QStringLiteral("btnUserguide"));
    EXPECT_EQ(opened, QStringList({programFolder.filePath(QStringLiteral("readme.txt")),
                                   programFolder.filePath(QStringLiteral("doc/userguide.html"))}));
    EXPECT_EQ(dialogs.shown().size(), 2u);

    viewerTakes = false;
    dialogs.expect(Kind::Warning, QStringLiteral("could not be opened"));
    window->buttonClick(QStringLiteral("btnUserguide"));
    EXPECT_EQ(dialogs.pending(), 0u);
}

// The shipped guide covers what a new user needs.
TEST(ShippedDocuments, TheUserGuideCoversItsTopics)
{
    QFile guide(QStringLiteral(TROVADEX_BIN_DIR "/doc/userguide.html"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll());
    for (const char* topic : {"First start", "Login and password", "Where the files live",
                              "Moving between your own folders and a portable installation", "Vehicles",
                              "Fill-ups and consumption", "Reminders", "Sharing one database", "Backups"})
        EXPECT_TRUE(text.contains(QLatin1String(topic))) << topic;
    QFile readme(QStringLiteral(TROVADEX_BIN_DIR "/readme.txt"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(readme.readAll()).contains(QStringLiteral("Where the files live")));
}

// The documents send nobody to a page the program lacks: while it has no Administration page,
// the readme, the user guide and the README say that a password cannot be changed yet and how
// to keep the database safe meanwhile; once the page is there, they stop saying so.
TEST_F(MainWindowTest, TheDocumentsSpeakOfPasswordsAsTheProgramIs)
{
    start();
    registerModulePages(*window);
    const bool administrationPage = window->hasPage(QStringLiteral("administration"));
    const QRegularExpression promise(QStringLiteral("change (it|that password|the initial password)"),
                                     QRegularExpression::CaseInsensitiveOption);
    for (const char* path : {TROVADEX_BIN_DIR "/readme.txt", TROVADEX_BIN_DIR "/doc/userguide.html",
                             TROVADEX_SOURCE_DIR "/README.md"}) {
        QFile file(QString::fromUtf8(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        const QString text = QString::fromUtf8(file.readAll()).simplified();
        EXPECT_EQ(text.contains(QStringLiteral("cannot change a password yet")), !administrationPage) << path;
        if (!administrationPage) {
            EXPECT_FALSE(text.contains(promise)) << path;
            EXPECT_TRUE(text.contains(QStringLiteral("database file private"))) << path;
        }
    }
}

// Every ribbon and left-panel button shows an icon of a theme (the desktop's or the one the
// install script brings), not a drawn tile, even where the desktop has no icon theme.
TEST_F(MainWindowTest, EveryRibbonAndLeftPanelButtonShowsAThemeIcon)
{
    start();
    QStringList tiles;
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    int checked = 0;
    for (const QAbstractButton* b : buttons) {
        const bool ribbon = qobject_cast<const RibbonButton*>(b) != nullptr;
        const bool left = b->parentWidget() && b->parentWidget()->objectName() == QLatin1String("leftpanel");
        if (!ribbon && !left)
            continue;
        ++checked;
        if (b->icon().name().isEmpty())
            tiles.append(b->objectName());
    }
    EXPECT_GE(checked, 59); // 51 ribbon buttons and 8 shortcuts
    EXPECT_TRUE(tiles.isEmpty()) << tiles.join(QLatin1Char(' ')).toStdString();
}

// The ribbon's symbols read in every style: the theme's own icons on the light styles, and on the
// dark one no dark symbol is left for readableOn to turn (its own test shows what it turns).
TEST_F(MainWindowTest, RibbonSymbolsReadInEveryStyle)
{
    start();
    auto* ribbon = find<Ribbon>("maintoolbar");
    ASSERT_NE(ribbon, nullptr);
    const int dark = RibbonLayout::styleNames().indexOf(QStringLiteral("Dark"));
    ASSERT_GE(dark, 0);
    const QColor darkPane(0x30, 0x30, 0x30);
    for (int style = 0; style < RibbonLayout::styleNames().size(); ++style) {
        ribbon->setStyleIndex(style);
        QStringList unreadable;
        for (const RibbonButton* b : ribbon->buttons()) {
            const bool readable = style == dark
                                      ? AppIcons::readableOn(b->icon(), darkPane).cacheKey() == b->icon().cacheKey()
                                      : !b->icon().name().isEmpty();
            if (!readable)
                unreadable.append(b->objectName());
        }
        EXPECT_TRUE(unreadable.isEmpty()) << RibbonLayout::styleNames().at(style).toStdString() << ": "
                                          << unreadable.join(QLatin1Char(' ')).toStdString();
    }
}

// A login refreshes the due-item list without the Reminder page, which is built only when
// opened and then shows the list.
TEST_F(MainWindowTest, ALoginFillsTheReminderListWithoutOpeningItsPage)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    addVehicle(QStringLiteral("CAR-1"));
    start();
    registerModulePages(*window);
    {
        Connection c(dbPath());
        Builders::addInsurance(c, {.vehicle = QStringLiteral("CAR-1"), .company = QStringLiteral("Late Cover"),
                                   .dueDate = Clock::today().addDays(-2)});
    }
    EXPECT_TRUE(window->reminderList().items().empty());

    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));

    ASSERT_EQ(window->reminderList().items().size(), 1u);
    EXPECT_EQ(window->reminderList().items().front().name, QStringLiteral("Late Cover"));
    EXPECT_EQ(window->modulePage(QStringLiteral("reminder")), nullptr);
    EXPECT_EQ(window->findChild<QTableWidget*>(QStringLiteral("remindertable")), nullptr);

    click("leftreminder");
    ASSERT_EQ(window->CurrentModule(), QStringLiteral("reminder"));
    auto* list = find<QTableWidget>("remindertable");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, ReminderPage::Name)->text(), QStringLiteral("Late Cover"));
}

// Opened again from another page after another installation saved a fill-up, the Fuel page
// lists it beside the figures that count it; opened again with nothing changed since, it reads
// no rows.
TEST_F(MainWindowTest, AModuleOpenedAgainShowsWhatAnotherInstallationWroteMeanwhile)
{
    addVehicle(QStringLiteral("CAR-1"));
    sql(QStringLiteral("UPDATE VEHICLE SET FUELTYPE1 = 'Petrol'"));
    {
        Connection c(dbPath());
        Builders::addFill(c, {.vehicle = QStringLiteral("CAR-1"), .odometer = 1000, .quantity = 40});
        Builders::addFill(c, {.vehicle = QStringLiteral("CAR-1"), .odometer = 1500, .quantity = 33});
    }
    start();
    registerModulePages(*window);
    Config::instance().write(ConfigKeys::AutoFirstRecord, false); // the empty Expense page stays so
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    click("mbtn31");
    auto* fuel = qobject_cast<RecordPage*>(window->modulePage(QStringLiteral("fuel")));
    ASSERT_NE(fuel, nullptr);
    ASSERT_EQ(fuel->dataset().rowCount(), 2);
    const auto usedQuantity = [&] { return fuel->figure(QStringLiteral("usedquantity1"))->text().toDouble(); };
    EXPECT_DOUBLE_EQ(usedQuantity(), 73.0);

    click("leftexpense");
    ASSERT_EQ(window->CurrentModule(), QStringLiteral("expense"));
    {
        Connection other(dbPath());
        Builders::addFill(other, {.vehicle = QStringLiteral("CAR-1"), .odometer = 2000, .quantity = 30});
    }
    click("mbtn31");
    EXPECT_EQ(fuel->dataset().rowCount(), 3);
    EXPECT_DOUBLE_EQ(usedQuantity(), 103.0);

    click("leftexpense");
    const QString rows = fuel->dataset().statement().simplified();
    StatementCounter counter(window->dataModule().connection().handle());
    click("mbtn31");
    for (const QString& statement : counter.texts())
        EXPECT_FALSE(statement.contains(rows)) << counter.listing().toStdString();
    EXPECT_EQ(fuel->dataset().rowCount(), 3);
}

// No module page is built at start or at login: each is built when its module first opens, and
// then shows what the session stands at (the language in force, the current vehicle's rows);
// opening the module again keeps the same page.
TEST_F(MainWindowTest, AModulePageIsBuiltWhenItsModuleFirstOpens)
{
    addVehicle(QStringLiteral("CAR-1"));
    addVehicle(QStringLiteral("CAR-2"));
    {
        Connection c(dbPath());
        Builders::addFill(c, {.vehicle = QStringLiteral("CAR-1"), .odometer = 1000});
        Builders::addFill(c, {.vehicle = QStringLiteral("CAR-2"), .odometer = 2000});
        Builders::addFill(c, {.vehicle = QStringLiteral("CAR-2"), .odometer = 2500});
    }
    start();
    registerModulePages(*window);
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    for (const ModuleEntry& entry : NavigationTable::entries())
        EXPECT_EQ(window->modulePage(entry.moduleKey), nullptr) << entry.moduleKey.toStdString();
    auto* workarea = find<QStackedWidget>("workarea");
    EXPECT_EQ(workarea->count(), 1) << "the Main page alone";

    Catalogue::setTranslation({PoEntry{QStringLiteral("rec_save"), QStringLiteral("Save"), QStringLiteral("Speichern")}});
    ApplyCaptions();
    click("mbtn31");
    const QString saveCaption = find<QAbstractButton>("btnSaveFuel")->text();
    Catalogue::clearTranslation();
    ApplyCaptions();
    auto* fuel = qobject_cast<RecordPage*>(window->modulePage(QStringLiteral("fuel")));
    ASSERT_NE(fuel, nullptr);
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_EQ(saveCaption, QStringLiteral("Speichern"));
    EXPECT_EQ(fuel->dataset().rowCount(), 1) << "the rows of CAR-1, the current vehicle";

    click("lefthome");
    Session::instance().setCurrentVehicle(QStringLiteral("CAR-2"));
    click("mbtn31");
    EXPECT_EQ(window->modulePage(QStringLiteral("fuel")), fuel);
    EXPECT_EQ(fuel->dataset().rowCount(), 2);
    EXPECT_EQ(workarea->count(), 2);
}

// The Main page's cost analysis and the Reminder page's service-cost limit both need the cost
// sums of the vehicle a login picks: the database is asked for each of them once.
TEST_F(MainWindowTest, ALoginReadsEachCostSumOnce)
{
    addVehicle(QStringLiteral("CAR-1"));
    start();
    registerModulePages(*window);
    QStringList statements;
    {
        const StatementCounter counter(window->dataModule().connection().handle());
        login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
        QCoreApplication::processEvents();
        statements = counter.texts();
    }

    ASSERT_EQ(Session::instance().currentVehicle(), QStringLiteral("CAR-1"));
    // The sums are summed by the statements themselves, or read once for the connection's
    // running totals (one statement over the vehicle's rows of each table).
    QMap<QString, int> runs;
    for (const QString& statement : std::as_const(statements))
        if (statement.contains(QLatin1String("SUM(")) || statement.contains(QLatin1String("WHERE \"VEHICLEID\" = ?")) ||
            statement.contains(QLatin1String("WHERE \"VEHICLE\" = ?")))
            ++runs[statement];
    // The licence's read stands for the cost sums: they did run.
    EXPECT_TRUE(std::any_of(runs.keyBegin(), runs.keyEnd(), [](const QString& statement) {
        return statement.contains(QLatin1String("FROM \"LICENCE\""));
    })) << statements.join(u'\n').toStdString();
    for (auto it = runs.cbegin(); it != runs.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

// The Main page's "Update reliability" runs the reliability calculation without building the
// Reliability Index page: the tool bar shows the index; the page, opened later, shows the same
// calculation and its Calculate gives the same index; another vehicle's pick empties it.
TEST_F(MainWindowTest, UpdateReliabilityShowsTheIndexUntilAnotherVehicleIsPicked)
{
    addVehicle(QStringLiteral("CAR-1"));
    addVehicle(QStringLiteral("CAR-2"));
    sql(QStringLiteral("UPDATE VEHICLE SET \"YEAR\" = 2020, FUELTYPE1 = 'Diesel'"));
    {
        Connection c(dbPath());
        Builders::addFill(c, {.vehicle = QStringLiteral("CAR-1"), .odometer = 1000, .fuelType = QStringLiteral("Diesel"),
                              .date = QDate(2021, 1, 10), .consumption = 5.0});
        Builders::addReading(c, {.vehicle = QStringLiteral("CAR-1"), .odometer = 100000});
    }
    start();
    registerModulePages(*window);
    Config::instance().write(ConfigKeys::ReliabilityEnabled, true);
    Config::instance().write(ConfigKeys::CalculateFuelReference, true);
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    ASSERT_EQ(Session::instance().currentVehicle(), QStringLiteral("CAR-1"));
    EXPECT_TRUE(find<QLabel>("sumfact")->isHidden());

    click("btnUpdateReliability");
    // Age 2 at an odometer of 100,000: -0.20; the fill-up is its own reference.
    EXPECT_EQ(find<QLabel>("sumfact")->text(), QStringLiteral("-0.20"));
    EXPECT_FALSE(find<QLabel>("sumfact")->isHidden());
    EXPECT_FALSE(find<QLabel>("lblri")->isHidden());
    EXPECT_EQ(window->modulePage(QStringLiteral("reliability")), nullptr);

    ASSERT_TRUE(window->openModule(QStringLiteral("reliability")));
    EXPECT_EQ(find<QLineEdit>("fuelreference")->text(), QStringLiteral("5.00"));
    EXPECT_EQ(find<QTableWidget>("reliabilitytable")->rowCount(), 1);
    find<QLabel>("sumfact")->clear();
    click("btnCalcReliabilityIndex");
    EXPECT_EQ(find<QLabel>("sumfact")->text(), QStringLiteral("-0.20"));
    window->showMainPage();

    Session::instance().setCurrentVehicle(QStringLiteral("CAR-2"));
    ASSERT_EQ(find<QLineEdit>("vehicle")->text(), QStringLiteral("CAR-2"));
    EXPECT_EQ(find<QLabel>("sumfact")->text(), QString());
    Config::instance().write(ConfigKeys::ReliabilityEnabled, false);
}

// A page opens another module on a new record it fills (a trip opening its fill-up): the
// record waits there unsaved, in the stored form of each value, for the user to save.
TEST_F(MainWindowTest, OpenNewFillsAnUnsavedRowOnTheModulesPage)
{
    addVehicle(QStringLiteral("CAR-1"));
    start();
    registerModulePages(*window);
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    ASSERT_TRUE(window->openNew(QStringLiteral("fuel"), {{"DATE", QDate(2024, 5, 6)},
                                                         {"MID", 9},
                                                         {"SID", 4},
                                                         {"NOTE", QStringLiteral("Trip to the coast")}}));
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("fuel"));
    auto* fuel = qobject_cast<RecordPage*>(window->modulePage(QStringLiteral("fuel")));
    ASSERT_NE(fuel, nullptr);
    EXPECT_EQ(window->currentPage(), 2);
    const Dataset& ds = fuel->dataset();
    const int row = ds.currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(ds.rowState(row), Dataset::RowState::Inserted);
    EXPECT_EQ(ds.value(row, QStringLiteral("DATE")), QVariant(QStringLiteral("2024-05-06")));
    EXPECT_EQ(ds.value(row, QStringLiteral("MID")), QVariant(qlonglong(9)));
    EXPECT_EQ(ds.value(row, QStringLiteral("VEHICLEID")).toString(), QStringLiteral("CAR-1"));
    EXPECT_EQ(ds.value(row, QStringLiteral("ODOMETER")).toInt(), 0); // New's own values stay
    EXPECT_EQ(fuel->editorText(QStringLiteral("NOTE")), QStringLiteral("Trip to the coast"));
    EXPECT_TRUE(fuel->newRecordInProgress());
    EXPECT_TRUE(find<QAbstractButton>("btnSaveFuel")->isEnabled());
    Connection check(dbPath());
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt(), 0);

    // The row is pending: leaving the page asks, and No keeps it.
    dialogs.expect(Kind::Question, QStringLiteral("Unsaved data!"), Dialogs::Answer::No);
    click("lefthome");
    EXPECT_EQ(window->currentPage(), 2);
    EXPECT_TRUE(fuel->newRecordInProgress());
}

// The online data opens the Service page so: the new service is left for the user to save.
TEST_F(MainWindowTest, OpenNewStartsAPrefilledService)
{
    addVehicle(QStringLiteral("CAR-1"));
    start();
    registerModulePages(*window);
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    ASSERT_TRUE(window->openNew(QStringLiteral("service"), {{"MID", 37},
                                                            {"DATE", QDate(2024, 5, 6)},
                                                            {"ODOMETER", 42000},
                                                            {"NAME", QStringLiteral("Online service")}}));
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("service"));
    auto* service = qobject_cast<RecordPage*>(window->modulePage(QStringLiteral("service")));
    ASSERT_NE(service, nullptr);
    const Dataset& ds = service->dataset();
    const int row = ds.currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(ds.rowState(row), Dataset::RowState::Inserted);
    EXPECT_EQ(ds.value(row, QStringLiteral("MID")).toInt(), 37);
    EXPECT_EQ(ds.value(row, QStringLiteral("VEHICLEID")).toString(), QStringLiteral("CAR-1"));
    EXPECT_EQ(service->editorText(QStringLiteral("NAME")), QStringLiteral("Online service"));
    click("btnSaveService");
    Connection check(dbPath());
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM SERVICE WHERE MID = 37 AND VEHICLEID = 'CAR-1' AND "
                                          "NAME = 'Online service' AND ODOMETER = 42000"))
                  .toInt(),
              1);
}

// The accident and breakdown pages, the trips and the online data open the Expense page so.
TEST_F(MainWindowTest, OpenNewStartsAPrefilledExpense)
{
    addVehicle(QStringLiteral("CAR-1"));
    start();
    registerModulePages(*window);
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    ASSERT_TRUE(window->openNew(QStringLiteral("expense"), {{"MID", 7},
                                                            {"SID", 3},
                                                            {"DATE", QDate(2024, 5, 6)},
                                                            {"NAME", QStringLiteral("Accident of May")}}));
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("expense"));
    EXPECT_EQ(window->currentPage(), 10);
    auto* expense = qobject_cast<RecordPage*>(window->modulePage(QStringLiteral("expense")));
    ASSERT_NE(expense, nullptr);
    const Dataset& ds = expense->dataset();
    const int row = ds.currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(ds.rowState(row), Dataset::RowState::Inserted);
    EXPECT_EQ(ds.value(row, QStringLiteral("MID")).toInt(), 7);
    EXPECT_EQ(ds.value(row, QStringLiteral("SID")).toInt(), 3);
    EXPECT_EQ(ds.value(row, QStringLiteral("VEHICLEID")).toString(), QStringLiteral("CAR-1"));
    EXPECT_EQ(expense->editorText(QStringLiteral("NAME")), QStringLiteral("Accident of May"));
    EXPECT_TRUE(expense->newRecordInProgress());
    dialogs.expect(Kind::Question, QStringLiteral("Unsaved data!"), Dialogs::Answer::Yes);
    click("lefthome");
    EXPECT_EQ(window->currentPage(), 0);
}

TEST_F(MainWindowTest, OpenNewIsRefusedWithoutTheModulesRight)
{
    addVehicle(QStringLiteral("CAR-1"));
    addUser(QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral(",2,"));
    start();
    registerModulePages(*window);
    login(QStringLiteral("anna"), QStringLiteral("pw"));
    dialogs.expect(Kind::Warning, QStringLiteral("You have no right to open this module!"));
    EXPECT_FALSE(window->openNew(QStringLiteral("fuel"), {{"NOTE", QStringLiteral("Trip")}}));
    EXPECT_EQ(window->currentPage(), 0);
    // Refused before the page was even built.
    EXPECT_EQ(window->modulePage(QStringLiteral("fuel")), nullptr);
}

// A login scans the due items once: the window's due-item list serves the due-item icon too,
// with the module pages registered (none of them built) or without them.
TEST_F(MainWindowTest, ALoginScansTheDueItemsOnce)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    for (const bool reminderPage : {true, false}) {
        SCOPED_TRACE(reminderPage ? "with the module pages" : "without them");
        addVehicle(reminderPage ? QStringLiteral("CAR-1") : QStringLiteral("CAR-2"));
        {
            Connection c(dbPath());
            Builders::addInsurance(c, {.vehicle = reminderPage ? QStringLiteral("CAR-1") : QStringLiteral("CAR-2"),
                                       .company = QStringLiteral("Late Cover"), .dueDate = Clock::today().addDays(-2)});
        }
        start();
        if (reminderPage)
            registerModulePages(*window);
        const StatementCounter counter(window->dataModule().connection().handle());
        login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
        CommitNotices::deliver();

        const QStringList& statements = counter.texts();
        const auto scans = std::count_if(statements.cbegin(), statements.cend(), [](const QString& statement) {
            return statement.contains(QLatin1String("FROM INSURANCE t"));
        });
        EXPECT_EQ(scans, 1) << counter.listing().toStdString();
        EXPECT_FALSE(find("alarm")->isHidden());
        window.reset();
    }
}

// Texts of the window follow a language switch.
TEST_F(MainWindowTest, TheWindowsTextsFollowALanguageSwitch)
{
    start();
    Catalogue::setTranslation({PoEntry{QStringLiteral("app_vehicle"), QStringLiteral("Vehicle:"), QStringLiteral("Fahrzeug:")},
                               PoEntry{QStringLiteral("login_button"), QStringLiteral("Login"), QStringLiteral("Anmelden")},
                               PoEntry{QStringLiteral("main_addvehicle"), QStringLiteral("Add vehicle"),
                                       QStringLiteral("Fahrzeug anlegen")},
                               PoEntry{QStringLiteral("app_dbversion"), QStringLiteral("Database version: %1"),
                                       QStringLiteral("Datenbankversion: %1")}});
    ApplyCaptions();
    const QString version = find<QLabel>("dbverstatus")->text();
    const QString loginButton = find<QAbstractButton>("btnLogin")->text();
    const QString addVehicle = find<QAbstractButton>("btnAddVehicle")->text();
    bool vehicleLabel = false;
    for (const QLabel* l : find("pnlToolbar")->findChildren<QLabel*>())
        vehicleLabel = vehicleLabel || l->text() == QStringLiteral("Fahrzeug:");
    Catalogue::clearTranslation();
    ApplyCaptions();

    EXPECT_TRUE(version.startsWith(QStringLiteral("Datenbankversion: "))) << version.toStdString();
    EXPECT_EQ(loginButton, QStringLiteral("Anmelden"));
    EXPECT_EQ(addVehicle, QStringLiteral("Fahrzeug anlegen"));
    EXPECT_TRUE(vehicleLabel);
    EXPECT_EQ(find<QAbstractButton>("btnLogin")->text(), QStringLiteral("Login"));
}

// The stored window (1280 x 1024 at 0, 0 unless configured) is fitted to the free area of its
// screen with its frame: the title bar and the borders stay on the screen, not just the inside.
TEST_F(MainWindowTest, TheWindowWithItsFrameLiesWithinTheScreensFreeArea)
{
    start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(window->screen());
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    ASSERT_GT(frame.height(), window->geometry().height()) << "the platform draws no frame to fit";
    EXPECT_TRUE(available.contains(frame)) << "frame at " << frame.x() << "," << frame.y() << " size " << frame.width()
                                           << "x" << frame.height() << " on " << available.width() << "x"
                                           << available.height();
}

// The window fits the smallest screen the program declares (1280 x 768) on the Main page and
// on every module page built: a page that needs more room scrolls inside the work area.
TEST_F(MainWindowTest, TheWindowFitsA1280By768ScreenOnEveryPage)
{
    addVehicle(QStringLiteral("CAR-1"));
    start();
    registerModulePages(*window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const auto fits = [&](const QString& where) {
        const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
        EXPECT_LE(minimum.width(), 1280) << where.toStdString();
        EXPECT_LE(minimum.height(), 768) << where.toStdString();
    };
    fits(QStringLiteral("main"));
    // The stored size (1280 x 1024 unless configured) is fitted to the screen it opens on.
    ASSERT_TRUE(window->screen());
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE(window->height(), screen.height());
    EXPECT_LE(window->width(), screen.width());
    const int pages = openEveryModule([&](const ModuleEntry& entry, QWidget&) { fits(entry.moduleKey); });
    EXPECT_GE(pages, 40);
}

// The ribbon's styles go by plain names; the index an older configuration file keeps in
// ToolbarStyle still chooses the same style.
TEST_F(MainWindowTest, TheStoredRibbonStyleIndexChoosesItsStyle)
{
    EXPECT_EQ(RibbonLayout::styleNames(),
              (QList<QString>{"Blue", "Silver", "Silver turquoise", "Dark", "Light"}));
    const struct {
        int stored;
        const char* name;
    } cases[] = {{0, "Blue"}, {2, "Silver turquoise"}, {3, "Dark"}};
    for (const auto& c : cases) {
        {
            IniFile ini(iniPath());
            ini.writeInteger(QStringLiteral("Settings"), QStringLiteral("ToolbarStyle"), c.stored);
        }
        start();
        auto* ribbon = find<Ribbon>("maintoolbar");
        ASSERT_NE(ribbon, nullptr);
        EXPECT_EQ(ribbon->styleIndex(), c.stored);
        EXPECT_EQ(RibbonLayout::styleNames().value(ribbon->styleIndex()), QLatin1String(c.name));
        window.reset();
    }
}

namespace {

// The Email keys of a mail to the receiver through a plain server on 127.0.0.1.
void configureMail(quint16 port)
{
    Config& config = Config::instance();
    config.write(ConfigKeys::EmailSenderName, QStringLiteral("Fleet Office"));
    config.write(ConfigKeys::EmailSenderEmail, QStringLiteral("fleet@example.test"));
    config.write(ConfigKeys::EmailReceiverEmail, QStringLiteral("boss@example.test"));
    config.write(ConfigKeys::EmailHost, QStringLiteral("127.0.0.1"));
    config.write(ConfigKeys::EmailPort, QString::number(port));
    config.write(ConfigKeys::EmailTLS, false);
}

} // namespace

// A login with sending at start refreshes the due items first and has sent them when it is done.
TEST_F(MainWindowTest, ALoginWithSendAtStartMailsTheFreshList)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    addVehicle(QStringLiteral("CAR-1"));
    start();
    registerModulePages(*window);
    {
        Connection c(dbPath());
        Builders::addInsurance(c, {.vehicle = QStringLiteral("CAR-1"), .company = QStringLiteral("Late Cover"),
                                   .dueDate = Clock::today().addDays(-2)});
    }
    SmtpSink sink;
    configureMail(sink.port());
    Config::instance().write(ConfigKeys::EmailSendStart, true);

    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));

    ASSERT_EQ(sink.messages().size(), 1);
    const ParsedMail sent = parseMail(sink.messages().first());
    EXPECT_TRUE(sent.body.contains(QStringLiteral("Late Cover")));
    QFile list(QDir(folder.path()).filePath(QStringLiteral("reminder.txt")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << "the list stands in the program's folder";
    EXPECT_TRUE(list.readAll().contains("Late Cover"));
    EXPECT_TRUE(dialogs.shown().empty());
}

// The reminder e-mail at start goes out once per start: at the start itself when the database
// starts logged in, else after the login, and never before anyone has logged in.
class ReminderAtStartTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReminderAtStartTest, TheMailAtStartGoesOutOncePerStart)
{
    const bool autoStart = GetParam();
    setSwitch("AUTOSTART", autoStart ? "1" : "0");
    SmtpSink sink;
    // The configuration the window reads when it starts.
    Config::install(std::make_unique<IniFile>(iniPath()));
    configureMail(sink.port());
    Config::instance().write(ConfigKeys::EmailSendStart, true);

    start();
    EXPECT_EQ(sink.messages().size(), autoStart ? 1 : 0) << "at start, before any login";
    if (!autoStart) {
        login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
        ASSERT_TRUE(Session::instance().loggedIn());
    }
    EXPECT_EQ(sink.messages().size(), 1);
    EXPECT_TRUE(dialogs.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Starts, ReminderAtStartTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "LoggedInByItself" : "AtTheLoginPanel"; });

// Nothing of the reminder e-mail keeps the program from ending: a list folder that cannot be
// written and no server listening are both logged, and Exit still ends it.
TEST_F(MainWindowTest, ExitEndsTheProgramWhenTheReminderEmailFailsInEveryWay)
{
    start();
    registerModulePages(*window);
    const QString notAFolder = QDir(folder.path()).filePath(QStringLiteral("not-a-folder"));
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    window->reminderList().mail().setListFolder(notAFolder);
    const quint16 port = closedPort();
    configureMail(port);
    Config::instance().write(ConfigKeys::EmailSendClose, true);
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    const qsizetype before = errorLogLines().size();
    // Each told in plain words: the file and the reason, then the server and the reason.
    dialogs.expect(Kind::Warning, QStringLiteral("reminder.txt\" could not be written"))
        .expect(Kind::Warning, QStringLiteral("The reminder e-mail has not been sent!"));

    click("btnExit");

    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window->dataModule().isConnected());
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_TRUE(dialogs.shown().back().text.contains(QStringLiteral("127.0.0.1:%1").arg(port)));
    for (const auto& shown : dialogs.shown())
        EXPECT_FALSE(shown.text.contains(QStringLiteral("btnReminderEmailClick"))) << shown.text.toStdString();
    const QStringList added = errorLogLines().mid(before);
    ASSERT_EQ(added.size(), 2) << added.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : added)
        EXPECT_TRUE(line.contains(QStringLiteral("btnReminderEmailClick"))) << line.toStdString();
    EXPECT_TRUE(added[0].contains(QStringLiteral("reminder.txt")));
}

// The envelope shows at login while messages wait, opens the Message page and hides once the
// last one has been read.
TEST_F(MainWindowTest, TheEnvelopeFollowsTheUsersUnreadMessages)
{
    addUser(QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral(",2,"));
    sql(QStringLiteral("INSERT INTO MESSAGE (SENDER, RECEIVER, SUBJECT, STATUS) VALUES ('anna', 'admin', 'hello', 0)"));
    start();
    registerModulePages(*window);

    login(QStringLiteral("anna"), QStringLiteral("pw"));
    EXPECT_TRUE(find("mesimg")->isHidden()) << "nothing waits for anna";
    click("mesimg");
    EXPECT_EQ(window->currentPage(), 0) << "anna may not open the Message module";
    click("btnLogout");

    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    EXPECT_FALSE(find("mesimg")->isHidden());
    click("mesimg");
    ASSERT_EQ(window->currentPage(), 7);
    auto* messages = qobject_cast<MessagePage*>(window->modulePage(QStringLiteral("message")));
    ASSERT_NE(messages, nullptr);
    Dataset& incoming = messages->incomingGrid()->dataset();
    ASSERT_EQ(incoming.rowCount(), 1);
    incoming.setCurrentRow(0);
    messages->DBGrid6CellClick();
    CommitNotices::deliver();
    EXPECT_TRUE(find("mesimg")->isHidden());
    click("btnHome30");
    EXPECT_EQ(window->currentPage(), 0);
}

// --- the Administration page's backup and the Settings page's keys in the window -------------

class BackupWindowTest : public MainWindowTest {
protected:
    void startAsAdmin()
    {
        start();
        registerModulePages(*window);
        login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
        ASSERT_TRUE(window->openModule(QStringLiteral("administration")));
    }
    QString target(const char* name = "backup.db3") const { return QDir(folder.path()).filePath(QLatin1String(name)); }
    // The Backup button's questions up to the choice of the target.
    void chooseTarget(const QString& path)
    {
        dialogs.expect(Kind::Information, QStringLiteral("Please select the target location"))
            .expectFile(Kind::SaveFile, path);
    }
    bool lastBackupWritten() const
    {
        return Config::instance().exists(ConfigKeys::LastBackup.info());
    }
    int shownAt(const QString& part) const
    {
        const auto& shown = dialogs.shown();
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i].text.contains(part))
                return int(i);
        return -1;
    }
};

TEST_F(BackupWindowTest, ABackupCopiesTheDatabaseWritesTheDateAndRestarts)
{
    startAsAdmin();
    ASSERT_FALSE(lastBackupWritten());
    ASSERT_TRUE(window->dataVersionTimer().isActive());
    Clock::setFixed(QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    chooseTarget(target());
    dialogs.expect(Kind::Information, QStringLiteral("Database backup will be started!"))
        .expect(Kind::Information, QStringLiteral("Database backup has been finished!"))
        .expect(Kind::Information, QStringLiteral("Application will now be restarted!"));

    click("btnBackup");
    EXPECT_FALSE(window->dataVersionTimer().isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return restarts == 1; }, 30000));

    EXPECT_EQ(Config::instance().read(ConfigKeys::LastBackup, QDate()), QDate(2024, 5, 17));
    EXPECT_TRUE(find("DBprogress")->isHidden());
    EXPECT_FALSE(window->dataModule().isConnected());
    Connection copy(target(), Connection::Access::ReadOnly);
    EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'DBVERSION'")).toString(),
              QStringLiteral("36"));
}

TEST_F(BackupWindowTest, NothingStartsForAnExistingTargetAnsweredNoOrForTheOpenDatabase)
{
    {
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older backup");
    }
    startAsAdmin();
    chooseTarget(target());
    dialogs.expect(Kind::Question, QStringLiteral("The file exists already: overwrite?"), Dialogs::Answer::No);
    click("btnBackup");
    chooseTarget(dbPath());
    dialogs.expect(Kind::Warning, QStringLiteral("can not be written over the open database"));
    click("btnBackup");

    // Whatever a refused backup had started would be on its way by now.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->dataVersionTimer().isActive());
    EXPECT_TRUE(find("DBprogress")->isHidden());
    EXPECT_FALSE(lastBackupWritten());
    EXPECT_EQ(restarts, 0);
    QFile old(target());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an older backup"));
}

TEST_F(BackupWindowTest, AFailedCopyIsToldAndTheProgramGoesOnWithoutARestart)
{
    startAsAdmin();
    const QString nowhere = QDir(folder.path()).filePath(QStringLiteral("missing-folder/backup.db3"));
    const qsizetype before = errorLogLines().size();
    chooseTarget(nowhere);
    // Nothing is copied when the copy starts; the progress has gone when the failure is told.
    int barAtStart = -1;
    bool progressShownWhenTold = true;
    dialogs.expect(Kind::Information, QStringLiteral("Database backup will be started!"))
        .then([&] { barAtStart = find<QProgressBar>("DBprogress")->value(); })
        .expect(Kind::Error, QStringLiteral("The database backup has failed!"))
        .then([&] { progressShownWhenTold = !find("DBprogress")->isHidden(); });

    click("btnBackup");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.pending() == 0 && !window->jobRunner().isBusy(); }, 30000));
    QCoreApplication::processEvents();

    // Plain words with the file and the system's reason; nothing logged, nothing restarted.
    const QString told = dialogs.shown().back().text;
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(nowhere))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("No such file or directory"))) << told.toStdString();
    EXPECT_EQ(barAtStart, 0);
    EXPECT_FALSE(progressShownWhenTold);
    EXPECT_EQ(shownAt(QStringLiteral("Database backup has been finished!")), -1);
    EXPECT_EQ(shownAt(QStringLiteral("Application will now be restarted!")), -1);
    EXPECT_EQ(errorLogLines().mid(before), QStringList());
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(window->dataModule().isConnected());
    EXPECT_TRUE(window->dataVersionTimer().isActive());
    EXPECT_TRUE(find("DBprogress")->isHidden());
    EXPECT_FALSE(lastBackupWritten());
    EXPECT_FALSE(QFileInfo::exists(nowhere + QStringLiteral(".part")));
}

// The page is taller than the work area at 1280 x 768. A backup attempt, started by a click on
// the button (which takes the focus), leaves the page where it was: while the copy runs the
// button is disabled, and the focus it loses does not carry the page to its foot.
TEST_F(BackupWindowTest, ABackupAttemptLeavesThePageWhereItWas)
{
    startAsAdmin();
    window->resize(1280, 768);
    window->show();
    QApplication::setActiveWindow(window.get());
    QScrollArea* area = nullptr;
    for (QWidget* w = find("btnBackup"); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    ASSERT_NE(area, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page fits: nothing to scroll";
    ASSERT_EQ(bar->value(), 0);

    const QString nowhere = QDir(folder.path()).filePath(QStringLiteral("missing-folder/backup.db3"));
    // As the save dialog closes, the window is not active again yet.
    chooseTarget(nowhere);
    dialogs.then([] { QApplication::setActiveWindow(nullptr); });
    int whileRunning = -1;
    dialogs.expect(Kind::Information, QStringLiteral("Database backup will be started!"))
        .then([&] { whileRunning = bar->value(); })
        .expect(Kind::Error, QStringLiteral("The database backup has failed!"));
    QTest::mouseClick(find("btnBackup"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.pending() == 0 && !window->jobRunner().isBusy(); }, 30000));
    QCoreApplication::processEvents();

    EXPECT_EQ(whileRunning, 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(find("btnBackup")->isEnabled());
    EXPECT_FALSE(find("DBGrid4")->visibleRegion().isEmpty());
}

TEST_F(BackupWindowTest, ClosingDuringTheCopyCancelsItAndWaitsForItsThread)
{
    // The copy cannot start while another connection writes to its temporary file: it waits.
    const QString part = target() + QStringLiteral(".part");
    ASSERT_TRUE(QFile::copy(dbPath(), part));
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    Connection blocker(part);
    Transaction hold(blocker);
    blocker.exec(QStringLiteral("UPDATE SETTINGS SET VALUE = VALUE"));
    startAsAdmin();
    chooseTarget(target());
    auto* backup = window->findChild<BackupRun*>();
    ASSERT_NE(backup, nullptr);
    QSignalSpy steps(backup, &BackupRun::progressed);
    dialogs.expect(Kind::Information, QStringLiteral("Database backup will be started!"));
    click("btnBackup");
    EXPECT_FALSE(find("DBprogress")->isHidden());
    // Two copy steps have met the lock (after the start's own report) and the copy goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps.size() >= 3; }, 10000));
    ASSERT_FALSE(find("DBprogress")->isHidden()) << "the copy ended instead of waiting";

    dialogs.expect(Kind::Error, QStringLiteral("Database backup is in progress!"), Dialogs::Answer::Yes)
        .expect(Kind::Warning, QStringLiteral("The backup was interrupted by the user!"));
    click("btnExit");

    EXPECT_EQ(quits, 1);
    EXPECT_EQ(restarts, 0);
    EXPECT_FALSE(window->jobRunner().isBusy());
    // The temporary file the other connection still writes is not the cancelled copy's own.
    EXPECT_TRUE(QFileInfo::exists(part));
    EXPECT_FALSE(QFileInfo::exists(target()));
    EXPECT_FALSE(lastBackupWritten());
}

TEST_F(BackupWindowTest, AutoLoginSavedOnTheAdministrationPageStartsTheNextRunAsAutoAdmin)
{
    startAsAdmin();
    auto* autoLogin = find<QCheckBox>("cbAutoLogin");
    ASSERT_NE(autoLogin, nullptr);
    EXPECT_FALSE(autoLogin->isChecked());
    autoLogin->setChecked(true);
    click("btnSaveSpecialSettings");
    click("btnExit");
    EXPECT_EQ(quits, 1);

    start();
    EXPECT_EQ(find<QLabel>("StatusPanel0")->text(), QStringLiteral("auto-admin"));
    EXPECT_TRUE(find("loginholder")->isHidden());
}

TEST_F(BackupWindowTest, TheSettingsPagesKeysChangeTheWindowAtOnce)
{
    addVehicle(QStringLiteral("CAR-1"));
    sql(QStringLiteral("INSERT INTO ODOREADING (VEHICLEID, \"DATE\", ODOMETER, SOURCE) VALUES ('CAR-1', '2024-03-05', 100, 'x')"));
    startAsAdmin();
    ASSERT_TRUE(window->openModule(QStringLiteral("odometer")));
    auto* grid = find<QTableView>("DBGrid14");
    ASSERT_NE(grid, nullptr);
    // The grid shows ID, then DATE.
    const auto shownDate = [&] { return grid->model()->index(0, grid->horizontalHeader()->logicalIndex(1)).data().toString(); };
    ASSERT_EQ(shownDate(), QStringLiteral("2024-03-05"));

    ASSERT_TRUE(window->openModule(QStringLiteral("settings")));
    find<QCheckBox>("cbdefaultdateformat")->setChecked(false);
    find<QComboBox>("cbdateformat")->setCurrentText(QStringLiteral("YYYY/MM/DD"));
    find<QComboBox>("cbdateseparator")->setCurrentText(QStringLiteral("."));
    EXPECT_EQ(shownDate(), QStringLiteral("2024.03.05"));
    find<QCheckBox>("cbdefaultdateformat")->setChecked(true);
    EXPECT_EQ(shownDate(), QStringLiteral("2024-03-05"));

    // A module's button, the vehicle picture, the ribbon's style.
    EXPECT_FALSE(find("mbtn4")->isHidden());
    find<QCheckBox>("cbModule6")->setChecked(false);
    EXPECT_TRUE(find("mbtn4")->isHidden());
    find<QCheckBox>("cbModule6")->setChecked(true);
    EXPECT_FALSE(find("mbtn4")->isHidden());
    EXPECT_TRUE(find("tbpicturepanel")->isHidden());
    find<QCheckBox>("cbShowActiveVehicle")->setChecked(true);
    EXPECT_FALSE(find("tbpicturepanel")->isHidden());
}

// Choosing "de" in the Settings page's language list puts the shipped German texts on the
// ribbon, on a page that is open and into the next message; English comes back the same way.
TEST_F(BackupWindowTest, ChoosingGermanReCaptionsTheRibbonAnOpenPageAndTheMessages)
{
    const QDir shipped(QStringLiteral(TROVADEX_SOURCE_DIR "/languages"));
    QDir(folder.path()).mkpath(QStringLiteral("languages"));
    for (const char* file : {"language.txt", "de.po"})
        ASSERT_TRUE(QFile::copy(shipped.filePath(QLatin1String(file)),
                                QDir(folder.path()).filePath(QStringLiteral("languages/") + QLatin1String(file))));
    // Later tests start in English whatever happens here.
    struct English {
        QString dir;
        ~English() { Language::apply(QStringLiteral("en"), dir); }
    } english{QDir(folder.path()).filePath(QStringLiteral("languages"))};

    {
        IniFile ini(iniPath());
        ini.writeBool(QStringLiteral("Settings"), QStringLiteral("ConfirmExit"), true);
        ini.writeBool(QStringLiteral("Settings"), QStringLiteral("AutoFirstRecord"), false);
    }
    startAsAdmin();
    ASSERT_TRUE(window->openModule(QStringLiteral("partners")));
    auto* ribbon = find<Ribbon>("maintoolbar");
    auto* grid = find<QTableView>("DBGrid19");
    ASSERT_TRUE(ribbon && grid);
    const auto titles = [&] {
        QStringList shown;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            shown << grid->model()->headerData(c, Qt::Horizontal).toString();
        return shown;
    };
    ASSERT_EQ(ribbon->tabCaption(QStringLiteral("spktab1")), QStringLiteral("Application"));
    ASSERT_EQ(find<QAbstractButton>("btnSaveContact")->text(), QStringLiteral("Save"));
    ASSERT_TRUE(titles().contains(QStringLiteral("Company")));

    // The Settings page, still open after the choice, keeps its name in the new language.
    const auto choose = [&](const QString& code, const QString& settingsCaption) {
        ASSERT_TRUE(window->openModule(QStringLiteral("settings")));
        auto* list = find<QListWidget>("langlst");
        const QList<QListWidgetItem*> items = list->findItems(code, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << code.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        ASSERT_EQ(Config::instance().read(ConfigKeys::Language), code);
        EXPECT_EQ(find<QLabel>("lbactivemodule")->text(), settingsCaption) << code.toStdString();
        ASSERT_TRUE(window->openModule(QStringLiteral("partners")));
    };
    choose(QStringLiteral("de"), QStringLiteral("Einstellungen"));
    EXPECT_EQ(ribbon->tabCaption(QStringLiteral("spktab1")), QStringLiteral("Programm"));
    EXPECT_EQ(ribbon->tabCaption(QStringLiteral("spktab5")), QStringLiteral("Rechner & Berichte"));
    EXPECT_EQ(ribbon->buttonCaption(QStringLiteral("btnExit")), QStringLiteral("Beenden"));
    EXPECT_EQ(ribbon->buttonCaption(QStringLiteral("mbtn2")), QStringLiteral("Einstellungen"));
    EXPECT_EQ(ribbon->buttonCaption(QStringLiteral("btnSearch")), QStringLiteral("Suche"));
    EXPECT_EQ(ribbon->tabCaption(QStringLiteral("SpkTab7")), QStringLiteral("Hilfe"));
    EXPECT_EQ(find<QAbstractButton>("btnSaveContact")->text(), QStringLiteral("Speichern"));
    EXPECT_TRUE(titles().contains(QStringLiteral("Firma"))) << titles().join(u',').toStdString();
    dialogs.expect(Kind::Question, QStringLiteral("Möchten Sie das Programm wirklich beenden?"), Dialogs::Answer::No);
    click("btnExit");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(quits, 0);

    choose(QStringLiteral("en"), QStringLiteral("Settings"));
    EXPECT_EQ(ribbon->tabCaption(QStringLiteral("spktab1")), QStringLiteral("Application"));
    EXPECT_EQ(find<QAbstractButton>("btnSaveContact")->text(), QStringLiteral("Save"));
    dialogs.expect(Kind::Question, QStringLiteral("Are you sure to quit?"), Dialogs::Answer::No);
    click("btnExit");
    EXPECT_EQ(dialogs.pending(), 0u);
}

// The update check at start-up: without an address file it says so; a description it cannot
// use is logged and switches the check off for the next start.
TEST_F(MainWindowTest, TheUpdateCheckAtStartUp)
{
    {
        IniFile ini(iniPath());
        ini.writeBool(QStringLiteral("Settings"), QStringLiteral("CheckUpdate"), true);
    }
    dialogs.expect(Kind::Error, QStringLiteral("Update specification file is missing!"));
    start();
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(Config::instance().read(ConfigKeys::CheckUpdate));
    window.reset();

    HttpsServer server;
    ASSERT_TRUE(server.isRunning());
    server.serve(QStringLiteral("updatescript.txt"), "9.x\n2026-01-02\nFull\nNote\n\n10\n");
    QFile addresses(QDir(folder.path()).filePath(QStringLiteral("updates.dat")));
    ASSERT_TRUE(addresses.open(QIODevice::WriteOnly));
    addresses.write(EncodeText(server.base() + QStringLiteral("updatescript.txt")).toUtf8() + "\n");
    addresses.close();
    options.updateCaFile = server.certificate();
    const QString savedLog = ErrorLog::fileName();
    ErrorLog::setFileName(QDir(folder.path()).filePath(QStringLiteral("error.log")));
    dialogs.expect(Kind::Error, QStringLiteral("CheckUpdates"));
    start();
    // The description arrives while the window goes on.
    const bool told = QTest::qWaitFor([&] { return dialogs.pending() == 0u; }, 30000);
    ErrorLog::setFileName(savedLog);
    ASSERT_TRUE(told);
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("GET /updatescript.txt")});
    EXPECT_FALSE(IniFile(iniPath()).readBool(QStringLiteral("Settings"), QStringLiteral("CheckUpdate"), true));
}

namespace {

// Windows-1252: a fill-up, an expense and a fill-up of another vehicle with an unknown fuel
// type and "true" as its full-tank flag.
const QByteArray onlineRecords =
    "id,user,date,fueltype,odometer,vehicle,quantity,cost,full,note,kind,name\r\n"
    "101,alice,2024-05-06 10:20:30,Diesel,12345.6,CAR-1,40.5,61.25,1,\"Caf\xe9 \x80, north\",fuel,\r\n"
    "102,alice,2024-05-07 08:00:00,,12400,CAR-1,,25.5,0,Wash,expense,Car wash\r\n"
    "103,alice,2024-05-08 09:00:00,Kerosene,12500,CAR-2,30,45,true,,fuel,\r\n"
    "104,alice,2024-05-09 11:00:00,,12600,CAR-1,,180.4,0,Filter too,maintenance,Oil change\r\n";

class OnlineTakeOver : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        server.serve(QStringLiteral("online/files/alice_fuels_s3cret.csv"), onlineRecords);
        addVehicle(QStringLiteral("CAR-1"));
        addVehicle(QStringLiteral("CAR-2"));
        addUser(QStringLiteral("olga"), QStringLiteral("pw"), QStringLiteral(",74,"));
        start();
        registerModulePages(*window);
        HttpOptions http;
        http.extraCaFile = server.certificate();
        // The online page on the test's server, built when its module opens.
        window->registerPage(QStringLiteral("online"), [this, http] {
            auto page =
                std::make_unique<OnlineDataPage>(window->dataModule(), window->jobRunner(), server.base(), http);
            online = page.get();
            return page;
        });
        saved = DisplayFormats::current();
        DisplayFormats comma = saved;
        comma.decimalSeparator = QLatin1Char(',');
        DisplayFormats::setCurrent(comma);
    }
    void TearDown() override { DisplayFormats::setCurrent(saved); }

    void download()
    {
        click("mbtn74");
        ASSERT_EQ(window->CurrentModule(), QStringLiteral("online"));
        find<QLineEdit>("edOnlineUsername")->setText(QStringLiteral("alice"));
        find<QLineEdit>("edOnlinePassword")->setText(QStringLiteral("s3cret"));
        click("btnOnlineLogin");
        ASSERT_EQ(online->grid()->rowCount(), 5);
    }
    QString mark(int row) const
    {
        const QTableWidgetItem* item = online->grid()->item(row, 12);
        return item ? item->text() : QString();
    }
    RecordPage* page(const char* module) const
    {
        return qobject_cast<RecordPage*>(window->modulePage(QLatin1String(module)));
    }
    QVariant pending(const char* module, const char* column) const
    {
        const Dataset& ds = page(module)->dataset();
        return ds.value(ds.currentRow(), QLatin1String(column));
    }

    HttpsServer server;
    OnlineDataPage* online = nullptr;
    DisplayFormats saved;
};

TEST_F(OnlineTakeOver, AFillUpIsTakenOverOnceAndSavedOnTheFuelPage)
{
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    download();
    click("btnOnlineCheck");
    EXPECT_EQ(mark(1), QStringLiteral("0"));
    EXPECT_EQ(mark(2), QStringLiteral("0"));

    online->grid()->selectRow(1);
    click("btnOnlineFuel");
    ASSERT_EQ(window->CurrentModule(), QStringLiteral("fuel"));
    RecordPage* fuel = page("fuel");
    EXPECT_TRUE(fuel->newRecordInProgress());
    EXPECT_EQ(pending("fuel", "MID").toInt(), 37);
    EXPECT_EQ(pending("fuel", "SID").toInt(), 101);
    EXPECT_EQ(pending("fuel", "DATE"), QVariant(QStringLiteral("2024-05-06")));
    EXPECT_EQ(pending("fuel", "FUELTYPE").toString(), QStringLiteral("Diesel"));
    EXPECT_DOUBLE_EQ(pending("fuel", "ODOMETER").toDouble(), 12345.6);
    EXPECT_DOUBLE_EQ(pending("fuel", "QUANTITY").toDouble(), 40.5);
    EXPECT_DOUBLE_EQ(pending("fuel", "COST").toDouble(), 61.25);
    EXPECT_EQ(pending("fuel", "FULL").toInt(), 1);
    EXPECT_EQ(pending("fuel", "VEHICLEID").toString(), QStringLiteral("CAR-1"));
    EXPECT_EQ(fuel->editorText(QStringLiteral("NOTE")), QStringLiteral("Caf\u00e9 \u20ac, north"));
    EXPECT_EQ(fuel->editorText(QStringLiteral("ODOMETER")), QStringLiteral("12345,6"));
    Connection check(dbPath());
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL")).toInt(), 0);

    click("btnSaveFuel");
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM FUEL WHERE MID = 37 AND SID = 101")).toInt(), 1);

    download();
    click("btnOnlineCheck");
    EXPECT_EQ(mark(1), QStringLiteral("1"));
    EXPECT_EQ(mark(2), QStringLiteral("0"));
    online->grid()->selectRow(1);
    dialogs.expect(Kind::Warning, QStringLiteral("This record has already been added!"));
    click("btnOnlineFuel");
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("online"));
}

TEST_F(OnlineTakeOver, AServiceIsTakenOverOnceAndSavedOnTheServicePage)
{
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    download();
    online->grid()->selectRow(4);
    click("btnOnlineMaintenance");
    ASSERT_EQ(window->CurrentModule(), QStringLiteral("service"));
    EXPECT_TRUE(page("service")->newRecordInProgress());
    EXPECT_EQ(pending("service", "MID").toInt(), 37);
    EXPECT_EQ(pending("service", "SID").toInt(), 104);
    EXPECT_EQ(pending("service", "NAME").toString(), QStringLiteral("Oil change"));
    EXPECT_EQ(pending("service", "DATE"), QVariant(QStringLiteral("2024-05-09")));
    EXPECT_DOUBLE_EQ(pending("service", "ODOMETER").toDouble(), 12600);
    EXPECT_DOUBLE_EQ(pending("service", "TOTALCOST").toDouble(), 180.4);
    EXPECT_EQ(pending("service", "NOTE").toString(), QStringLiteral("Filter too"));
    EXPECT_EQ(pending("service", "VEHICLEID").toString(), QStringLiteral("CAR-1"));

    click("btnSaveService");
    Connection check(dbPath());
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM SERVICE WHERE MID = 37 AND SID = 104")).toInt(), 1);
    download();
    click("btnOnlineCheck");
    EXPECT_EQ(mark(4), QStringLiteral("1"));
    online->grid()->selectRow(4);
    dialogs.expect(Kind::Warning, QStringLiteral("This record has already been added!"));
    click("btnOnlineMaintenance");
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("online"));
}

TEST_F(OnlineTakeOver, AnExpenseAndAFillUpOfAnotherVehicle)
{
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    download();
    online->grid()->selectRow(2);
    click("btnOnlineExpense");
    ASSERT_EQ(window->CurrentModule(), QStringLiteral("expense"));
    EXPECT_EQ(pending("expense", "MID").toInt(), 37);
    EXPECT_EQ(pending("expense", "SID").toInt(), 102);
    EXPECT_EQ(pending("expense", "NAME").toString(), QStringLiteral("Car wash"));
    EXPECT_DOUBLE_EQ(pending("expense", "TOTAL").toDouble(), 25.5);
    EXPECT_DOUBLE_EQ(pending("expense", "ODOMETER").toDouble(), 12400);
    EXPECT_EQ(pending("expense", "DATE"), QVariant(QStringLiteral("2024-05-07")));
    click("btnCancelExpense");

    // Another vehicle: No changes nothing; an unknown fuel type is said and the row still fills.
    download();
    online->grid()->selectRow(3);
    dialogs.expect(Kind::Warning, QStringLiteral("This fuel type is not in the database!"));
    dialogs.expect(Kind::Question, QStringLiteral("Vehicle is different!"), Dialogs::Answer::No);
    click("btnOnlineFuel");
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("online"));
    dialogs.expect(Kind::Warning, QStringLiteral("This fuel type is not in the database!"));
    dialogs.expect(Kind::Question, QStringLiteral("Vehicle is different!"), Dialogs::Answer::Yes);
    click("btnOnlineFuel");
    ASSERT_EQ(window->CurrentModule(), QStringLiteral("fuel"));
    EXPECT_EQ(pending("fuel", "FUELTYPE").toString(), QStringLiteral("Kerosene"));
    EXPECT_EQ(pending("fuel", "FULL").toInt(), 0);
    EXPECT_EQ(pending("fuel", "VEHICLEID").toString(), QStringLiteral("CAR-1"));
    EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(OnlineTakeOver, AUserWithoutTheFuelModuleGetsNoFuelPage)
{
    login(QStringLiteral("olga"), QStringLiteral("pw"));
    download();
    online->grid()->selectRow(1);
    dialogs.expect(Kind::Warning, QString());
    click("btnOnlineFuel");
    EXPECT_EQ(window->CurrentModule(), QStringLiteral("online"));
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Permission checking"));
}

// At 1280 x 768, the smallest screen the program is made for, every module page fits the
// width of the work area: nothing is reached only by scrolling sideways.
TEST_F(MainWindowTest, EveryModulePageFitsTheWorkAreaOfAWindow1280Wide)
{
    addVehicle(QStringLiteral("CAR-1"));
    start();
    registerModulePages(*window);
    window->show();
    QCoreApplication::processEvents();
    // The work area's width in a window 1280 wide: the window less the panels beside it.
    const int room = 1280 - (window->width() - find("workarea")->width());
    ASSERT_GT(room, 1000);
    const int checked = openEveryModule([&](const ModuleEntry& entry, QWidget& page) {
        EXPECT_LE(page.minimumSizeHint().width(), room) << entry.moduleKey.toStdString();
    });
    EXPECT_GT(checked, 40);
}

} // namespace
