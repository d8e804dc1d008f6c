#pragma once
// The units of a vehicle's consumption figures, from its settings (the consumption method, the
// first quantity unit and the distance unit), shown after the titles of the consumption
// columns of a record page's grid: "Consumption (l/100km)", "Distance per Unit (km/l)".
#include <QString>

class Connection;
class DataModule;
class RecordGrid;

namespace ConsumptionUnit {

struct Units {
    QString consumption;     // "l/100km"
    QString distancePerUnit; // "km/l"
};

// The units of the vehicle; a vehicle that is not found gets those of the default method.
Units ofVehicle(const Connection& connection, const QString& vehicle);

// Names the units of the vehicle after the grid's CONSUMPTION and DISTANCEPERUNIT figures (the
// columns of computed consumption; a vehicle's own consumption method column is no figure).
void showIn(RecordGrid& grid, DataModule& dataModule, const QString& vehicle);

} // namespace ConsumptionUnit
