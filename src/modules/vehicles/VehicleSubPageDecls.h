#pragma once
// What each tab of the vehicle page with child rows of the page vehicle declares: dataset,
// grid, fields, required fields, buttons, lists and row colours.
#include "pages/record/RecordPageDecl.h"

namespace VehicleSubPageDecls {

RecordPageDecl insurance();
RecordPageDecl licence();
RecordPageDecl warranty();
RecordPageDecl specification();
RecordPageDecl emission();
RecordPageDecl accessory();
RecordPageDecl reminder();
RecordPageDecl payment();
RecordPageDecl picture();

} // namespace VehicleSubPageDecls
