#pragma once
// The check boxes of the Main page's "Settings" tab: which cost kinds the total cost and the
// per-distance averages contain, and which service types the service sums count. Each box
// keeps its value in the configuration key of the same name (data/CostBoxesConfig reads them).
#include <QList>

struct CostBoxes {
    bool Vf1 = true;  // fuel cost #1
    bool Vf2 = false; // fuel cost #2
    bool Vv1 = false; // purchase price
    bool Vv2 = false; // purchase price - residual value
    bool Vv3 = false; // leasing
    bool Vv4 = false; // insurance
    bool Vv5 = false; // licence
    bool Vs1 = false; // part cost
    bool Vs2 = false; // material cost
    bool Vs3 = false; // labor cost
    bool Vs4 = false; // other cost
    bool Vs5 = true;  // service total cost
    bool Vs6 = false; // services of type Maintenance
    bool Vs7 = false; // Repair
    bool Vs8 = false; // Recall
    bool Vs9 = false; // Other
    bool Vs10 = true; // all service types
    bool Vt1 = true;  // tire cost from the tire records
    bool Vt2 = false; // tire cost from expenses
    bool Vt3 = false; // trip cost from trips
    bool Vt4 = false; // trip cost from expenses
    bool Va1 = false; // accident cost from accidents
    bool Va2 = false; // accident cost from expenses
    bool Vb1 = false; // breakdown cost from breakdowns
    bool Vb2 = false; // breakdown cost from expenses
    bool Vo1 = true;  // expense cost
    bool Vo2 = false; // income, subtracted

    // The schema's SERVICE.TYPE codes.
    static constexpr int typeMaintenance = 1;
    static constexpr int typeRepair = 2;
    static constexpr int typeOther = 3;
    static constexpr int typeRecall = 4;

    bool operator==(const CostBoxes&) const = default;

    // The SERVICE.TYPE codes the service sums are limited to; empty means every service.
    QList<int> serviceTypes() const;
};
