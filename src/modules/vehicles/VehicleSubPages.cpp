#include "modules/vehicles/VehicleSubPages.h"

#include "modules/vehicles/AccessoryPage.h"
#include "modules/vehicles/InsurancePage.h"
#include "modules/vehicles/LicencePage.h"
#include "modules/vehicles/VehiclePage.h"
#include "modules/vehicles/VehicleReminderPage.h"
#include "modules/vehicles/VehicleSubPageDecls.h"

namespace VehicleSubPages {

QList<Tab> create(DataModule& dataModule, QWidget* parent)
{
    return {
        {new InsurancePage(dataModule, parent), QStringLiteral("vehicletab_insurance")},
        {new LicencePage(dataModule, parent), QStringLiteral("vehicletab_license")},
        {new VehicleSubPage(dataModule, VehicleSubPageDecls::warranty(), parent), QStringLiteral("vehicletab_warranties")},
        {new VehicleSubPage(dataModule, VehicleSubPageDecls::specification(), parent),
         QStringLiteral("vehicletab_specification")},
        {new VehicleSubPage(dataModule, VehicleSubPageDecls::emission(), parent), QStringLiteral("vehicletab_emission")},
        {new AccessoryPage(dataModule, parent), QStringLiteral("vehicletab_accessories")},
        {new VehicleReminderPage(dataModule, parent), QStringLiteral("vehicletab_reminders")},
    };
}

} // namespace VehicleSubPages

void addVehicleSubPages(VehiclePage& page, DataModule& dataModule)
{
    for (const VehicleSubPages::Tab& tab : VehicleSubPages::create(dataModule, &page)) {
        page.addSubPage(tab.page, tab.captionId);
        // The vehicle page's Main and Refresh ask about the tabs' unsaved rows too, and Main
        // cancels them when the page is left.
        page.addLinePage(tab.page);
        QObject::connect(&page, &VehiclePage::pageVehicleChanged, tab.page, &VehicleSubPage::setPageVehicle);
        tab.page->setPageVehicle(page.pageVehicle());
    }
}
