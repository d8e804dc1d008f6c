#pragma once
// The "=" calculators of a service's part and labour lines: a labour line's total from its rate
// and billable units (0 in warranty), a part line's selling price with or without tax, and its
// total from the selling or the default price. Amounts are rounded to the mask; an empty result
// leaves the edit as it is.
#include "rules/NumberMask.h"

#include <optional>

namespace ServiceLineCalc {

// rate x units (both needed), then 0 when the line is in warranty.
std::optional<double> labourTotal(std::optional<double> rate, std::optional<double> units, bool inWarranty,
                                  const NumberMask& mask);
// Not taxable: the default price as it is; taxable: price x percent / 100 + price (both needed).
std::optional<double> sellingPrice(std::optional<double> price, std::optional<double> percent, bool taxable,
                                   const NumberMask& mask);
// 0 in warranty; else selling price x quantity, or default price x quantity without a selling price.
std::optional<double> partTotal(std::optional<double> sellingPrice, std::optional<double> defaultPrice,
                                double quantity, bool inWarranty, const NumberMask& mask);

} // namespace ServiceLineCalc
