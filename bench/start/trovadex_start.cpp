// The program's start, timed as a whole process: as main() starts it, on the portable
// installation in the folder given (its database/Trovadex.db3 beside its Trovadex.ini), ending
// as soon as the window is ready to log in. The screen is taken to be 1920 x 1080, so that the
// start warns of no small screen even without one. Usage: trovadex_start FOLDER
#include "app/MainWindow.h"
#include "app/ModulePages.h"
#include "app/TrovadexApplication.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    TrovadexApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Trovadex"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TROVADEX_VERSION));

    ShellOptions options;
    options.programFolder = QString::fromLocal8Bit(argv[1]);
    options.userConfigFolder = options.programFolder;
    options.userDataFolder = options.programFolder;
    options.startProgram = [] {};
    options.screenSize = [] { return QSize(1920, 1080); };
    options.trayIcon = false;
    MainWindow window(options);
    registerModulePages(window);
    window.show();
    // Start-up runs once the window is first shown; the turn after it ends the program.
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, &app, [&] {
        if (window.startupDone())
            QCoreApplication::exit(0);
    });
    ready.start(0);
    return app.exec();
}
