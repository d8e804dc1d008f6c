/*
 * Builds the Main page's cost figures from one vehicle's sums. Each ticked box adds its sum into
 * the total, and the same boxes decide which sums enter each per-distance figure. Figures are
 * rounded or formatted with the given mask and decimal separator, and the per-distance texts carry
 * the currency and distance units.
 */
#include "rules/CostSummary.h"

namespace CostSummaryRule {

CostSummary summarize(const CostSums& s, const CostBoxes& b, double coveredDistance, const NumberMask& mask,
                      const QString& currencyUnit, QChar decimalSeparator)
{
    CostSummary out;
    double total = 0;
    if (b.Vf1) total += s.f1;
    if (b.Vf2) total += s.f2;
    if (b.Vv1) total += s.purchasePrice;
    // Vv2 adds only the loss in value (price minus actual value) and is checked independently of
    // Vv1.
    if (b.Vv2) total += s.purchasePrice - s.actualValue;
    if (b.Vv3) total += s.leasing;
    if (b.Vv4) total += s.insurance;
    if (b.Vv5) total += s.licence;
    if (b.Vs1) total += s.s1;
    if (b.Vs2) total += s.s2;
    if (b.Vs3) total += s.s3;
    if (b.Vs4) total += s.s4;
    if (b.Vs5) total += s.s5;
    // The tire, trip, accident and breakdown boxes pick the "from records" and "from expenses"
    // parts, never the t1/t4/t7/t10 totals, so the two sources are chosen separately.
    if (b.Vt1) total += s.t2;
    if (b.Vt2) total += s.t3;
    if (b.Vt3) total += s.t5;
    if (b.Vt4) total += s.t6;
    if (b.Va1) total += s.t8;
    if (b.Va2) total += s.t9;
    if (b.Vb1) total += s.t11;
    if (b.Vb2) total += s.t12;
    if (b.Vo1) total += s.e1;
    // Income is subtracted, so a large income can make the total negative.
    if (b.Vo2) total -= s.e2;
    // The stored total is rounded, but the text for vp1 below is formatted from the unrounded sum.
    out.total = mask.round(total);
    const QString totalText = mask.format(total, decimalSeparator);
    out.d2 = mask.format(s.fuelQuantity1, decimalSeparator);
    out.d3 = mask.format(s.fuelQuantity2, decimalSeparator);

    // Without a positive covered distance, every per-distance text is the plain "0", with no unit.
    if (coveredDistance > 0) {
        // For example, currency EUR and distance unit km give " EUR/1km".
        const QString unit = QLatin1Char(' ') + currencyUnit + QStringLiteral("/1") + s.distanceUnit;
        const auto perDistance = [&](double sum) {
            return mask.format(sum / coveredDistance, decimalSeparator) + unit;
        };
        // vp2 divides the rounded total, while the other figures divide raw sums.
        out.vp2 = perDistance(out.total);
        out.vp12 = perDistance((b.Vf1 ? s.f1 : 0) + (b.Vf2 ? s.f2 : 0));
        out.vp3 = perDistance(b.Vf1 ? s.f1 : 0);
        out.vp4 = perDistance(b.Vf2 ? s.f2 : 0);
        out.vp5 = perDistance((b.Vs1 ? s.s1 : 0) + (b.Vs2 ? s.s2 : 0) + (b.Vs3 ? s.s3 : 0) + (b.Vs4 ? s.s4 : 0) +
                              (b.Vs5 ? s.s5 : 0));
        out.vp6 = perDistance(b.Vo1 ? s.e1 : 0);
        out.vp7 = perDistance((b.Vt1 ? s.t2 : 0) + (b.Vt2 ? s.t3 : 0));
        out.vp8 = perDistance((b.Vt3 ? s.t5 : 0) + (b.Vt4 ? s.t6 : 0));
        out.vp9 = perDistance((b.Va1 ? s.t8 : 0) + (b.Va2 ? s.t9 : 0));
        out.vp10 = perDistance((b.Vb1 ? s.t11 : 0) + (b.Vb2 ? s.t12 : 0));
        // Income shows as a negative cost per distance, which matches its subtraction from the
        // total.
        out.vp11 = perDistance(b.Vo2 ? -s.e2 : 0);
    } else {
        const QString zero = QStringLiteral("0");
        out.vp2 = out.vp3 = out.vp4 = out.vp5 = out.vp6 = out.vp7 = out.vp8 = out.vp9 = out.vp10 = out.vp11 =
            out.vp12 = zero;
    }
    out.vp1 = totalText + QLatin1Char(' ') + currencyUnit;
    return out;
}

} // namespace CostSummaryRule
