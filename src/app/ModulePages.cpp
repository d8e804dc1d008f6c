#include "app/ModulePages.h"
#include "app/MainWindow.h"

void registerModulePages(MainWindow& window)
{
    // One line per module page, as its module lands:
    //   window.registerPage(QStringLiteral("fuel"), new FuelPage(window.dataModule()));
    // The Main and About pages belong to the window itself.
    (void)window;
}
