#pragma once
// What the Comparison page puts side by side: each active vehicle in stored order with its
// cost sums (MakeFullStat, the same sums as the Main page's) and the distance its fill-ups
// cover (highest minus lowest odometer). A handful of statements, each grouped by vehicle,
// serve every vehicle at once.
#include "data/MakeFullStat.h"

#include <QList>
#include <QString>

class Connection;

namespace VehicleComparison {

struct Column {
    QString vehicle; // IDNAME
    CostSums sums;
    double distance = 0; // 0 without fill-ups
};

QList<Column> read(const Connection& connection, const CostBoxes& boxes);

} // namespace VehicleComparison
