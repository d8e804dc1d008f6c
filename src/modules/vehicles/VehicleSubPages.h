#pragma once
// The tabs of the vehicle page that keep child rows of its page vehicle: insurance, licences,
// warranties, specification, emission inspections, accessories and reminders.
//
// The vehicle page calls addVehicleSubPages once while it is built:
//   addVehicleSubPages(*this, dataModule);
// Each tab goes in through page.addSubPage(tab, captionId), starts on page.pageVehicle() and
// follows page.pageVehicleChanged(idName).
#include "modules/vehicles/VehicleSubPage.h"

#include <QList>

class DataModule;
class VehiclePage;

namespace VehicleSubPages {

struct Tab {
    VehicleSubPage* page;
    QString captionId; // catalogue id of the tab caption
};

// The tabs in their order, owned by parent.
QList<Tab> create(DataModule& dataModule, QWidget* parent);

} // namespace VehicleSubPages

// Puts the tabs on the vehicle page; they follow its page vehicle from now on.
void addVehicleSubPages(VehiclePage& page, DataModule& dataModule);
