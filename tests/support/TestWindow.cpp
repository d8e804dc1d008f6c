/*
 * Builds a test's main window over a copy of the default database in a temporary folder, with the
 * configuration file in that same folder, and puts the shared state back afterwards. The
 * constructor prepares the files and options. A test may run sql against the copy, then start
 * builds and shows the MainWindow, and login drives the login panel. The destructor removes the
 * window before it resets the session, the clock and the configuration.
 */
#include "support/TestWindow.h"

#include "data/Config.h"
#include "data/Connection.h"
#include "data/IniFile.h"
#include "shell/Clock.h"
#include "shell/Session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

TestWindow::TestWindow()
{
    QDir(folder.path()).mkpath(QStringLiteral("database"));
    QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), dbPath());
    // The permissions are set so the copy is writable even when the template file is read-only.
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    options = optionsIn(folder.path(), folder.filePath(QStringLiteral("data")), folder.path());
    // Replacing the no-op callbacks from optionsIn lets a test count restarts and quits instead of
    // making them.
    options.startProgram = [this] { ++restarts; };
    options.quitProgram = [this] { ++quits; };
}

ShellOptions TestWindow::optionsIn(const QString& programFolder, const QString& dataFolder, const QString& configFolder)
{
    ShellOptions options;
    options.programFolder = programFolder;
    options.userDataFolder = dataFolder;
    options.userConfigFolder = configFolder;
    options.startProgram = [] {};
    options.quitProgram = [] {};
    options.screenSize = [] { return QSize(1920, 1080); };
    options.trayIcon = false;
    return options;
}

TestWindow::~TestWindow()
{
    // The window is destroyed first, so anything it does while closing still meets the session and
    // clock as the test left them.
    window.reset();
    // The session outlives the window: the next test starts with nobody logged in.
    Session::instance().reset();
    Clock::reset();
    // Later tests read an in-memory configuration, not this folder's file.
    Config::install(std::make_unique<IniFile>());
}

QString TestWindow::dbPath() const
{
    return QDir(folder.path()).filePath(QStringLiteral("database/Trovadex.db3"));
}

QString TestWindow::iniPath() const
{
    return QDir(folder.path()).filePath(QStringLiteral("Trovadex.ini"));
}

void TestWindow::sql(const QString& statement, const QVariantList& params) const
{
    // The connection exists only for this statement, so it holds no handle on the file when the
    // window opens it.
    Connection c(dbPath());
    c.exec(statement, params);
}

void TestWindow::start()
{
    window = std::make_unique<MainWindow>(options);
    window->FormShow();
}

void TestWindow::login(const QString& user, const QString& password) const
{
    auto* name = window->findChild<QComboBox*>(QStringLiteral("username"));
    auto* secret = window->findChild<QLineEdit*>(QStringLiteral("password"));
    auto* button = window->findChild<QAbstractButton*>(QStringLiteral("btnLogin"));
    // A missing widget ends the helper with a failure before anything is typed or clicked.
    ASSERT_TRUE(name && secret && button);
    name->setCurrentText(user);
    secret->setText(password);
    button->click();
}
