#include "app/MainWindow.h"
#include "exchange/UpdateCheck.h"
#include "app/AboutPage.h"
#include "app/AppIcons.h"
#include "app/DateFormatText.h"
#include "app/LeftPanel.h"
#include "app/LoginPanel.h"
#include "app/MainPage.h"
#include "app/NavigationTable.h"
#include "app/Ribbon.h"
#include "app/RibbonButton.h"
#include "app/RibbonLayout.h"
#include "app/RibbonPane.h"
#include "app/StatusDot.h"
#include "app/SupportDialog.h"
#include "app/UserLogin.h"
#include "data/AppError.h"
#include "data/Config.h"
#include "data/ConfigNotice.h"
#include "data/DisplayFormats.h"
#include "data/SchemaUpgrade.h"
#include "data/StoredPicture.h"
#include "modules/dashboard/DueAlarm.h"
#include "modules/message/NewMessageCheck.h"
#include "settings/BackupRun.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/ConfigWrite.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Language.h"
#include "pages/record/ModulePage.h"
#include "pages/record/RecordPage.h"
#include "pages/record/RecordPrint.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QAbstractButton>
#include <QScreen>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QPalette>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <limits>

namespace {

// The optional ribbon buttons and the Modules key that shows or hides each.
struct OptionalModule {
    const char* button;
    BoolKey key;
};

const OptionalModule optionalModules[] = {
    {"mbtn3", ConfigKeys::ModuleSQL},
    {"mbtn47", ConfigKeys::ModuleSites},
    {"mbtn12", ConfigKeys::ModuleDocuments},
    {"mbtn21", ConfigKeys::ModuleDatabaseImport},
    {"btnComparison", ConfigKeys::ModuleComparison},
    {"mbtn4", ConfigKeys::ModuleMessage},
    {"mbtn43", ConfigKeys::ModuleOdometer},
    {"mbtn33", ConfigKeys::ModuleTire},
    {"mbtn34", ConfigKeys::ModuleTrip},
    {"mbtn36", ConfigKeys::ModuleAccident},
    {"mbtn37", ConfigKeys::ModuleBreakdown},
    {"mbtn44", ConfigKeys::ModuleNote},
    {"mbtn46", ConfigKeys::ModuleReliability},
    {"mbtn74", ConfigKeys::ModuleOnlineData},
    {"btnTravelOrder", ConfigKeys::ModuleTravelOrder},
    {"mbtn24", ConfigKeys::ModuleFuelPrice},
    {"mbtn35", ConfigKeys::ModuleIncome},
    {"mbtn17", ConfigKeys::ModulePurchaseOrder},
    {"mbtn41", ConfigKeys::ModuleWorkOrder},
    {"mbtn22", ConfigKeys::ModuleDepreciation},
    {"mbtn23", ConfigKeys::ModuleLoan},
    {"btnConsumptions", ConfigKeys::ModuleConsumptions},
    {"btnFleet", ConfigKeys::ModuleFleet},
};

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

// The stored window rectangle (the inside of the window, as geometry() gives it) moved and
// shrunk so that the window with its frame (title bar and borders) lies within the screen's
// free area: a size stored on a larger screen (or the 1280 x 1024 default) never reaches below
// a smaller one, and the title bar never goes above it.
QRect fittedToScreen(QRect stored, const QMargins& frame, const QRect& available)
{
    if (!available.isValid())
        return stored;
    const QRect room = available.marginsRemoved(frame);
    stored.setWidth(std::max(1, std::min(stored.width(), room.width())));
    stored.setHeight(std::max(1, std::min(stored.height(), room.height())));
    stored.moveLeft(std::clamp(stored.left(), room.left(), std::max(room.left(), room.right() - stored.width() + 1)));
    stored.moveTop(std::clamp(stored.top(), room.top(), std::max(room.top(), room.bottom() - stored.height() + 1)));
    return stored;
}

QString switchValue(DataModule& data, const char* parameter)
{
    return data.setting(QString::fromLatin1(parameter));
}

} // namespace

MainWindow::MainWindow(ShellOptions options, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options))
{
    Session::instance().reset();
    Session::instance().setModuleOpener(this);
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
    // The pages go before the data module whose datasets they show.
    m_mainPage->detach();
    const QList<QWidget*> pages = m_pages.values();
    m_pages.clear();
    qDeleteAll(pages);
}

void MainWindow::buildWindow()
{
    setObjectName(QStringLiteral("mainfrm"));
    setWindowTitle(QStringLiteral("Trovadex"));
    setWindowIcon(AppIcons::application());

    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildToolbar());
    column->addLayout(buildBody(), 1);
    setCentralWidget(central);
    buildStatusBar();

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, &MainWindow::Timer1Timer);

    connectNavigation();
    registerRibbonCaptions();
    buildTrayIcon();
    registerPage(QStringLiteral("about"), m_aboutPage);
}

QWidget* MainWindow::buildToolbar()
{
    // The ribbon, the current vehicle, the active module, the message and due icons and the
    // backup progress.
    m_toolbar = new QWidget;
    m_toolbar->setObjectName(QStringLiteral("pnlToolbar"));
    auto* toolbarColumn = new QVBoxLayout(m_toolbar);
    toolbarColumn->setContentsMargins(0, 0, 0, 0);
    toolbarColumn->setSpacing(2);
    m_ribbon = new Ribbon;
    m_ribbon->setMaximumHeight(m_ribbon->sizeHint().height());
    // Logout waits for a login; the automatic start never enables it.
    m_ribbon->button(QStringLiteral("btnLogout"))->setEnabled(false);
    toolbarColumn->addWidget(m_ribbon);
    CaptionRegistry& captions = CaptionRegistry::instance();
    auto* info = new QHBoxLayout;
    info->setContentsMargins(6, 0, 6, 2);
    auto* vehicleLabel = new QLabel;
    captions.addProperty(vehicleLabel, "text", QStringLiteral("app_vehicle"));
    m_vehicle = new QLineEdit;
    m_vehicle->setObjectName(QStringLiteral("vehicle"));
    m_vehicle->setReadOnly(true);
    m_vehicle->setMaximumWidth(220);
    m_activeModule = new QLabel;
    m_activeModule->setObjectName(QStringLiteral("lbactivemodule"));
    captions.addProperty(m_activeModule, "text", QStringLiteral("app_main"));
    QFont bold = m_activeModule->font();
    bold.setBold(true);
    m_activeModule->setFont(bold);
    // The message and due-item icons show when their modules have something waiting.
    const auto toolbarIcon = [&captions](const char* name, const char* hintId, const char* themeIcon) {
        auto* b = new QToolButton;
        b->setObjectName(QLatin1String(name));
        captions.addProperty(b, "toolTip", QLatin1String(hintId));
        b->setIcon(AppIcons::themed(QLatin1String(themeIcon), b->toolTip()));
        b->setAutoRaise(true);
        b->hide();
        return b;
    };
    m_mesimg = toolbarIcon("mesimg", "app_messagearrived", "mail-unread");
    m_alarm = toolbarIcon("alarm", "app_dueitem", "appointment-soon;appointment-reminder");
    // The due-item icon follows the commits and each login; a login's scan of the Reminder page
    // serves it when there is one.
    m_dueAlarm = new DueAlarm(m_data, this);
    connect(m_dueAlarm, &DueAlarm::changed, m_alarm, &QWidget::setVisible);
    connect(&Session::instance(), &Session::currentUserChanged, m_dueAlarm, &DueAlarm::refreshSoon);
    m_backupProgress = new QProgressBar;
    m_backupProgress->setObjectName(QStringLiteral("DBprogress"));
    m_backupProgress->setMaximumWidth(200);
    m_backupProgress->hide();
    m_vehiclePicture = new QLabel;
    m_vehiclePicture->setObjectName(QStringLiteral("tbpicturepanel"));
    m_vehiclePicture->setFixedSize(64, 40);
    m_vehiclePicture->setAlignment(Qt::AlignCenter);
    m_vehiclePicture->hide();
    info->addWidget(m_vehiclePicture);
    info->addWidget(vehicleLabel);
    info->addWidget(m_vehicle);
    // The reliability index of the vehicle, shown once it is calculated.
    m_reliabilityCaption = new QLabel;
    m_reliabilityCaption->setObjectName(QStringLiteral("lblri"));
    captions.addProperty(m_reliabilityCaption, "text", QStringLiteral("app_lblri"));
    m_reliabilityCaption->hide();
    m_reliability = new QLabel;
    m_reliability->setObjectName(QStringLiteral("sumfact"));
    m_reliability->setFont(bold);
    m_reliability->hide();
    info->addSpacing(8);
    info->addWidget(m_reliabilityCaption);
    info->addWidget(m_reliability);
    info->addSpacing(12);
    info->addWidget(m_activeModule);
    info->addStretch(1);
    info->addWidget(m_backupProgress);
    info->addWidget(m_mesimg);
    info->addWidget(m_alarm);
    toolbarColumn->addLayout(info);
    // The envelope shows while unread messages wait for the user; it follows the commits.
    m_newMessages = new NewMessageCheck(m_data, this);
    connect(m_newMessages, &NewMessageCheck::changed, m_mesimg, &QWidget::setVisible);
    m_toolbar->hide();
    return m_toolbar;
}

QLayout* MainWindow::buildBody()
{
    // The left shortcuts, the work area of module pages and the login panel in its place.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    m_left = new LeftPanel;
    m_left->hide();
    body->addWidget(m_left);

    m_workarea = new QStackedWidget;
    m_workarea->setObjectName(QStringLiteral("workarea"));
    m_mainPage = new MainPage(m_data);
    m_aboutPage = new AboutPage;
    addWorkAreaPage(NavigationTable::MainPage, m_mainPage);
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

void MainWindow::buildStatusBar()
{
    // User, a free panel, the database path, the database version and the dot.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_dot = new StatusDot;
    m_statusUser = new QLabel;
    m_statusUser->setObjectName(QStringLiteral("StatusPanel0"));
    m_statusUser->setMinimumWidth(250);
    m_statusUser->setAlignment(Qt::AlignCenter);
    m_statusInfo = new QLabel;
    m_statusInfo->setObjectName(QStringLiteral("StatusPanel1"));
    m_statusInfo->setMinimumWidth(100);
    m_statusInfo->setAlignment(Qt::AlignCenter);
    m_statusPath = new QLabel;
    m_statusPath->setObjectName(QStringLiteral("StatusPanel2"));
    // A long path is cut on screen rather than widening the window; the tool tip holds it whole.
    m_statusPath->setMinimumWidth(200);
    m_statusPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusPath->setAlignment(Qt::AlignCenter);
    m_statusDbVersion = new QLabel;
    m_statusDbVersion->setObjectName(QStringLiteral("dbverstatus"));
    CaptionRegistry::instance().add(m_statusDbVersion, QStringLiteral("app_dbversion"), [this](const QString& t) {
        m_statusDbVersion->setText(m_dbVersion > 0 ? t.arg(m_dbVersion) : QString());
    });
    bar->addWidget(m_dot);
    bar->addWidget(m_statusUser);
    bar->addWidget(m_statusInfo);
    bar->addWidget(m_statusPath, 1);
    bar->addPermanentWidget(m_statusDbVersion);
}

void MainWindow::connectNavigation()
{
    connect(m_ribbon, &Ribbon::buttonClicked, this, &MainWindow::buttonClick);
    connect(m_left, &LeftPanel::buttonClicked, this, &MainWindow::buttonClick);
    connect(m_login, &LoginPanel::loginRequested, this, &MainWindow::btnLoginClick);
    connect(m_login, &LoginPanel::userChosen, this, &MainWindow::showUserPicture);
    connect(m_mesimg, &QToolButton::clicked, this, [this] { buttonClick(QStringLiteral("mesimg")); });
    connect(m_alarm, &QToolButton::clicked, this, [this] { buttonClick(QStringLiteral("alarm")); });
    connect(m_mainPage, &MainPage::vehicleChosen, this, &MainWindow::vehicleChosen);
    connect(m_mainPage, &MainPage::addVehicleClicked, this, [this] { buttonClick(QStringLiteral("mbtn30")); });
    connect(m_mainPage, &MainPage::updateReliabilityClicked, this, [this] {
        guarded("btnUpdateReliabilityClick", [&] {
            if (QWidget* page = modulePage(QStringLiteral("reliability")))
                QMetaObject::invokeMethod(page, "btnCalcReliabilityIndexClick");
        });
    });
    connect(m_mainPage, &MainPage::updateReminderClicked, this,
            [this] { guarded("btnUpdateReminderClick", [&] { refreshReminderList(); }); });
    // A page that renames, deactivates or deletes the current vehicle names the one that
    // follows; the Main page's list and figures go with it.
    connect(&Session::instance(), &Session::currentVehicleChanged, this, [this](const QString& idName) {
        if (idName != m_vehicle->text())
            guarded("DBGrid8CellClick", [&] { m_mainPage->selectVehicle(idName); });
    });
    connect(m_aboutPage, &AboutPage::homeClicked, this, [this] { guarded("btnHome5Click", [&] { showMainPage(); }); });
}

void MainWindow::registerRibbonCaptions()
{
    // Ribbon captions follow the language; a caption the catalogue does not hold keeps its
    // English text.
    CaptionRegistry& captions = CaptionRegistry::instance();
    const auto follows = [](const QString& id) { return !id.isEmpty() && Catalogue::contains(id); };
    for (const RibbonTabSpec& tab : RibbonLayout::tabs()) {
        if (follows(tab.captionId)) {
            const QString name = tab.name;
            captions.add(m_ribbon, tab.captionId, [this, name](const QString& t) { m_ribbon->setTabCaption(name, t); });
        }
        for (const RibbonPaneSpec& pane : tab.panes) {
            if (follows(pane.captionId)) {
                const QString name = pane.name;
                captions.add(m_ribbon, pane.captionId, [this, name](const QString& t) {
                    if (RibbonPane* p = m_ribbon->pane(name))
                        p->setCaption(t);
                });
            }
            for (const RibbonButtonSpec& b : pane.buttons) {
                if (!follows(b.captionId))
                    continue;
                const QString name = b.name;
                captions.add(m_ribbon, b.captionId, [this, name](const QString& t) { m_ribbon->setButtonCaption(name, t); });
            }
        }
    }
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
    guarded("MainIniFile", [&] {
        Config::install(std::make_unique<IniFile>(fileLocations().configFile()));
    });
    guarded("FormCreate", [&] {
        Config& config = Config::instance();

        // Date and time formats of the configuration, unless the system's are chosen.
        if (!config.read(ConfigKeys::UseDefaultDateFormat))
            applyDateFormats();

        // The Settings page loads its keys into its controls when that page is registered.
        applyModuleVisibility();
        m_ribbon->setStyleIndex(config.read(ConfigKeys::ToolbarStyle));

        // The counter stops at its maximum; a file that refuses it does not stop the start.
        const int starts = config.read(ConfigKeys::Starts);
        writeConfiguration("FormCreate", [&] {
            config.write(ConfigKeys::Starts, starts < std::numeric_limits<int>::max() ? starts + 1 : starts);
        });

        setGeometry(QRect(config.read(ConfigKeys::Left), config.read(ConfigKeys::Top), config.read(ConfigKeys::Width),
                          config.read(ConfigKeys::Height)));
        fitToScreen();
        if (config.read(ConfigKeys::FullScreen))
            setWindowState(windowState() | Qt::WindowMaximized);
        else
            setWindowState(windowState() & ~Qt::WindowMaximized);

        m_vehiclePicture->setVisible(config.read(ConfigKeys::ShowActiveVehicle));
        Language::apply(config.read(ConfigKeys::Language), languagesDir());
    });
}

void MainWindow::applyDateFormats()
{
    const Config& config = Config::instance();
    DisplayFormats formats = DisplayFormats::current();
    if (config.read(ConfigKeys::UseDefaultDateFormat)) {
        const DisplayFormats system;
        formats.shortDateFormat = system.shortDateFormat;
        formats.longTimeFormat = system.longTimeFormat;
    } else {
        // An empty format or separator falls back to the default one.
        QString dateFormat = config.read(ConfigKeys::DefaultDateFormat);
        if (dateFormat.isEmpty())
            dateFormat = QString::fromUtf8(ConfigKeys::DefaultDateFormat.info().defaultValue);
        const QString dateSep = config.read(ConfigKeys::DefaultDateSeparatorFormat);
        const QString timeSep = config.read(ConfigKeys::DefaultTimeSeparatorFormat);
        formats.shortDateFormat = DateFormatText::toQtDate(dateFormat, dateSep.isEmpty() ? QLatin1Char('/') : dateSep.at(0));
        formats.longTimeFormat = DateFormatText::toQtTime(config.read(ConfigKeys::DefaultLongTimeFormat),
                                                          timeSep.isEmpty() ? QLatin1Char(':') : timeSep.at(0));
    }
    DisplayFormats::setCurrent(formats);
}

void MainWindow::followSettings()
{
    // Each key's after-effect at once, as start-up applies it; what a key changes on a page
    // (its cost panel) that page follows itself.
    const auto dates = [this] {
        applyDateFormats();
        // Grids show their dates in the formats in force when they paint.
        if (m_workarea)
            m_workarea->update();
    };
    ConfigNotice::follow(ConfigKeys::UseDefaultDateFormat, this, dates);
    ConfigNotice::follow(ConfigKeys::DefaultDateFormat, this, dates);
    ConfigNotice::follow(ConfigKeys::DefaultDateSeparatorFormat, this, dates);
    for (const OptionalModule& m : optionalModules)
        ConfigNotice::follow(m.key, this, [this] { applyModuleVisibility(); });
    ConfigNotice::follow(ConfigKeys::ToolbarStyle, this,
                         [this] { m_ribbon->setStyleIndex(Config::instance().read(ConfigKeys::ToolbarStyle)); });
    ConfigNotice::follow(ConfigKeys::Language, this,
                         [this] { Language::apply(Config::instance().read(ConfigKeys::Language), languagesDir()); });
    ConfigNotice::follow(ConfigKeys::ShowActiveVehicle, this, [this] {
        m_vehiclePicture->setVisible(Config::instance().read(ConfigKeys::ShowActiveVehicle));
        showVehiclePicture(m_vehicle->text());
    });
}

void MainWindow::followBackup(BackupRun& backup)
{
    connect(&backup, &BackupRun::runningChanged, this, [this](bool running) {
        if (running) {
            m_timer.stop();
            m_backupProgress->setRange(0, 100);
            m_backupProgress->setValue(0);
        }
        m_backupProgress->setVisible(running);
    });
    connect(&backup, &BackupRun::progressed, this,
            [this](qint64, qint64, int remainingPercent) { m_backupProgress->setValue(100 - remainingPercent); });
    connect(&backup, &BackupRun::restartNeeded, this, &MainWindow::restartAfterMessage);
}

void MainWindow::restartAfterMessage()
{
    m_timer.stop();
    guarded("btnRestartClick", [&] { Dialogs::instance().information(tr_("msg_7"), tr_("msg_249")); });
    btnRestartClick();
}

void MainWindow::registerPage(const QString& moduleKey, QWidget* page)
{
    const ModuleEntry* entry = NavigationTable::byKey(moduleKey);
    if (!entry || !page)
        throw AppError(ErrorClass::InvalidOperation, QStringLiteral("No module page for \"%1\"").arg(moduleKey));
    if (QWidget* old = m_pages.value(entry->page)) {
        QWidget* holder = workAreaHolder(old);
        m_workarea->removeWidget(holder);
        holder->deleteLater();
    }
    addWorkAreaPage(entry->page, page);
    applyModuleVisibility();
}

void MainWindow::addWorkAreaPage(int index, QWidget* page)
{
    // A page taller or wider than the screen scrolls inside the work area instead of making
    // the window grow beyond the screen.
    auto* scroller = new QScrollArea;
    scroller->setObjectName(page->objectName() + QStringLiteral("scroll"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(page);
    m_pages.insert(index, page);
    m_workarea->addWidget(scroller);
}

QWidget* MainWindow::workAreaHolder(QWidget* page) const
{
    QWidget* w = page;
    while (w && w->parentWidget() != m_workarea)
        w = w->parentWidget();
    return w ? w : page;
}

QWidget* MainWindow::modulePage(const QString& moduleKey) const
{
    const ModuleEntry* entry = NavigationTable::byKey(moduleKey);
    return entry ? m_pages.value(entry->page) : nullptr;
}

void MainWindow::applyModuleVisibility()
{
    const Config& config = Config::instance();
    for (const ModuleEntry& entry : NavigationTable::entries()) {
        if (RibbonButton* button = m_ribbon->button(entry.button))
            button->setHidden(!m_pages.contains(entry.page));
    }
    for (const OptionalModule& m : optionalModules) {
        RibbonButton* button = m_ribbon->button(QString::fromLatin1(m.button));
        if (button && !config.read(m.key))
            button->hide();
    }
    // Left shortcuts lead to the same pages as their ribbon buttons.
    for (const Rights::ModuleNumber& number : Rights::moduleNumbers()) {
        if (number.leftButton.isEmpty())
            continue;
        const RibbonButton* ribbonButton = m_ribbon->button(number.button);
        if (QToolButton* left = m_left->button(number.leftButton))
            left->setHidden(!ribbonButton || ribbonButton->isHidden());
    }
    m_ribbon->updateVisibility();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window manager draws its frame around the window after the window is first shown and
    // tells its size only then: the window is fitted again once the frame is known. A desktop
    // that draws no frame never tells one; the window is then left as it is after a few
    // seconds. Later showings (after a minimise) keep where the user put the window.
    if (!m_fitStarted) {
        m_fitStarted = true;
        fitToScreen();
        auto* poll = new QTimer(this);
        poll->setInterval(100);
        connect(poll, &QTimer::timeout, this, [this, poll, tries = 0]() mutable {
            fitToScreen();
            if (m_frameFitted || ++tries >= 30)
                poll->deleteLater();
        });
        poll->start();
    }
    if (!m_shown)
        QTimer::singleShot(0, this, &MainWindow::FormShow);
}

void MainWindow::fitToScreen()
{
    if (isMaximized() || isFullScreen() || !screen())
        return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (isVisible() && !frame.isNull())
        m_frameFitted = true;
    const QRect fitted = fittedToScreen(geometry(), frame, screen()->availableGeometry());
    if (fitted != geometry())
        setGeometry(fitted);
}

void MainWindow::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    guarded("FormShow", [&] {
        Config& config = Config::instance();
        // The working database is made from the template when it is missing.
        const FileLocations files = fileLocations();
        const bool named = config.exists(ConfigKeys::DatabaseName.info());
        if (!named || config.read(ConfigKeys::DatabaseName) == files.databaseFile()) {
            try {
                files.createDatabaseFromTemplate();
            } catch (const AppError& e) {
                m_refusal = e.message();
            }
        }
        if (!named && QFileInfo(files.databaseFile()).isFile())
            writeConfiguration("FormShow", [&] { config.write(ConfigKeys::DatabaseName, files.databaseFile()); });

        const OpenResult opened = openDatabase();
        if (opened == OpenResult::Restarting)
            return;

        if (opened == OpenResult::NotConnected) {
            Dialogs::instance().error(tr_("msg_7"), m_refusal.isEmpty() ? tr_("msg_9") : m_refusal);
        } else {
            applyDatabaseSwitches();
            m_data.rememberDataVersion();
            m_timer.start();
            refreshReminderList();
            if (config.read(ConfigKeys::EmailSendStart))
                sendReminderEmail("FormShow");
        }
        loadBrandingPicture();
        if (config.read(ConfigKeys::CheckUpdate))
            checkForUpdate();
        backupReminder();
        screenCheck();
        startupPrompts();
        m_startupDone = true;
        Session::instance().setStartupDone(true);
        if (!m_login->isHidden() && m_login->password()->isEnabled())
            m_login->password()->setFocus();
    });
}

MainWindow::OpenResult MainWindow::openDatabase()
{
    Config& config = Config::instance();
    Dialogs& dialogs = Dialogs::instance();
    QString path = config.read(ConfigKeys::DatabaseName);
    bool chosen = false;
    const auto chooseAnother = [&]() -> bool {
        path = dialogs.openFile(tr_("msg_7"), m_options.programFolder, QStringLiteral("Database (*.db3)"));
        chosen = true;
        return !path.isEmpty();
    };
    // A file that cannot be used is an expected situation: its reason in a plain message, kept
    // for the closing message, then the choice of another file.
    const auto refuse = [&](const QString& reason) -> bool {
        m_refusal = reason;
        dialogs.error(tr_("msg_7"), reason);
        return chooseAnother();
    };
    // Another installation holds the file (it upgrades or repairs it, or saves): this one
    // waits with the busy message until the file is free, then looks at it again. Stopping the
    // wait refuses the file for this run.
    const auto waitWhileBusy = [&]() -> bool {
        const QString shown = QDir::toNativeSeparators(path);
        if (dialogs.waitUntil(tr_("msg_7"), tr_("app_dbwaiting").arg(shown), [&] { return !databaseFileBusy(path); }))
            return true;
        return refuse(tr_("app_dbwaitstopped").arg(shown));
    };

    for (;;) {
        if (!QFileInfo(path).isFile()) {
            // A working database that could not be made from the template says why.
            dialogs.error(tr_("msg_1"), m_refusal.isEmpty() ? tr_("msg_9") : m_refusal);
            if (!chooseAnother())
                return OpenResult::NotConnected;
            continue;
        }
        // Nothing is written to a file before it is known to be ours.
        const DatabaseFileCheck check = checkDatabaseFile(path);
        if (check.busy) {
            if (!waitWhileBusy())
                return OpenResult::NotConnected;
            continue;
        }
        if (!check.accepted) {
            if (!refuse(check.message))
                return OpenResult::NotConnected;
            continue;
        }
        m_dbVersion = check.version.number;
        const QString shown = QString::number(m_dbVersion);
        m_aboutPage->setDatabaseVersion(shown);
        m_statusDbVersion->setText(tr_("app_dbversion").arg(shown));
        m_statusPath->setText(QDir::toNativeSeparators(path));
        if (chosen)
            storeDatabasePath(path);
        if (m_dbVersion < SchemaUpgrade::currentVersion || check.needsRepair) {
            // A file of an older schema version is brought up to date, then the program starts
            // again on it; a file of this version that an earlier release wrote is repaired in
            // place. Both keep the
            // file's journal until they have succeeded: a failed step leaves the file at its
            // last good version, unopened, as it was.
            UpgradeResult result;
            try {
                result = upgradeDatabaseFile(path);
            } catch (const AppError& e) {
                if (e.className() == ErrorClass::DatabaseBusy) {
                    if (!waitWhileBusy())
                        return OpenResult::NotConnected;
                    continue;
                }
                if (!refuse(e.message()))
                    return OpenResult::NotConnected;
                continue;
            }
            const bool worthTelling = !result.renames.isEmpty() || !result.closedAccounts.isEmpty() || !result.backupExact;
            if (m_dbVersion < SchemaUpgrade::currentVersion) {
                dialogs.information(tr_("msg_7"), worthTelling ? tr_("msg_128") + QStringLiteral("\n\n") + result.message
                                                               : tr_("msg_128"));
                btnRestartClick();
                return OpenResult::Restarting;
            }
            if (!result.backupPath.isEmpty())
                dialogs.information(tr_("msg_7"), result.message);
        }
        try {
            m_data.open(path);
        } catch (const AppError& e) {
            if (e.className() == ErrorClass::DatabaseBusy) {
                if (!waitWhileBusy())
                    return OpenResult::NotConnected;
                continue;
            }
            const QString reason = e.className() == ErrorClass::DiskFull
                ? tr_("app_dbdiskfull").arg(QDir::toNativeSeparators(path))
                : tr_("app_dbnotopened").arg(QDir::toNativeSeparators(path), e.message());
            if (!refuse(reason))
                return OpenResult::NotConnected;
            continue;
        }
        m_refusal.clear();
        m_data.openDatasets();
        m_mainPage->attach();
        m_login->setUserNames(UserLogin::userNames(m_data.connection()));
        if (chosen)
            dialogs.information(tr_("msg_7"), tr_("msg_8"));
        return OpenResult::Connected;
    }
}

FileLocations MainWindow::fileLocations() const
{
    return {m_options.programFolder, m_options.userDataFolder, m_options.userConfigFolder};
}

void MainWindow::storeDatabasePath(const QString& path)
{
    // The Settings page's database edit shows it when that page is built.
    writeConfiguration("FormShow", [&] { Config::instance().write(ConfigKeys::DatabaseName, path); });
}

void MainWindow::applyDatabaseSwitches()
{
    Config& config = Config::instance();
    m_appVersion = switchValue(m_data, "APPVERSION");
    if (config.read(ConfigKeys::VersionControl) && m_appVersion != QLatin1String("0")
        && m_appVersion != QLatin1String(TROVADEX_VERSION))
        Dialogs::instance().information(tr_("msg_10"), tr_("msg_11"));

    Session::instance().setClosedFrozen(switchValue(m_data, "CLOSEDFROZEN") == QLatin1String("1"));

    m_hideLogPanel = switchValue(m_data, "HIDELOGPANEL") == QLatin1String("1");
    if (m_hideLogPanel)
        m_login->hide();

    m_autoLogin = switchValue(m_data, "AUTOSTART") == QLatin1String("1");
    if (m_autoLogin)
        startAutomaticLogin();

    if (switchValue(m_data, "HIDEDBPATH") == QLatin1String("1"))
        m_statusPath->clear();

    m_userLog = switchValue(m_data, "USERLOG") == QLatin1String("1");
    if (m_userLog && m_autoLogin) {
        m_logId = UserLogin::writeLoginRow(m_data.connection(), m_statusUser->text(), Clock::now());
        m_logoutLogged = false;
    }
}

void MainWindow::startAutomaticLogin()
{
    const QString user = QStringLiteral("auto-admin");
    showWorkArea();
    applyModuleRights(Rights::moduleButtons());
    showMainPage();
    m_statusUser->setText(user);
    m_login->loginButton()->setEnabled(false);
    m_login->setInputEnabled(false);
    // The automatic start keeps no access level, so every operation right is granted.
    Session::instance().setRights(QString(), QString(), true);
    Session::instance().setCurrentUser(user);
    chooseFirstVehicle();
    checkNewMessage();
}

void MainWindow::applyModuleRights(const QStringList& enabled)
{
    for (const QString& name : Rights::moduleButtons()) {
        const bool on = enabled.contains(name);
        if (RibbonButton* b = m_ribbon->button(name))
            b->setEnabled(on);
        else if (QToolButton* left = m_left->button(name))
            left->setEnabled(on);
    }
}

void MainWindow::chooseFirstVehicle()
{
    // FuelStat, CalcOdo, UpdateReminder and ShowMainReminder of the chosen vehicle run from
    // the Main page's row click once their modules are built.
    if (!m_mainPage->selectFirstVehicle())
        vehicleChosen(QString());
}

void MainWindow::vehicleChosen(const QString& idName)
{
    m_vehicle->setText(idName);
    // An index belongs to the vehicle it was calculated for.
    m_reliability->clear();
    Session::instance().setCurrentVehicle(idName);
    showVehiclePicture(idName);
}

void MainWindow::showVehiclePicture(const QString& idName)
{
    if (m_vehiclePicture->isHidden())
        return;
    guarded("DBGrid8CellClick", [&] {
        const QPixmap picture = pictureOf(m_data, &StoredPicture::ofVehicle, idName);
        m_vehiclePicture->setPixmap(picture.isNull() ? QPixmap()
                                                     : picture.scaled(m_vehiclePicture->size(), Qt::KeepAspectRatio,
                                                                      Qt::SmoothTransformation));
    });
}

void MainWindow::showReliability(const QString& text, quint32 colourBgr, bool visible)
{
    m_reliabilityCaption->setVisible(visible);
    m_reliability->setVisible(visible);
    m_reliability->setText(text);
    const QColor colour(int(colourBgr & 0xFF), int((colourBgr >> 8) & 0xFF), int((colourBgr >> 16) & 0xFF));
    QPalette palette = m_reliability->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_reliability->setPalette(palette);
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
    guarded("usernameChange", [&] {
        QPixmap picture = pictureOf(m_data, &StoredPicture::ofUser, userName);
        QLabel* label = m_login->picture();
        if (picture.isNull())
            picture = AppIcons::tile(AppIcons::initials(userName).toUpper(), QColor(0x5A, 0x7F, 0xA8)).pixmap(64, 64);
        label->setPixmap(picture.scaled(label->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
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
        const std::optional<UserLogin::Login> granted =
            UserLogin::logIn(m_data.connection(), m_login->userName()->currentText(), typed,
                             m_userLog ? std::optional<QDateTime>(Clock::now()) : std::nullopt);
        if (!granted) {
            cursor.restore();
            m_login->password()->clear();
            Dialogs::instance().error(tr_("msg_5"), tr_("msg_6"));
            return;
        }
        // Each login has its own LOG row; its logout time is written whichever way it ends.
        m_logoutLogged = false;
        m_logId = granted->logId;
        const UserLogin::UserRecord* user = &granted->user;
        m_statusUser->setText(user->userName);
        Session::instance().setRights(user->accessLevel, user->accessModule, user->administrator);
        applyModuleRights(Rights::ModuleRights(user->accessModule, user->administrator));
        showMainPage();
        if (!user->language.isEmpty())
            Language::apply(user->language, languagesDir());
        m_login->loginButton()->setEnabled(false);
        if (RibbonButton* logout = m_ribbon->button(QStringLiteral("btnLogout")))
            logout->setEnabled(true);
        m_left->button(QStringLiteral("leftlogout"))->setEnabled(true);
        chooseFirstVehicle();
        Session::instance().setCurrentUser(user->userName);
        refreshReminderList();
        if (Config::instance().read(ConfigKeys::EmailSendStart))
            sendReminderEmail("btnLoginClick");
        checkNewMessage();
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
        m_statusUser->clear();
        m_statusInfo->clear();
        m_login->loginButton()->setEnabled(true);
        if (RibbonButton* logout = m_ribbon->button(QStringLiteral("btnLogout")))
            logout->setEnabled(false);
        m_left->button(QStringLiteral("leftlogout"))->setEnabled(false);
        Session::instance().clearRights();
        m_login->setInputEnabled(true);
        showLoginPanel();
        writeLogoutTime();
    });
}

void MainWindow::writeLogoutTime()
{
    if (!m_userLog || m_logId <= 0)
        return;
    UserLogin::writeLogoutTime(m_data.connection(), m_logId, Clock::now());
    m_logId = 0;
    m_logoutLogged = true;
}

bool MainWindow::openModule(const QString& moduleKey)
{
    const ModuleEntry* entry = NavigationTable::byKey(moduleKey);
    if (!entry || !m_pages.contains(entry->page))
        return false;
    runModuleOpener(*entry);
    return currentPage() == entry->page;
}

bool MainWindow::openNew(const QString& moduleKey, const QVariantMap& values)
{
    // The module's right, the current vehicle and leaving the open page, as any opening.
    if (!openModule(moduleKey))
        return false;
    auto* page = qobject_cast<RecordPage*>(modulePage(moduleKey));
    return page && page->newWith(values);
}

QString MainWindow::moduleCaption(const ModuleEntry& entry) const
{
    if (m_ribbon->button(entry.button))
        return m_ribbon->buttonCaption(entry.button);
    if (QWidget* page = m_pages.value(entry.page))
        if (const auto* b = page->findChild<QAbstractButton*>(entry.button))
            return b->text();
    return NavigationTable::pageName(entry.page);
}

void MainWindow::runModuleOpener(const ModuleEntry& entry)
{
    QWidget* page = m_pages.value(entry.page);
    if (!page)
        return;
    // Every way into a module ends here (ribbon, left panel, Main page buttons, toolbar icons,
    // pages opening pages), so the module right is checked once for all of them.
    if (!Session::instance().allowsModule(NavigationTable::rightButton(entry))) {
        Dialogs::instance().warning(tr_("msg_12"), tr_("app_nomoduleright"));
        return;
    }
    WaitCursor cursor;
    const QByteArray procedure = (entry.button + QStringLiteral("Click")).toLatin1();
    // The work area stays hidden while the page is switched, so no half-built page is seen.
    m_workarea->hide();
    guarded(procedure.constData(), [&] {
        if (!LeaveModules())
            return;
        const QString vehicle = Session::instance().currentVehicle();
        if (entry.vehicleBound && vehicle.isEmpty()) {
            cursor.restore();
            m_workarea->show();
            Dialogs::instance().warning(tr_("msg_59"), tr_("msg_72"));
            return;
        }
        auto* steps = dynamic_cast<ModulePage*>(page);
        if (steps) {
            if (entry.vehicleBound)
                steps->filterByVehicle(vehicle);
            steps->rowClick();
            if (!steps->prepare())
                return;
        }
        showPage(entry.page);
        m_activeModule->setText(moduleCaption(entry));
        if (steps && !entry.newButton.isEmpty() && steps->rowCount() == 0
            && Config::instance().read(ConfigKeys::AutoFirstRecord)) {
            m_workarea->show();
            if (auto* newButton = page->findChild<QAbstractButton*>(entry.newButton))
                newButton->click();
        }
        m_currentModule = entry.moduleKey;
    });
    m_workarea->show();
}

bool MainWindow::LeaveModules()
{
    m_leaveAllowed = false;
    guarded("LeaveModules", [&] {
        if (m_currentModule.isEmpty()) {
            m_leaveAllowed = true;
            return;
        }
        const ModuleEntry* entry = NavigationTable::byKey(m_currentModule);
        QWidget* page = entry ? m_pages.value(entry->page) : nullptr;
        auto* home = page ? page->findChild<QAbstractButton*>(entry->homeButton) : nullptr;
        // The page's Main button asks about unsaved changes and calls showMainPage() when the
        // page may be left; a page without one holds nothing to lose.
        if (home)
            home->click();
        else
            showMainPage();
    });
    return m_leaveAllowed;
}

void MainWindow::showMainPage()
{
    showPage(NavigationTable::MainPage);
    m_activeModule->setText(tr_("app_main"));
    m_leaveAllowed = true;
}

void MainWindow::showPage(int index)
{
    if (QWidget* page = m_pages.value(index))
        m_workarea->setCurrentWidget(workAreaHolder(page));
}

int MainWindow::currentPage() const
{
    QWidget* current = m_workarea->currentWidget();
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        if (workAreaHolder(it.value()) == current)
            return it.key();
    return -1;
}

void MainWindow::buttonClick(const QString& name)
{
    if (const ModuleEntry* entry = NavigationTable::byButton(name)) {
        runModuleOpener(*entry);
        return;
    }
    const auto ribbonEnabled = [this](const char* button) {
        const RibbonButton* b = m_ribbon->button(QLatin1String(button));
        return b && b->isEnabled() && !b->isHidden();
    };
    if (name == QLatin1String("btnLogout") || name == QLatin1String("leftlogout")) {
        btnLogoutClick();
    } else if (name == QLatin1String("btnExit") || name == QLatin1String("leftexit")) {
        btnExitClick();
    } else if (name == QLatin1String("lefthome")) {
        guarded("leftHomeClick", [&] {
            if (LeaveModules())
                showPage(NavigationTable::MainPage);
        });
    } else if (name == QLatin1String("leftsettings")) {
        buttonClick(QStringLiteral("mbtn2"));
    } else if (name == QLatin1String("leftfuel")) {
        buttonClick(QStringLiteral("mbtn31"));
    } else if (name == QLatin1String("leftservice")) {
        buttonClick(QStringLiteral("mbtn38"));
    } else if (name == QLatin1String("leftexpense")) {
        buttonClick(QStringLiteral("mbtn32"));
    } else if (name == QLatin1String("leftreminder")) {
        buttonClick(QStringLiteral("mbtn20"));
    } else if (name == QLatin1String("mesimg")) {
        // The toolbar icons lead only where the user's rights lead.
        if (ribbonEnabled("mbtn4"))
            buttonClick(QStringLiteral("mbtn4"));
    } else if (name == QLatin1String("alarm")) {
        if (ribbonEnabled("mbtn20"))
            buttonClick(QStringLiteral("mbtn20"));
    } else if (name == QLatin1String("btnReadme")) {
        guarded("btnReadmeClick", [&] { openLocalFile(QStringLiteral("readme.txt")); });
    } else if (name == QLatin1String("btnUserguide")) {
        guarded("btnUserguideClick", [&] { openLocalFile(QStringLiteral("doc/userguide.html")); });
    } else if (name == QLatin1String("btnSupportPage")) {
        guarded("btnSupportPageClick", [&] { showSupportDialog(); });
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
        Dialogs::instance().warning(tr_("msg_122"), tr_("app_docnotopened").arg(shown));
}

void MainWindow::showSupportDialog()
{
    SupportDialog dialog(Config::instance().read(ConfigKeys::HideSupportPage), this);
    connect(&dialog, &SupportDialog::hideSupportPageChanged, this, [](bool hide) {
        guarded("hidesupportpageChange", [&] { Config::instance().write(ConfigKeys::HideSupportPage, hide); });
    });
    dialog.exec();
}

void MainWindow::Timer1Timer()
{
    const bool ok = guarded("Timer1Timer", [&] {
        const qint64 now = m_data.currentDataVersion();
        m_dot->setState(now == m_data.lastDataVersion() ? StatusDot::State::Unchanged
                                                        : StatusDot::State::ChangedElsewhere);
    });
    if (!ok)
        m_timer.stop();
}

bool MainWindow::backupQuestion()
{
    if (m_backupProgress->isHidden())
        return true;
    if (Dialogs::instance().message(tr_("msg_7"), tr_("msg_149"), Dialogs::Kind::Error,
                                    Dialogs::Answers(Dialogs::Answer::Yes) | Dialogs::Answer::No)
        != Dialogs::Answer::Yes)
        return false;
    // The copy stops and its thread ends before anything closes.
    m_jobs.cancelAll();
    m_backupProgress->hide();
    Dialogs::instance().warning(tr_("msg_7"), tr_("msg_244"));
    return true;
}

void MainWindow::closeDown()
{
    m_timer.stop();
    guarded("btnExitClick", [&] { writeLogoutTime(); });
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

void MainWindow::btnExitClick()
{
    bool leave = false;
    guarded("btnExitClick", [&] {
        if (!backupQuestion())
            return;
        if (!LeaveModules())
            return;
        if (Config::instance().read(ConfigKeys::ConfirmExit)
            && Dialogs::instance().question(tr_("msg_122"), tr_("msg_123")) != Dialogs::Answer::Yes)
            return;
        leave = true;
    });
    if (!leave)
        return;
    closeDown();
    terminate();
}

bool MainWindow::FormCloseQuery()
{
    bool allowed = true;
    guarded("FormCloseQuery", [&] {
        if (!backupQuestion()) {
            allowed = false;
            return;
        }
        // A page with unsaved changes asks its question as it does on Exit.
        if (!LeaveModules()) {
            allowed = false;
            return;
        }
        if (Config::instance().read(ConfigKeys::ConfirmExit)
            && Dialogs::instance().question(tr_("msg_122"), tr_("msg_123")) != Dialogs::Answer::Yes) {
            allowed = false;
            return;
        }
    });
    if (allowed && !m_logoutLogged)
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

void MainWindow::loadBrandingPicture()
{
    const QDir folder(m_options.programFolder);
    for (const char* name : {"logo.png", "logo.jpg"}) {
        const QString path = folder.filePath(QLatin1String(name));
        if (!QFileInfo(path).isFile())
            continue;
        QPixmap picture(path);
        if (!picture.isNull()) {
            m_mainPage->setBrandingPicture(picture);
            return;
        }
    }
}

void MainWindow::backupReminder()
{
    Config& config = Config::instance();
    if (!config.read(ConfigKeys::BackupReminder))
        return;
    const QDate today = Clock::today();
    if (!config.exists(ConfigKeys::BackupDay.info()))
        config.write(ConfigKeys::BackupDay, 30);
    if (!config.exists(ConfigKeys::LastBackup.info()))
        config.write(ConfigKeys::LastBackup, today);
    const QDate last = config.read(ConfigKeys::LastBackup, today);
    if (last.addDays(config.read(ConfigKeys::BackupDay)) < today)
        Dialogs::instance().information(tr_("msg_132"), tr_("msg_131"));
}

void MainWindow::screenCheck()
{
    const QSize screen = m_options.screenSize();
    if (screen.isValid() && (screen.height() < 768 || screen.width() < 1280))
        Dialogs::instance().warning(tr_("msg_122"), tr_("msg_137"));
}

void MainWindow::startupPrompts()
{
    const Config& config = Config::instance();
    if (config.read(ConfigKeys::Starts) > 75 && !config.read(ConfigKeys::HideSupportPage))
        showSupportDialog();
}

void MainWindow::refreshReminderList()
{
    for (QWidget* page : std::as_const(m_pages))
        if (auto* steps = dynamic_cast<ModulePage*>(page))
            steps->refreshForSession();
}

void MainWindow::sendReminderEmail(const char* procedureName)
{
    // The Reminder page's e-mail tool, as a click on it: the page logs its own failures under
    // its name. The caller's next steps wait until the send has ended, so that closing never
    // closes the data module under it; the window keeps painting meanwhile.
    guarded(procedureName, [&] {
        if (QWidget* page = modulePage(QStringLiteral("reminder"))) {
            QMetaObject::invokeMethod(page, "btnReminderEmailClick");
            QMetaObject::invokeMethod(page, "finishReminderEmail");
        }
    });
}

void MainWindow::checkForUpdate()
{
    UpdateSettings settings;
    settings.programFolder = m_options.programFolder;
    settings.ownVersion = QStringLiteral(TROVADEX_VERSION);
    settings.http.extraCaFile = m_options.updateCaFile;
    settings.parent = this;
    if (UpdateCheck(std::move(settings)).CheckUpdates() == UpdateCheck::Outcome::Failed)
        writeConfiguration("CheckUpdates", [] { Config::instance().write(ConfigKeys::CheckUpdate, false); });
}

void MainWindow::checkNewMessage()
{
    m_newMessages->CheckNewMessage();
}
