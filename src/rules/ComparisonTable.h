#pragma once
// One vehicle's column of the Comparison page: the 42 texts below its title, from its cost
// sums and the distance its fill-ups cover, with the Main page's cost-analysis boxes.
// Rows 1..30 are the sums as plain numbers (the fuel quantities with the mask), row 31 the
// total cost with the currency, rows 32..42 the costs per distance unit ("0.12 EUR/1km"), each
// "0" when the distance is 0. The total and the averages are the Main page's own figures.
#include "rules/CostBoxes.h"
#include "rules/CostSummary.h"
#include "rules/NumberMask.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace ComparisonTable {

// Rows of the table, the title row 0 included.
inline constexpr int rowCount = 43;

// The caption id of a row 1..42 ("comp_1").
QString captionId(int row);

// The texts of rows 1..42, in their order.
QStringList column(const CostSums& sums, double distance, const CostBoxes& boxes, const NumberMask& mask,
                   const QString& currencyUnit, QChar decimalSeparator);

} // namespace ComparisonTable
