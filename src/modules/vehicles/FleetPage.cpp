/*
 * Declares the Fleet tool page with only its Main button. Opening is refused, with an information
 * dialog, unless the FleetManagement setting reads true.
 */
#include "modules/vehicles/FleetPage.h"

#include "data/Config.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

namespace {

ToolPageDecl fleetDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome46");
    return d;
}

} // namespace

FleetPage::FleetPage(QWidget* parent) : ToolPage(fleetDecl(), parent) {}

bool FleetPage::prepare()
{
    if (Config::instance().read(ConfigKeys::FleetManagement))
        return true;
    Dialogs::instance().information(tr_("msg_31"), tr_("msg_247"));
    return false;
}
