#pragma once
// MakeFullStat: the sums of the Main page's cost analysis for one vehicle, read from the
// vehicle, expense, licence, income, tire, trip, accident, breakdown, service and fuel tables.
// CostSummaryRule turns them into the total and the per-distance figures.
//
// The sums are read table by table into their parts, so that a reader who keeps the parts
// reads again only the tables a commit wrote. One vehicle's sums are the connection's running
// totals (RunningTotals: read once, then kept by the writes), so a commit costs what it
// changed; every vehicle's sums (the Comparison page) come from one statement a table, grouped
// by vehicle.
#include "data/Connection.h"
#include "rules/CostSummary.h"

#include <QHash>
#include <QSet>
#include <QString>

class MakeFullStat {
public:
    // What each table gives, as read.
    struct Parts {
        // VEHICLE
        double vehiclePrice = 0;
        double actualValue = 0;
        QString fuelType1;
        QString fuelType2;
        QString distanceUnit;
        QHash<int, double> expenses; // EXPENSE totals by origin code
        double licence = 0;
        double income = 0;
        double tire = 0;      // TIRE
        double tires = 0;     // TIRES
        double tireTrack = 0; // TIRETRACK
        double trip = 0;
        double accident = 0;
        double breakdown = 0;
        double service[5] = {0, 0, 0, 0, 0}; // part, material, labor, other, total
        double fuelCost1 = 0, fuelCost2 = 0, fuelQuantity1 = 0, fuelQuantity2 = 0;
    };

    // The tables the sums are read from.
    static const QSet<QString>& tables();
    static CostSums sums(const Connection& connection, const QString& vehicle, const CostBoxes& boxes);
    // The sums of every vehicle by its IDNAME, one grouped statement a table.
    static QHash<QString, CostSums> sumsOfAll(const Connection& connection, const CostBoxes& boxes);

    // Reads again the parts of these tables (the fuel sums also when VEHICLE changed, since they
    // are taken by the vehicle's fuel types): VEHICLE's row from the file, the others from the
    // running totals.
    static void read(const Connection& connection, const QString& vehicle, const CostBoxes& boxes,
                     const QSet<QString>& tables, Parts& parts);
    static CostSums sums(const Parts& parts);
};
