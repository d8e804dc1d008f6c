// The program: the application object, the main window with its module pages, and the event
// loop. Showing the window opens the database.
#include "app/MainWindow.h"
#include "app/ModulePages.h"
#include "app/TrovadexApplication.h"

int main(int argc, char** argv)
{
    TrovadexApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Trovadex"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TROVADEX_VERSION));

    MainWindow window;
    registerModulePages(window);
    window.show();
    return app.exec();
}
