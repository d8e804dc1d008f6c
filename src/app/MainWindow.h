#pragma once
// The main window: ribbon, work area of module pages, left shortcut panel, login panel and
// status bar. It runs the start-up (configuration at creation, the database when first shown),
// login and logout, the navigation between module pages, and the closing paths.
#include "app/ShellOptions.h"
#include "data/DataModule.h"
#include "data/DatabaseFile.h"
#include "data/JobRunner.h"
#include "pages/record/ModuleOpener.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class AboutPage;
class BackupRun;
class LeftPanel;
class LoginPanel;
class DueAlarm;
class MainPage;
class NewMessageCheck;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QSystemTrayIcon;
class QToolButton;
class Ribbon;
class StatusDot;
struct ModuleEntry;

class MainWindow : public QMainWindow, public ModuleOpener {
    Q_OBJECT
public:
    // FormCreate: reads the configuration (formats, module visibility, window geometry,
    // language). Touches no data.
    explicit MainWindow(ShellOptions options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    DataModule& dataModule() { return m_data; }
    // The one worker facility of the window's pages (backup, compaction, test e-mail). The
    // closing paths cancel its jobs and wait for them.
    JobRunner& jobRunner() { return m_jobs; }
    // The backup of the Administration page: while it runs, the data-version timer rests and
    // the tool bar's bar shows how far it is; after it, the program starts again.
    void followBackup(BackupRun& backup);
    // "Application will now be restarted!", then the restart: after a backup or another
    // database file chosen.
    void restartAfterMessage();
    const ShellOptions& options() const { return m_options; }
    // The Main page (its summaries' cost sums serve the Reminder page) and the due-item alarm
    // (which takes the Reminder page's scans), for the module pages that share them.
    MainPage& mainPage() const { return *m_mainPage; }
    DueAlarm& dueAlarm() const { return *m_dueAlarm; }

    // A module page built by its module: the window owns it from now on and shows the module's
    // ribbon button. A module without a registered page keeps its button hidden.
    void registerPage(const QString& moduleKey, QWidget* page);

    // FormShow: opens the database and does everything that needs data. Runs once; the first
    // showing of the window calls it.
    void FormShow();

    // ModuleOpener
    bool openModule(const QString& moduleKey) override;
    bool openNew(const QString& moduleKey, const QVariantMap& values) override;
    bool LeaveModules() override;
    bool LeaveAllowed() const override { return m_leaveAllowed; }
    QString CurrentModule() const override { return m_currentModule; }
    void showMainPage() override;
    QWidget* modulePage(const QString& moduleKey) const override;

    // The work-area page on screen (its index), -1 when none.
    int currentPage() const;
    // The LOG row of the current login (0 when none is open).
    qint64 logId() const { return m_logId; }
    bool logoutLogged() const { return m_logoutLogged; }
    bool startupDone() const { return m_startupDone; }
    StatusDot* statusDot() const { return m_dot; }
    // Timer1, the data-version check every five seconds.
    const QTimer& dataVersionTimer() const { return m_timer; }

public slots:
    void btnLoginClick();
    void btnLogoutClick();
    void btnExitClick();
    void btnRestartClick();
    void Timer1Timer();
    // A ribbon or left-panel button by its object name.
    void buttonClick(const QString& name);
    // The reliability index beside the vehicle: its text, its colour ($BBGGRR) and whether it
    // and its caption show.
    void showReliability(const QString& text, quint32 colourBgr, bool visible);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class OpenResult { Connected, NotConnected, Restarting };

    // The window's parts, built in this order by buildWindow.
    void buildWindow();
    QWidget* buildToolbar();
    QLayout* buildBody();
    void buildStatusBar();
    void connectNavigation();
    void registerRibbonCaptions();
    void buildTrayIcon();
    // A page of the work area, inside a scroll area of its own.
    void addWorkAreaPage(int index, QWidget* page);
    QWidget* workAreaHolder(QWidget* page) const;
    void FormCreate();
    // Moves and shrinks the window so that it lies, frame included, within the free area of
    // its screen (the desktop's panels left out).
    void fitToScreen();
    void applyModuleVisibility();
    // The configured date and time formats, or the system's while UseDefaultDateFormat is on.
    void applyDateFormats();
    // The Settings page's keys that change the window, followed as they change.
    void followSettings();
    OpenResult openDatabase();
    FileLocations fileLocations() const;
    void storeDatabasePath(const QString& path);
    void applyDatabaseSwitches();
    void startAutomaticLogin();
    void applyModuleRights(const QStringList& enabled);
    void chooseFirstVehicle();
    void showUserPicture(const QString& userName);
    void vehicleChosen(const QString& idName);
    // The current vehicle's picture in the tool bar, while it is shown there.
    void showVehiclePicture(const QString& idName);
    void showWorkArea();
    void showLoginPanel();
    void runModuleOpener(const ModuleEntry& entry);
    void showPage(int index);
    bool backupQuestion();
    bool FormCloseQuery();
    void closeDown();
    void writeLogoutTime();
    void terminate();
    void openLocalFile(const QString& relativePath);
    void showSupportDialog();
    void startupPrompts();
    void backupReminder();
    void screenCheck();
    void loadBrandingPicture();
    QString languagesDir() const;
    QString moduleCaption(const ModuleEntry& entry) const;

    // Asks every registered page to read again what the session relies on while the page is
    // not shown (ModulePage::refreshForSession): the due items at start-up, login and exit.
    void refreshReminderList();
    // The Reminder page mails its list (its e-mail tool); the caller goes on once the send has
    // ended. A failure is logged by the page and stops nothing.
    void sendReminderEmail(const char* procedureName);
    // CheckUpdates: the update service asked for a newer version (UpdateCheck); a check that
    // fails is switched off in the configuration.
    void checkForUpdate();
    // CheckNewMessage: the envelope shows while unread messages wait for the user.
    void checkNewMessage();

    ShellOptions m_options;
    DataModule m_data;
    // After the data module, so that its jobs have stopped before the module goes.
    JobRunner m_jobs{m_data};

    Ribbon* m_ribbon = nullptr;
    QWidget* m_toolbar = nullptr;
    QLineEdit* m_vehicle = nullptr;
    QLabel* m_vehiclePicture = nullptr;
    QLabel* m_activeModule = nullptr;
    QLabel* m_reliabilityCaption = nullptr;
    QLabel* m_reliability = nullptr;
    QToolButton* m_mesimg = nullptr;
    NewMessageCheck* m_newMessages = nullptr;
    QToolButton* m_alarm = nullptr;
    QProgressBar* m_backupProgress = nullptr;
    LeftPanel* m_left = nullptr;
    LoginPanel* m_login = nullptr;
    QStackedWidget* m_workarea = nullptr;
    MainPage* m_mainPage = nullptr;
    DueAlarm* m_dueAlarm = nullptr;
    AboutPage* m_aboutPage = nullptr;
    QLabel* m_statusUser = nullptr;
    QLabel* m_statusInfo = nullptr;
    QLabel* m_statusPath = nullptr;
    QLabel* m_statusDbVersion = nullptr;
    StatusDot* m_dot = nullptr;
    QPointer<QSystemTrayIcon> m_tray;
    QTimer m_timer;
    QHash<int, QWidget*> m_pages; // work-area index -> page

    bool m_shown = false;
    bool m_fitStarted = false;  // the window was shown and fitted to its screen once
    bool m_frameFitted = false; // fitted once the window manager's frame was known
    int m_dbVersion = 0;
    QString m_refusal; // why the last database file was refused, for the closing message
    QString m_appVersion;
    bool m_hideLogPanel = false;
    bool m_autoLogin = false;
    bool m_userLog = false;
    qint64 m_logId = 0;
    bool m_logoutLogged = false;
    bool m_startupDone = false;
    bool m_terminating = false;
    QString m_currentModule;
    bool m_leaveAllowed = false;
};
