#pragma once
// The cost analysis of the Main page for one vehicle: the sums read from the cost tables
// (MakeFullStat) and, from them, the configurable total cost and the costs per distance unit.
#include "rules/CostBoxes.h"
#include "rules/NumberMask.h"

#include <QChar>
#include <QString>

// The sums of one vehicle; an empty sum is 0. Names follow the Main page fields.
struct CostSums {
    double purchasePrice = 0; // PURCHASEPRICE plus purchase expenses (origin 1)
    double actualValue = 0;
    double leasing = 0;       // expenses of origin 2
    double insurance = 0;     // origin 3
    double licence = 0;
    double vehicleTotal = 0;  // purchase price + leasing + insurance + licence
    double f1 = 0, f2 = 0, f3 = 0;             // fuel cost per fuel type and together
    double fuelQuantity1 = 0, fuelQuantity2 = 0;
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0; // service part, material, labor, other, total
    double e1 = 0;            // expenses of the expense module (origin 5)
    double e2 = 0;            // income
    double t1 = 0, t2 = 0, t3 = 0;    // tire: total, from tire records, from expenses (origin 4)
    double t4 = 0, t5 = 0, t6 = 0;    // trip: total, from trips, from expenses (origin 9)
    double t7 = 0, t8 = 0, t9 = 0;    // accident: total, from accidents, from expenses (origin 7)
    double t10 = 0, t11 = 0, t12 = 0; // breakdown: total, from breakdowns, from expenses (origin 6)
    QString fuelType1;
    QString fuelType2;
    QString distanceUnit;
};

// The figures as the Main page shows them.
struct CostSummary {
    double total = 0;
    QString vp1;  // total cost with the currency unit ("2500.00 EUR")
    // Per distance unit ("0.25 EUR/1km"); "0" each when there is no covered distance.
    QString vp2;  // total cost
    QString vp3;  // fuel #1
    QString vp4;  // fuel #2
    QString vp5;  // service
    QString vp6;  // expense
    QString vp7;  // tire
    QString vp8;  // trip
    QString vp9;  // accident
    QString vp10; // breakdown
    QString vp11; // income (a negative cost)
    QString vp12; // fuel
    QString d2;   // fuel quantity #1 with the mask
    QString d3;   // fuel quantity #2 with the mask
};

namespace CostSummaryRule {

// coveredDistance: the Main page's covered distance (d1).
CostSummary summarize(const CostSums& sums, const CostBoxes& boxes, double coveredDistance,
                      const NumberMask& mask, const QString& currencyUnit, QChar decimalSeparator);

} // namespace CostSummaryRule
