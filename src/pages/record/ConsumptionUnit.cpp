/*
 * Reads a vehicle's consumption method and units from its VEHICLE row and builds the unit texts
 * for consumption figures. ofVehicle runs the query and derives the Units. showIn sets the units
 * on the grid's CONSUMPTION and DISTANCEPERUNIT columns, but only where NumberDisplay classes them
 * as computed figures.
 */
#include "pages/record/ConsumptionUnit.h"

#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/FuelStat.h"
#include "pages/record/NumberDisplay.h"
#include "pages/record/RecordGrid.h"
#include "rules/ConsumptionMethod.h"

#include <QSqlQuery>

namespace ConsumptionUnit {

Units ofVehicle(const Connection& connection, const QString& vehicle)
{
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT CONSUMPTION, QUANTITYUNIT1, DISTANCEUNIT, QUANTITYUNIT2 FROM VEHICLE WHERE IDNAME = ?"),
        {vehicle});
    // When no row matches, the method comes from a null value and the unit texts from empty
    // strings.
    const bool found = q.next();
    const int method = FuelStat::storedMethod(found ? q.value(0) : QVariant());
    const QString quantity = found ? q.value(1).toString() : QString();
    const QString distance = found ? q.value(2).toString() : QString();
    const QString quantity2 = found ? q.value(3).toString() : QString();
    // The distance-per-unit text always uses method 1, whatever method the vehicle has.
    return {ConsumptionMethod::unit(method, quantity, distance), ConsumptionMethod::unit(1, quantity, distance),
            ConsumptionMethod::unit(method, quantity2, distance), ConsumptionMethod::quantityUnit(quantity),
            ConsumptionMethod::quantityUnit(quantity2)};
}

QString withUnit(const QString& figure, const QString& unit)
{
    // Given "6.52" and "l/100km" the result is "6.52 l/100km"; an empty figure or unit returns the
    // figure unchanged.
    return figure.isEmpty() || unit.isEmpty() ? figure : figure + QLatin1Char(' ') + unit;
}

void showIn(RecordGrid& grid, DataModule& dataModule, const QString& vehicle)
{
    const Dataset& ds = grid.dataset();
    if (!ds.isOpen())
        return;
    // A column counts only if the dataset has it and NumberDisplay classes it as Computed.
    const auto figure = [&](const char* column) {
        const int index = ds.columnIndex(QLatin1String(column));
        return index >= 0 && NumberDisplay::ofColumn(QLatin1String(column), ds.columnType(index))
                                 == NumberDisplay::Kind::Computed;
    };
    const bool consumption = figure("CONSUMPTION");
    const bool distancePerUnit = figure("DISTANCEPERUNIT");
    if (!consumption && !distancePerUnit)
        return;
    // With no vehicle, the Units are empty and the columns get empty units.
    const Units units = vehicle.isEmpty() ? Units() : ofVehicle(dataModule.connection(), vehicle);
    if (consumption)
        grid.setColumnUnit(QStringLiteral("CONSUMPTION"), units.consumption);
    if (distancePerUnit)
        grid.setColumnUnit(QStringLiteral("DISTANCEPERUNIT"), units.distancePerUnit);
}

} // namespace ConsumptionUnit
