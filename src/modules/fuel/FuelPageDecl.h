#pragma once
// What the Fuel page declares: the FUEL dataset and grid, the fields on their three tabs with
// the own-stock switch that locks the batch once its stock was taken, the required fields, the
// question about a fill-up out of order and the vehicle's fuel figures. FuelPage adds the
// calculators, the checks and the writes of a save.
#include "pages/record/RecordPageDecl.h"

namespace FuelPageDecl {

RecordPageDecl fillUps();

} // namespace FuelPageDecl
