#pragma once
// The main window of a test over a copy of the empty database template in a temporary folder:
// the configuration beside the copy, as in a portable installation, nothing written outside
// the folder, no tray icon, restarts and quits counted instead of made, dialogs scripted.
//
//   class MyTest : public TestWindow, public ::testing::Test {};
//   TEST_F(MyTest, ...) { sql("INSERT ..."); start(); login("admin", ...); ... }
#include "app/MainWindow.h"
#include "app/ShellOptions.h"
#include "support/ScriptedDialogs.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

class TestWindow {
public:
    TestWindow();
    virtual ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    // Options of a test's window in these folders: restarts and quits do nothing, the screen
    // is 1920 x 1080, no tray icon.
    static ShellOptions optionsIn(const QString& programFolder, const QString& dataFolder,
                                  const QString& configFolder);

    QString dbPath() const;
    QString iniPath() const;
    // Writes to the copy before the window opens it.
    void sql(const QString& statement, const QVariantList& params = {}) const;
    // The window made and shown as the program starts it.
    void start();
    // The login panel filled in and its button clicked.
    void login(const QString& user, const QString& password) const;

    QTemporaryDir folder;
    ScriptedDialogs dialogs; // outlives the window, which may ask as it closes
    ShellOptions options;
    std::unique_ptr<MainWindow> window;
    int restarts = 0;
    int quits = 0;
};
