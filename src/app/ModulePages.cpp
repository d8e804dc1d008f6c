#include "app/ModulePages.h"
#include "app/MainWindow.h"

#include "modules/variables/VariablesPage.h"

void registerModulePages(MainWindow& window)
{
    // One line per module page, as its module lands.
    // The Main and About pages belong to the window itself.
    window.registerPage(QStringLiteral("variables"), new VariablesPage(window.dataModule()));
}
