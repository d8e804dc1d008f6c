/*
 * Builds the nine tabs of the vehicle page in display order, each paired with the catalogue id of
 * its caption, and hands them to the vehicle page as detail pages. Six tabs are page classes of
 * their own. Warranty, specification and emission are plain record pages built from their
 * declarations.
 */
#include "modules/vehicles/VehicleSubPages.h"

#include "modules/vehicles/AccessoryPage.h"
#include "modules/vehicles/InsurancePage.h"
#include "modules/vehicles/LicencePage.h"
#include "modules/vehicles/PicturePage.h"
#include "modules/vehicles/VehiclePage.h"
#include "modules/vehicles/VehiclePaymentPage.h"
#include "modules/vehicles/VehicleReminderPage.h"
#include "modules/vehicles/VehicleSubPageDecls.h"

namespace VehicleSubPages {

QList<Tab> create(DataModule& dataModule, QWidget* parent)
{
    // The list order is the tab order, and every page is created with parent as its Qt parent.
    return {
        {new InsurancePage(dataModule, parent), QStringLiteral("vehicletab_insurance")},
        {new VehiclePaymentPage(dataModule, parent), QStringLiteral("vehicletab_payment")},
        {new LicencePage(dataModule, parent), QStringLiteral("vehicletab_license")},
        {new RecordPage(dataModule, VehicleSubPageDecls::warranty(), parent), QStringLiteral("vehicletab_warranties")},
        {new RecordPage(dataModule, VehicleSubPageDecls::specification(), parent),
         QStringLiteral("vehicletab_specification")},
        {new RecordPage(dataModule, VehicleSubPageDecls::emission(), parent), QStringLiteral("vehicletab_emission")},
        {new AccessoryPage(dataModule, parent), QStringLiteral("vehicletab_accessories")},
        {new VehicleReminderPage(dataModule, parent), QStringLiteral("vehicletab_reminders")},
        {new PicturePage(dataModule, parent), QStringLiteral("vehicletab_pictures")},
    };
}

} // namespace VehicleSubPages

void addVehicleSubPages(VehiclePage& page, DataModule& dataModule)
{
    // The vehicle page's Main and Refresh ask about the tabs' unsaved rows too, and Main
    // cancels them when the page is left.
    for (const VehicleSubPages::Tab& tab : VehicleSubPages::create(dataModule, &page))
        page.addDetailPage(tab.page, tab.captionId);
}
