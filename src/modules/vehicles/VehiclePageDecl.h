#pragma once
// What the Vehicle page declares: the vehicle record (VEHICLE through tblVehicle) with its
// fields on the tabs of `vehiclepage`, each editor named "dbvehicle" and captioned "vfld_"
// after its column unless given; the filter radios, the grid beside the form with the
// vehicle's name above it, and the tab control of the sub-pages below.
#include "pages/record/RecordPageDecl.h"

#include <QString>

namespace VehiclePageDecl {

// The tabs of `vehiclepage` as declared; the last three move into the Technical Data tab.
enum Tab { Picture, General, Technical, Purchase, Unit, Leasing, Owners, Registration, Inspection, Tires };

// The vehicle's name, which other records refer to.
inline const QString Name = QStringLiteral("IDNAME");

RecordPageDecl vehicle();

} // namespace VehiclePageDecl
