#pragma once
// The cost sums read last, kept beside the database they were read from, so that the Main
// page's cost analysis and the Reminder page's service-cost limit share one reading during a
// vehicle pick or a login. A kept reading serves only the same vehicle and check boxes, and
// only while nothing was written to the file since: neither by this connection (its count of
// changed rows) nor by another one (the file's data version).
#include "modules/dashboard/CostBoxes.h"
#include "modules/dashboard/CostSummary.h"

#include <QString>

class DataModule;

namespace LastCostSums {

// The kept sums when they still hold, else MakeFullStat's reading, which is then kept.
CostSums sums(DataModule& dataModule, const QString& vehicle, const CostBoxes& boxes);

} // namespace LastCostSums
