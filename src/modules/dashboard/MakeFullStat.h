#pragma once
// MakeFullStat: the sums of the Main page's cost analysis for one vehicle, read from the
// vehicle, expense, licence, income, tire, trip, accident, breakdown, service and fuel tables.
// CostSummaryRule turns them into the total and the per-distance figures.
#include "data/Connection.h"
#include "modules/dashboard/CostSummary.h"

#include <QSet>
#include <QString>

class MakeFullStat {
public:
    // The tables the sums are read from.
    static const QSet<QString>& tables();
    static CostSums sums(const Connection& connection, const QString& vehicle, const CostBoxes& boxes);
};
