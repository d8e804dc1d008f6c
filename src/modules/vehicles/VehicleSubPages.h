#pragma once
// The tabs of the vehicle page that keep child rows of its page vehicle: insurance, payments
// (as expenses), licences, warranties, specification, emission inspections, accessories,
// reminders and pictures. Each declares the vehicle page's row as its owner
// (VehicleSubPageDecls), so it follows that row by itself.
//
// The main window calls addVehicleSubPages once after the vehicle page is built:
//   addVehicleSubPages(*vehiclePage, dataModule);
#include "pages/record/RecordPage.h"

#include <QList>

class DataModule;
class VehiclePage;

namespace VehicleSubPages {

struct Tab {
    RecordPage* page;
    QString captionId; // catalogue id of the tab caption
};

// The tabs in their order, owned by parent.
QList<Tab> create(DataModule& dataModule, QWidget* parent);

} // namespace VehicleSubPages

// Puts the tabs on the vehicle page's detail tabs.
void addVehicleSubPages(VehiclePage& page, DataModule& dataModule);
