#pragma once
// What the tire inventory declares: every tire (TIRES through tblTires) on the first tab, the
// wheel configuration and the tire operations on the second, "Update Mileage" and the way to
// the older per-vehicle tire page; below the form, the selected tire's history (TIRETRACK),
// shown in its grid with its Export only.
#include "pages/record/RecordPageDecl.h"

#include <QString>

namespace TiresPageDecl {

enum Tab { Inventory, Wheels };

inline const QString MileageUpdate = QStringLiteral("btnTireMileageUpdate");

RecordPageDecl tires();
// The selected tire's operations, with their Export only.
RecordPageDecl history();

} // namespace TiresPageDecl
