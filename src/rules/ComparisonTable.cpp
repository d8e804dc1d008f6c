/*
 * Builds one vehicle's comparison column. The raw sums are written as plain numbers with the
 * decimal separator in force. The total and the per-distance texts come from
 * CostSummaryRule::summarize with the same inputs, so they match the Main page. The list order is
 * the row order that captionId numbers from 1, so texts and captions line up only while both keep
 * it.
 */
#include "rules/ComparisonTable.h"

#include "rules/ExpenseTax.h"

namespace ComparisonTable {

QString captionId(int row)
{
    // Example: row 1 gives "comp_1". The row is not checked against the table's range.
    return QStringLiteral("comp_%1").arg(row);
}

QStringList column(const CostSums& s, double distance, const CostBoxes& boxes, const NumberMask& mask,
                   const QString& currencyUnit, QChar decimalSeparator)
{
    const auto plain = [decimalSeparator](double value) { return ExpenseTax::plainNumber(value, decimalSeparator); };
    const CostSummary summary =
        CostSummaryRule::summarize(s, boxes, distance, mask, currencyUnit, decimalSeparator);
    // The order is the table's row order, not the order of the field names (t3 comes before t1).
    // Moving an entry shows its text under another caption. Rows 28 and 29 are summary texts, and
    // row 30 is the distance.
    return {
        plain(s.purchasePrice), plain(s.actualValue), plain(s.leasing), plain(s.insurance), plain(s.licence),
        plain(s.e2), plain(s.t2), plain(s.t3), plain(s.t1), plain(s.t5), plain(s.t6), plain(s.t4), plain(s.t8),
        plain(s.t9), plain(s.t7), plain(s.t11), plain(s.t12), plain(s.t10), plain(s.s1), plain(s.s2), plain(s.s3),
        plain(s.s4), plain(s.s5), plain(s.e1), plain(s.f1), plain(s.f2), plain(s.f3), summary.d2, summary.d3,
        plain(distance),
        // 31: the total; 32..42: per distance unit.
        summary.vp1, summary.vp2, summary.vp12, summary.vp3, summary.vp4, summary.vp5, summary.vp6, summary.vp7,
        summary.vp8, summary.vp9, summary.vp10, summary.vp11,
    };
}

} // namespace ComparisonTable
