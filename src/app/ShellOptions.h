#pragma once
// What the main window takes from its surroundings, so that tests can run it in a temporary
// folder without restarting or quitting the test program.
#include "data/DatabaseFile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <functional>

struct ShellOptions {
    // The folder of the executable: languages/, logo.png, readme.txt, doc/, the template
    // database, and the Trovadex.ini and database/Trovadex.db3 of a portable installation.
    QString programFolder = QCoreApplication::applicationDirPath();
    // Where the database and Trovadex.ini live when none stands beside the executable.
    QString userDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QString userConfigFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Starts the program's own executable again (no arguments, not waited for).
    std::function<void()> startProgram = [] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    };
    // Ends the event loop once the window has closed itself.
    std::function<void()> quitProgram = [] { QCoreApplication::exit(0); };
    // The size of the screen the window starts on.
    std::function<QSize()> screenSize = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->size() : QSize();
    };
    // Shows a local file in the desktop's program for its kind; false when none took it.
    std::function<bool(const QString& path)> openDocument = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    // Whether to put an icon into the desktop's tray when it has one.
    bool trayIcon = true;
    // A CA certificate the update check trusts besides the system's store (empty: none).
    QString updateCaFile;

    // Where the database, the configuration and the files written at run time go.
    FileLocations files() const { return {programFolder, userDataFolder, userConfigFolder}; }
};
