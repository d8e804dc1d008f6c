#pragma once
// FuelStat: what the Main page takes from the current vehicle's fill-ups when the vehicle is
// chosen or its fill-ups change: the highest and lowest fill-up odometer with the distance
// between them, the vehicle's two fuel types and its consumption method. CalcOdo
// (Odometer) runs afterwards and replaces what the odometer readings give.
#include "data/Connection.h"
#include "data/Odometer.h"

#include <QString>
#include <QVariant>

#include <optional>

struct FuelStatFigures {
    // Last and first odometer ("0" and no source without fill-ups, else the fill-ups' highest
    // and lowest with the source "Fuel") and the covered distance between them.
    OdoFigures odometer;
    QString fuelType1;
    QString fuelType2;
    int consumptionMethod = 2; // quantity per 100 distance units, the method of an empty value
};

class FuelStat {
public:
    static FuelStatFigures compute(const Connection& connection, const QString& vehicle);
    // VEHICLE.CONSUMPTION as stored: the vehicle's consumption method; an empty value, or one
    // that is not a number, gives the default method 2.
    static int storedMethod(const QVariant& value);

    // compute in its parts, for a reader that keeps them and reads again only what a commit
    // changed: the highest and lowest fill-up odometer (one statement, an index seek each),
    // and the vehicle's row as FuelStat and CalcOdo read it (its purchase odometer too).
    struct Range {
        std::optional<double> highest;
        std::optional<double> lowest;
    };
    struct VehicleRow {
        QString fuelType1;
        QString fuelType2;
        int consumptionMethod = 2;
        QVariant purchaseOdometer;
    };
    static Range range(const Connection& connection, const QString& vehicle);
    static VehicleRow vehicleRow(const Connection& connection, const QString& vehicle);
    static FuelStatFigures figures(const Range& range, const VehicleRow& row);
};
