/*
 * Computes an income's tax, extra costs and total. The base is summed first, and only a positive
 * base lets the loop over the parts add surcharges or tax. For example, parts 100, 0, 50, absent,
 * discount 20 and freight 10 give a base of 140.
 */
#include "rules/IncomeCalc.h"

namespace IncomeCalc {

Result compute(const Input& in)
{
    double base = 0;
    for (int i = 0; i < partCount; ++i)
        base += (i == discountPart ? -1 : 1) * in.parts[i].value_or(0);
    Result r;
    if (base > 0) {
        for (int i = 0; i < partCount; ++i) {
            if (!in.parts[i])
                continue;
            const double part = *in.parts[i];
            const Surcharge& s = in.surcharges[i];
            // A non-zero customer surcharge takes the place of the tax: such a part adds extra and
            // no tax, even when it is ticked taxable.
            if (s.amount != 0)
                r.extra += s.percent ? part * s.amount / 100 : s.amount;
            else if (in.taxable[i])
                r.tax += (i == discountPart ? -1 : 1) * part * in.ratePercent[i] / 100;
        }
    }
    r.total = base + r.tax + r.extra;
    return r;
}

} // namespace IncomeCalc
