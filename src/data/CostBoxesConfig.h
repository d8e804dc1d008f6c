#pragma once
// The Main page's cost-analysis boxes as the configuration holds them, each in the key of its
// own name.
#include "rules/CostBoxes.h"

namespace CostBoxesConfig {

CostBoxes read();

} // namespace CostBoxesConfig
