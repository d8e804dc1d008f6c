#pragma once
// What the older per-vehicle tire page declares: its record (TIRE) with the "=" calculators
// beside quantity, unit price, cost and distance, its tabs, the inputs of an additional
// expense on the third tab, and the expenses of origin 4 that it lists and checks.
#include "pages/record/CostSumCheck.h"

namespace TirePageDecl {

enum Tab { Basic, Others, AddCost };

CostSumMember tireCosts();
RecordPageDecl tireDecl();

} // namespace TirePageDecl
