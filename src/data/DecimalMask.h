#pragma once
// The number mask of the configuration key DefaultDecimal ("0", "0.0", "0.00", "0.000" or
// "0.0000"): computed amounts are rounded to the mask's decimals and shown with them.
#include "rules/NumberMask.h"

class DecimalMask : public NumberMask {
public:
    // The mask "0.00" (the key's default), or a mask as the configuration holds it.
    using NumberMask::NumberMask;

    // The DefaultDecimal mask of the configuration in force.
    static DecimalMask fromConfig();
    // The mask for a number of decimals typed as text: "0" to "4" give "0" to "0.0000"; any
    // other text gives none.
    static QString maskOfDecimals(const QString& decimals);
};
