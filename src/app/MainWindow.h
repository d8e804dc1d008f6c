#pragma once
// The main window: tool bar with the ribbon, work area of module pages, left shortcut panel,
// login panel and status bar. It runs the start-up (configuration at creation, the database when
// first shown), login and logout, and the closing paths. Each module page is built from its
// registered factory when its module first opens (ModuleNavigator); what the window starts
// itself it holds as objects of their own: the due-item list and its e-mail, the reliability
// calculation, the due-item alarm and the message check.
#include "app/LoginLog.h"
#include "app/ModuleNavigator.h"
#include "app/ShellOptions.h"
#include "data/DataModule.h"
#include "data/JobRunner.h"
#include "pages/record/ModuleOpener.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class BackupRun;
class DueAlarm;
class LeftPanel;
class LoginPanel;
class MainPage;
class NewMessageCheck;
class QLabel;
class QLayout;
class QSystemTrayIcon;
class ReliabilityCalculation;
class ReminderList;
class ScreenFit;
class StatusDot;
class WindowStatusBar;
class WindowToolbar;
class WorkArea;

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
    // The due-item list and the reliability calculation, for the module pages that show them.
    ReminderList& reminderList() const { return *m_reminders; }
    ReliabilityCalculation& reliability() const { return *m_reliability; }

    // A module page's factory: make() returns a std::unique_ptr to the page, which the window
    // owns from then on. The page is built when its module first opens; the module's ribbon
    // button shows from now on (a module without a factory keeps its button hidden).
    template <class Make>
    void registerPage(const QString& moduleKey, Make make)
    {
        m_navigator->addFactory(moduleKey, [make = std::move(make)]() mutable -> BuiltPage { return make(); });
    }
    // Whether the module has a page in this build (built or not yet).
    bool hasPage(const QString& moduleKey) const { return m_navigator->hasPage(moduleKey); }

    // FormShow: opens the database and does everything that needs data. Runs once; the first
    // showing of the window calls it.
    void FormShow();

    // ModuleOpener
    bool openModule(const QString& moduleKey) override { return m_navigator->openModule(moduleKey); }
    bool openNew(const QString& moduleKey, const QVariantMap& values) override
    {
        return m_navigator->openNew(moduleKey, values);
    }
    bool LeaveModules() override { return m_navigator->leave(); }
    bool LeaveAllowed() const override { return m_navigator->leaveAllowed(); }
    QString CurrentModule() const override { return m_navigator->currentModule(); }
    void showMainPage() override { m_navigator->showMainPage(); }
    // The module's page once its module has opened; null before.
    QWidget* modulePage(const QString& moduleKey) const override { return m_navigator->builtPage(moduleKey); }

    // The work-area page on screen (its index), -1 when none.
    int currentPage() const;
    // The LOG row of the current login (0 when none is open).
    qint64 logId() const { return m_log.logId(); }
    bool startupDone() const { return m_startupDone; }
    StatusDot* statusDot() const;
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's parts, built in this order by buildWindow.
    void buildWindow();
    QLayout* buildBody();
    void startServices();
    void connectNavigation();
    void buildTrayIcon();
    void FormCreate();
    // The Settings page's keys that change the window, followed as they change.
    void followSettings();
    bool openDatabase();
    // True when the database starts logged in (the automatic start).
    bool applyDatabaseSwitches();
    void startAutomaticLogin();
    void chooseFirstVehicle();
    void showUserPicture(const QString& userName);
    void vehicleChosen(const QString& idName);
    // The current vehicle's picture in the tool bar, while it is shown there.
    void showVehiclePicture(const QString& idName);
    void showWorkArea();
    void showLoginPanel();
    bool backupQuestion();
    // Whether the program may close now (its questions asked under the procedure's name);
    // whenFailed when asking failed.
    bool mayClose(const char* procedureName, bool whenFailed);
    bool FormCloseQuery();
    void closeDown();
    void terminate();
    void openLocalFile(const QString& relativePath);
    QString languagesDir() const;

    // The due-item list read again: at start-up, login, the Main page's "update reminder" and
    // before the reminder e-mail at exit.
    void refreshReminderList();
    // The due-item list mailed; the caller goes on once the send has ended. A failure is
    // logged by the mail and stops nothing.
    void sendReminderEmail(const char* procedureName);

    ShellOptions m_options;
    DataModule m_data;
    // After the data module, so that its jobs have stopped before the module goes.
    JobRunner m_jobs{m_data};

    WindowToolbar* m_toolbar = nullptr;
    LeftPanel* m_left = nullptr;
    LoginPanel* m_login = nullptr;
    WorkArea* m_workarea = nullptr;
    MainPage* m_mainPage = nullptr;
    ModuleNavigator* m_navigator = nullptr;
    DueAlarm* m_dueAlarm = nullptr;
    NewMessageCheck* m_newMessages = nullptr;
    ReminderList* m_reminders = nullptr;
    ReliabilityCalculation* m_reliability = nullptr;
    ScreenFit* m_fit = nullptr;
    WindowStatusBar* m_status = nullptr;
    QPointer<QSystemTrayIcon> m_tray;
    QTimer m_timer;

    LoginLog m_log{m_data};

    bool m_shown = false;
    int m_dbVersion = 0;
    bool m_hideLogPanel = false;
    bool m_startupDone = false;
    bool m_terminating = false;
};
