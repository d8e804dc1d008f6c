#pragma once
// The due-item scan's limit checks: the stock of tracked parts and the current vehicle's
// service cost, neither of which raises the toolbar alarm.
#include "modules/dashboard/store/DueItemScan.h"

#include <vector>

namespace dueScan {

// Tracked parts whose stock is above its maximum, below its minimum, or still held while the
// part is inactive. A part without any stock batch is not looked at.
void scanPartStock(const Connection& connection, std::vector<DueItem>& found);
// The current vehicle's service total above its MAXSERVICECOST.
void scanServiceCostLimit(const Connection& connection, const DueScanSettings& s, std::vector<DueItem>& found);

} // namespace dueScan
