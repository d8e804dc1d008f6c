#include "app/MainWindow.h"

#include "app/AboutPage.h"
#include "app/AppIcons.h"
#include "app/DatabaseOpening.h"
#include "app/DateFormatText.h"
#include "app/LeftPanel.h"
#include "app/LoginLog.h"
#include "app/LoginPanel.h"
#include "app/MainPage.h"
#include "app/NavigationTable.h"
#include "app/Ribbon.h"
#include "app/RibbonButton.h"
#include "app/ScreenFit.h"
#include "app/StartupChecks.h"
#include "app/StatusDot.h"
#include "app/SupportDialog.h"
#include "data/UserLogin.h"
#include "pages/record/RecordPrint.h"
#include "app/WindowStatusBar.h"
#include "app/WindowToolbar.h"
#include "app/WorkArea.h"
#include "data/Config.h"
#include "data/ConfigNotice.h"
#include "data/StoredPicture.h"
#include "modules/dashboard/DueAlarm.h"
#include "modules/dashboard/MainSummaryPanel.h"
#include "modules/dashboard/ReminderList.h"
#include "modules/dashboard/ReminderMail.h"
#include "modules/message/NewMessageCheck.h"
#include "modules/reliability/ReliabilityCalculation.h"
#include "settings/BackupRun.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/ConfigWrite.h"
#include "shell/DesktopFile.h"
#include "shell/DialogFolder.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Language.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// The stored picture of the row found by one key value; null when there is none.
QPixmap pictureOf(DataModule& data, QByteArray (*read)(const Connection&, const QString&), const QString& key)
{
    QPixmap picture;
    if (data.isConnected() && !key.isEmpty()) {
        const QByteArray stored = read(data.connection(), key);
        if (!stored.isEmpty())
            picture.loadFromData(stored);
    }
    return picture;
}

} // namespace

MainWindow::MainWindow(ShellOptions options, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options))
{
    Session::instance().reset();
    Session::instance().setModuleOpener(this);
    Session::instance().setJobRunner(&m_jobs);
    // Printed forms read their templates where the program's other shipped files are.
    RecordPrint::setTemplateFolder(m_options.programFolder);
    buildWindow();
    FormCreate();
    followSettings();
}

MainWindow::~MainWindow()
{
    m_timer.stop();
    if (Session::instance().moduleOpener() == this)
        Session::instance().setModuleOpener(nullptr);
    if (Session::instance().jobRunner() == &m_jobs)
        Session::instance().setJobRunner(nullptr);
    // The pages go before the data module whose datasets they show.
    m_mainPage->detach();
    m_navigator->deletePages();
    DialogFolder::set(QString());
}

void MainWindow::buildWindow()
{
    setObjectName(QStringLiteral("mainfrm"));
    setWindowTitle(QStringLiteral("Trovadex"));
    setWindowIcon(AppIcons::application());
    m_fit = new ScreenFit(*this);

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolbar = new WindowToolbar;
    m_toolbar->ribbon().followCaptions();
    m_toolbar->hide();
    column->addWidget(m_toolbar);
    column->addLayout(buildBody(), 1);
    setCentralWidget(central);
    m_status = new WindowStatusBar;
    setStatusBar(m_status);

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, &MainWindow::Timer1Timer);

    m_navigator = new ModuleNavigator(*m_workarea, m_toolbar->ribbon(), *m_left, m_toolbar->activeModule(), this);
    startServices();
    connectNavigation();
    buildTrayIcon();
    // The About page is the window's own, built like the module pages when first opened.
    registerPage(QStringLiteral("about"), [this] {
        auto page = std::make_unique<AboutPage>();
        page->setDatabaseVersion(m_dbVersion > 0 ? QString::number(m_dbVersion) : QString());
        connect(page.get(), &AboutPage::homeClicked, this,
                [this] { guarded("btnHome5Click", [&] { showMainPage(); }); });
        return page;
    });
}

QLayout* MainWindow::buildBody()
{
    // The left shortcuts, the work area of module pages and the login panel in its place.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    m_left = new LeftPanel;
    m_left->hide();
    body->addWidget(m_left);

    m_workarea = new WorkArea;
    m_mainPage = new MainPage(m_data);
    m_workarea->place(NavigationTable::MainPage, m_mainPage);
    m_workarea->hide();
    body->addWidget(m_workarea, 1);

    m_login = new LoginPanel;
    auto* loginHolder = new QWidget;
    loginHolder->setObjectName(QStringLiteral("loginholder"));
    auto* loginLayout = new QVBoxLayout(loginHolder);
    loginLayout->addStretch(1);
    loginLayout->addWidget(m_login, 0, Qt::AlignHCenter);
    loginLayout->addStretch(2);
    body->addWidget(loginHolder, 1);
    connect(m_login, &QWidget::destroyed, loginHolder, &QWidget::deleteLater);
    return body;
}

void MainWindow::startServices()
{
    // The due-item icon follows the commits and each login; the due-item list's scan serves it
    // when there is one.
    m_dueAlarm = new DueAlarm(m_data, this);
    connect(m_dueAlarm, &DueAlarm::changed, m_toolbar->alarmIcon(), &QWidget::setVisible);
    connect(&Session::instance(), &Session::currentUserChanged, m_dueAlarm, &DueAlarm::refreshSoon);
    // The envelope shows while unread messages wait for the user; it follows the commits.
    m_newMessages = new NewMessageCheck(m_data, this);
    connect(m_newMessages, &NewMessageCheck::changed, m_toolbar->messageIcon(), &QWidget::setVisible);
    // The due-item list compares with the Main page's service total; its list file is written
    // where the program writes as it runs.
    m_reminders = new ReminderList(m_data, &m_mainPage->summary().costSums(), this);
    m_reminders->mail().setListFolder(m_options.files().runtimeFolder());
    connect(m_reminders, &ReminderList::scanned, m_dueAlarm, &DueAlarm::take);
    // The reliability index the calculation makes is shown on the tool bar.
    m_reliability = new ReliabilityCalculation(m_data, this);
    connect(m_reliability, &ReliabilityCalculation::indexShown, m_toolbar, &WindowToolbar::showReliability);
}

void MainWindow::connectNavigation()
{
    connect(&m_toolbar->ribbon(), &Ribbon::buttonClicked, this, &MainWindow::buttonClick);
    connect(m_left, &LeftPanel::buttonClicked, this, &MainWindow::buttonClick);
    connect(m_login, &LoginPanel::loginRequested, this, &MainWindow::btnLoginClick);
    connect(m_login, &LoginPanel::userChosen, this, &MainWindow::showUserPicture);
    connect(m_toolbar->messageIcon(), &QToolButton::clicked, this, [this] { buttonClick(QStringLiteral("mesimg")); });
    connect(m_toolbar->alarmIcon(), &QToolButton::clicked, this, [this] { buttonClick(QStringLiteral("alarm")); });
    connect(m_mainPage, &MainPage::vehicleChosen, this, &MainWindow::vehicleChosen);
    connect(m_mainPage, &MainPage::addVehicleClicked, this, [this] { buttonClick(QStringLiteral("mbtn30")); });
    connect(m_mainPage, &MainPage::updateReliabilityClicked, this,
            [this] { guarded("btnUpdateReliabilityClick", [&] { m_reliability->run(); }); });
    connect(m_mainPage, &MainPage::updateReminderClicked, this,
            [this] { guarded("btnUpdateReminderClick", [&] { refreshReminderList(); }); });
    // A page that renames, deactivates or deletes the current vehicle names the one that
    // follows; the Main page's list and figures go with it.
    connect(&Session::instance(), &Session::currentVehicleChanged, this, [this](const QString& idName) {
        if (idName != m_toolbar->vehicle())
            guarded("DBGrid8CellClick", [&] { m_mainPage->selectVehicle(idName); });
    });
}

void MainWindow::buildTrayIcon()
{
    if (!m_options.trayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(AppIcons::application(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon1"));
    m_tray->setToolTip(QStringLiteral("Trovadex"));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("traypopup"));
    QAction* exitItem = menu->addAction(QString());
    exitItem->setObjectName(QStringLiteral("MenuItem1"));
    CaptionRegistry::instance().addProperty(exitItem, "text", QStringLiteral("app_exit"));
    connect(exitItem, &QAction::triggered, this, &MainWindow::btnExitClick);
    m_tray->setContextMenu(menu);
    m_tray->show();
}

QString MainWindow::languagesDir() const
{
    return QDir(m_options.programFolder).filePath(QStringLiteral("languages"));
}

void MainWindow::FormCreate()
{
    const FileLocations files = m_options.files();
    guarded("MainIniFile", [&] { Config::install(std::make_unique<IniFile>(files.configFile())); });
    guarded("FormCreate", [&] {
        Config& config = Config::instance();

        // Date and time formats of the configuration, unless the system's are chosen.
        if (!config.read(ConfigKeys::UseDefaultDateFormat))
            DateFormatText::applyConfigured();

        m_navigator->applyVisibility();
        m_toolbar->ribbon().setStyleIndex(config.read(ConfigKeys::ToolbarStyle));

        // The counter stops at its maximum; a file that refuses it does not stop the start.
        const int starts = config.read(ConfigKeys::Starts);
        writeConfiguration("FormCreate", [&] {
            config.write(ConfigKeys::Starts, starts < std::numeric_limits<int>::max() ? starts + 1 : starts);
        });

        setGeometry(QRect(config.read(ConfigKeys::Left), config.read(ConfigKeys::Top), config.read(ConfigKeys::Width),
                          config.read(ConfigKeys::Height)));
        m_fit->fit();
        if (config.read(ConfigKeys::FullScreen))
            setWindowState(windowState() | Qt::WindowMaximized);
        else
            setWindowState(windowState() & ~Qt::WindowMaximized);

        m_toolbar->setVehiclePictureShown(config.read(ConfigKeys::ShowActiveVehicle));
        Language::apply(config.read(ConfigKeys::Language), languagesDir());
    });
}

void MainWindow::followSettings()
{
    // Each key's after-effect at once, as start-up applies it; what a key changes on a page
    // (its cost panel) that page follows itself.
    const auto dates = [this] {
        DateFormatText::applyConfigured();
        // Grids show their dates in the formats in force when they paint.
        m_workarea->update();
    };
    ConfigNotice::follow(ConfigKeys::UseDefaultDateFormat, this, dates);
    ConfigNotice::follow(ConfigKeys::DefaultDateFormat, this, dates);
    ConfigNotice::follow(ConfigKeys::DefaultDateSeparatorFormat, this, dates);
    ConfigNotice::follow(ConfigKeys::ToolbarStyle, this, [this] {
        m_toolbar->ribbon().setStyleIndex(Config::instance().read(ConfigKeys::ToolbarStyle));
    });
    ConfigNotice::follow(ConfigKeys::Language, this,
                         [this] { Language::apply(Config::instance().read(ConfigKeys::Language), languagesDir()); });
    ConfigNotice::follow(ConfigKeys::ShowActiveVehicle, this, [this] {
        m_toolbar->setVehiclePictureShown(Config::instance().read(ConfigKeys::ShowActiveVehicle));
        showVehiclePicture(m_toolbar->vehicle());
    });
}

void MainWindow::followBackup(BackupRun& backup)
{
    m_toolbar->followBackup(backup);
    connect(&backup, &BackupRun::runningChanged, this, [this](bool running) {
        // A copy that did not end in a restart leaves the program going on as before.
        if (running)
            m_timer.stop();
        else if (m_data.isConnected())
            m_timer.start();
    });
    connect(&backup, &BackupRun::restartNeeded, this, &MainWindow::restartAfterMessage);
}

void MainWindow::restartAfterMessage()
{
    m_timer.stop();
    guarded("btnRestartClick", [&] { Dialogs::instance().information(tr_("msg_7"), tr_("msg_249")); });
    btnRestartClick();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_fit->firstShown();
    if (!m_shown)
        QTimer::singleShot(0, this, &MainWindow::FormShow);
}

void MainWindow::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [&] {
        if (!openDatabase())
            return;
        Config& config = Config::instance();
        const QPixmap branding = StartupChecks::brandingPicture(m_options.programFolder);
        if (!branding.isNull())
            m_mainPage->setBrandingPicture(branding);
        if (config.read(ConfigKeys::CheckUpdate))
            StartupChecks::checkForUpdate(m_options, this);
        StartupChecks::backupReminder();
        StartupChecks::screenCheck(m_options.screenSize());
        StartupChecks::supportPrompt(this);
        m_startupDone = true;
        Session::instance().setStartupDone(true);
        if (!m_login->isHidden() && m_login->password()->isEnabled())
            m_login->password()->setFocus();
    });
}

bool MainWindow::openDatabase()
{
    DatabaseOpening opening(m_data, m_options.files());
    opening.onChecked = [this](int version, const QString& path) {
        m_dbVersion = version;
        m_status->setDatabaseVersion(version);
        m_status->setDatabasePath(path);
    };
    switch (opening.run()) {
    case DatabaseOpening::Result::Restarting:
        btnRestartClick();
        return false;
    case DatabaseOpening::Result::NotConnected:
        Dialogs::instance().error(tr_("msg_7"), opening.refusal().isEmpty() ? tr_("msg_9") : opening.refusal());
        return true;
    case DatabaseOpening::Result::Connected:
        break;
    }
    m_mainPage->attach();
    DialogFolder::set(m_options.files().dialogFolder(m_data.connection().path()));
    m_login->setUserNames(UserLogin::userNames(m_data.connection()));
    if (opening.chosen())
        Dialogs::instance().information(tr_("msg_7"), tr_("msg_8"));
    const bool loggedIn = applyDatabaseSwitches();
    m_data.rememberDataVersion();
    m_timer.start();
    refreshReminderList();
    // The mail at start goes with the start that logs in by itself; otherwise it goes after
    // the login, once.
    if (loggedIn && Config::instance().read(ConfigKeys::EmailSendStart))
        sendReminderEmail("FormShow");
    return true;
}

bool MainWindow::applyDatabaseSwitches()
{
    const DatabaseSwitches switches = DatabaseSwitches::read(m_data);
    if (Config::instance().read(ConfigKeys::VersionControl) && switches.appVersion != QLatin1String("0")
        && switches.appVersion != QLatin1String(TROVADEX_VERSION))
        Dialogs::instance().information(tr_("msg_10"), tr_("msg_11"));
    Session::instance().setClosedFrozen(switches.closedFrozen);
    m_hideLogPanel = switches.hideLogPanel;
    if (m_hideLogPanel)
        m_login->hide();
    if (switches.autoStart)
        startAutomaticLogin();
    if (switches.hideDbPath)
        m_status->clearDatabasePath();
    m_log.setOn(switches.userLog);
    if (switches.autoStart)
        m_log.logAutomaticStart(m_status->user());
    return switches.autoStart;
}

void MainWindow::startAutomaticLogin()
{
    const QString user = QStringLiteral("auto-admin");
    showWorkArea();
    m_navigator->applyRights(Rights::moduleButtons());
    showMainPage();
    m_status->setUser(user);
    m_login->loginButton()->setEnabled(false);
    m_login->setInputEnabled(false);
    // The automatic start keeps no access level, so every operation right is granted.
    Session::instance().setRights(QString(), QString(), true);
    Session::instance().setCurrentUser(user);
    chooseFirstVehicle();
    m_newMessages->CheckNewMessage();
}

void MainWindow::chooseFirstVehicle()
{
    if (!m_mainPage->selectFirstVehicle())
        vehicleChosen(QString());
}

void MainWindow::vehicleChosen(const QString& idName)
{
    m_toolbar->showVehicle(idName);
    // An index belongs to the vehicle it was calculated for.
    m_toolbar->clearReliability();
    Session::instance().setCurrentVehicle(idName);
    showVehiclePicture(idName);
}

void MainWindow::showVehiclePicture(const QString& idName)
{
    if (!m_toolbar->showsVehiclePicture())
        return;
    guarded("DBGrid8CellClick",
            [&] { m_toolbar->setVehiclePicture(pictureOf(m_data, &StoredPicture::ofVehicle, idName)); });
}

void MainWindow::showWorkArea()
{
    m_login->parentWidget()->hide();
    m_toolbar->show();
    m_left->show();
    m_workarea->show();
}

void MainWindow::showLoginPanel()
{
    // Users created or renamed since the last login are offered.
    if (m_data.isConnected())
        m_login->setUserNames(UserLogin::userNames(m_data.connection()));
    m_workarea->hide();
    m_left->hide();
    m_toolbar->hide();
    m_login->parentWidget()->setVisible(!m_hideLogPanel);
}

void MainWindow::showUserPicture(const QString& userName)
{
    guarded("usernameChange",
            [&] { m_login->showPicture(pictureOf(m_data, &StoredPicture::ofUser, userName), userName); });
}

void MainWindow::btnLoginClick()
{
    WaitCursor cursor;
    const QString typed = m_login->password()->text();
    const ErrorLog::ScopedSecret secret(typed);
    guarded("btnLoginClick", [&] {
        // Login is one step: the password check and the LOG row are committed together before
        // anything of the login shows; a database that another installation keeps locked
        // leaves the login panel as it was, and the guard tells the user it is busy.
        const std::optional<UserLogin::Login> granted = m_log.logIn(m_login->userName()->currentText(), typed);
        if (!granted) {
            cursor.restore();
            m_login->password()->clear();
            Dialogs::instance().error(tr_("msg_5"), tr_("msg_6"));
            return;
        }
        const UserLogin::UserRecord* user = &granted->user;
        m_status->setUser(user->userName);
        Session::instance().setRights(user->accessLevel, user->accessModule, user->administrator);
        m_navigator->applyRights(Rights::ModuleRights(user->accessModule, user->administrator));
        showMainPage();
        if (!user->language.isEmpty())
            Language::apply(user->language, languagesDir());
        m_login->loginButton()->setEnabled(false);
        m_navigator->setLogoutEnabled(true);
        chooseFirstVehicle();
        Session::instance().setCurrentUser(user->userName);
        refreshReminderList();
        if (Config::instance().read(ConfigKeys::EmailSendStart))
            sendReminderEmail("btnLoginClick");
        m_newMessages->CheckNewMessage();
        m_login->password()->clear();
        m_login->setInputEnabled(false);
        showWorkArea();
    });
}

void MainWindow::btnLogoutClick()
{
    guarded("btnLogoutClick", [&] {
        if (!LeaveModules())
            return;
        m_login->password()->clear();
        m_status->clearUser();
        m_login->loginButton()->setEnabled(true);
        m_navigator->setLogoutEnabled(false);
        m_navigator->loggedOut();
        Session::instance().clearRights();
        m_login->setInputEnabled(true);
        showLoginPanel();
        m_log.logOut();
    });
}

int MainWindow::currentPage() const
{
    return m_workarea->currentPage();
}

StatusDot* MainWindow::statusDot() const
{
    return m_status->dot();
}

void MainWindow::buttonClick(const QString& name)
{
    if (const ModuleEntry* entry = NavigationTable::byButton(name)) {
        m_navigator->open(*entry);
        return;
    }
    // The shortcuts of the left panel and the tool bar icons lead where their ribbon buttons
    // lead; the icons only where the user's rights lead.
    if (const QString target = NavigationTable::shortcutTarget(name); !target.isEmpty()) {
        const RibbonButton* b = m_toolbar->ribbon().button(target);
        if (!NavigationTable::isToolbarIcon(name) || (b && b->isEnabled() && !b->isHidden()))
            buttonClick(target);
    } else if (name == QLatin1String("btnLogout") || name == QLatin1String("leftlogout")) {
        btnLogoutClick();
    } else if (name == QLatin1String("btnExit") || name == QLatin1String("leftexit")) {
        btnExitClick();
    } else if (name == QLatin1String("lefthome")) {
        guarded("leftHomeClick", [&] {
            if (LeaveModules())
                m_workarea->showPage(NavigationTable::MainPage);
        });
    } else if (name == QLatin1String("btnReadme")) {
        guarded("btnReadmeClick", [&] { openLocalFile(QStringLiteral("readme.txt")); });
    } else if (name == QLatin1String("btnUserguide")) {
        guarded("btnUserguideClick", [&] { openLocalFile(QStringLiteral("doc/userguide.html")); });
    } else if (name == QLatin1String("btnSupportPage")) {
        guarded("btnSupportPageClick", [&] { SupportDialog::ask(this); });
    }
}

void MainWindow::openLocalFile(const QString& relativePath)
{
    // The readme and the user guide are shipped beside the executable; one that is missing or
    // that no program shows is told, never passed over in silence.
    const QString path = QDir(m_options.programFolder).filePath(relativePath);
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        Dialogs::instance().warning(tr_("msg_122"), tr_("app_docmissing").arg(shown));
    else if (!m_options.openDocument(path))
        DesktopFile::tellNotOpened(path);
}

void MainWindow::Timer1Timer()
{
    const bool ok = guarded("Timer1Timer", [&] {
        const qint64 now = m_data.currentDataVersion();
        m_status->dot()->setState(now == m_data.lastDataVersion() ? StatusDot::State::Unchanged
                                                        : StatusDot::State::ChangedElsewhere);
    });
    if (!ok)
        m_timer.stop();
}

bool MainWindow::backupQuestion()
{
    if (!m_toolbar->backupRunning())
        return true;
    if (Dialogs::instance().message(tr_("msg_7"), tr_("msg_149"), Dialogs::Kind::Error,
                                    Dialogs::Answers(Dialogs::Answer::Yes) | Dialogs::Answer::No)
        != Dialogs::Answer::Yes)
        return false;
    // The copy stops and its thread ends before anything closes.
    m_jobs.cancelAll();
    m_toolbar->hideBackupProgress();
    Dialogs::instance().warning(tr_("msg_7"), tr_("msg_244"));
    return true;
}

void MainWindow::closeDown()
{
    m_timer.stop();
    guarded("btnExitClick", [&] { m_log.logOut(); });
    // The reminder e-mail is sent in its own guard: it never keeps the program from closing.
    if (Config::instance().read(ConfigKeys::EmailSendClose)) {
        guarded("btnExitClick", [&] { refreshReminderList(); });
        sendReminderEmail("btnExitClick");
    }
    guarded("btnExitClick", [&] {
        m_jobs.cancelAll();
        m_mainPage->detach();
        m_data.close();
    });
    guarded("btnExitClick", [&] {
        if (!isMaximized()) {
            Config& config = Config::instance();
            const QRect g = geometry();
            config.write(ConfigKeys::Top, g.y());
            config.write(ConfigKeys::Left, g.x());
            config.write(ConfigKeys::Height, g.height());
            config.write(ConfigKeys::Width, g.width());
        }
    });
}

bool MainWindow::mayClose(const char* procedureName, bool whenFailed)
{
    // A running backup, a page with unsaved changes and the configured confirmation each ask.
    bool allowed = whenFailed;
    guarded(procedureName, [&] {
        allowed = backupQuestion() && LeaveModules()
            && (!Config::instance().read(ConfigKeys::ConfirmExit)
                || Dialogs::instance().question(tr_("msg_122"), tr_("msg_123")) == Dialogs::Answer::Yes);
    });
    return allowed;
}

void MainWindow::btnExitClick()
{
    if (!mayClose("btnExitClick", false))
        return;
    closeDown();
    terminate();
}

bool MainWindow::FormCloseQuery()
{
    // Closing the window is not kept from by a failure of its own questions.
    const bool allowed = mayClose("FormCloseQuery", true);
    if (allowed && !m_log.logoutLogged())
        closeDown();
    return allowed;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_terminating || FormCloseQuery()) {
        m_terminating = true;
        if (m_tray)
            m_tray->hide();
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::terminate()
{
    m_terminating = true;
    if (m_tray)
        m_tray->hide();
    close();
    m_options.quitProgram();
}

void MainWindow::btnRestartClick()
{
    m_timer.stop();
    m_jobs.cancelAll();
    m_mainPage->detach();
    m_data.close();
    m_options.startProgram();
    terminate();
}

void MainWindow::refreshReminderList()
{
    guarded("btnReminderRefreshClick", [&] { m_reminders->refresh(); });
}

void MainWindow::sendReminderEmail(const char* procedureName)
{
    // As a click on the Reminder page's e-mail tool: the mail logs its own failures under that
    // tool's name. The caller's next steps wait until the send has ended, so that closing never
    // closes the data module under it; the window keeps painting meanwhile.
    guarded(procedureName, [&] {
        guarded(ReminderMail::procedureName, [&] { m_reminders->send(this); });
        m_reminders->mail().finish();
    });
}
