#pragma once
// The units of a vehicle's consumption figures, from its settings (the consumption method, the
// quantity units and the distance unit), shown after the titles of the consumption columns of
// a record page's grid ("Consumption (l/100km)", "Distance per Unit (km/l)") and after the
// consumption and fuel quantity figures of a page ("6.52 l/100km", "80.00 l").
#include <QString>

class Connection;
class DataModule;
class RecordGrid;

namespace ConsumptionUnit {

struct Units {
    QString consumption;     // "l/100km" (the first fuel type's quantity unit)
    QString distancePerUnit; // "km/l"
    QString consumption2;    // the same with the second fuel type's quantity unit
    QString quantity;        // "l": the quantity unit of the first fuel type, for used quantities
    QString quantity2;       // that of the second fuel type
};

// The units of the vehicle; a vehicle that is not found gets those of the default method.
Units ofVehicle(const Connection& connection, const QString& vehicle);

// A figure followed by its unit ("6.52 l/100km"); an empty figure stays empty.
QString withUnit(const QString& figure, const QString& unit);

// Names the units of the vehicle after the grid's CONSUMPTION and DISTANCEPERUNIT figures (the
// columns of computed consumption; a vehicle's own consumption method column is no figure).
void showIn(RecordGrid& grid, DataModule& dataModule, const QString& vehicle);

} // namespace ConsumptionUnit
