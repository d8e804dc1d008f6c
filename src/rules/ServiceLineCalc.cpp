/*
 * Computes the values that the "=" buttons of the part and labour lines put into their edits. Each
 * value is rounded by the mask and is empty when an input it needs is absent.
 */
#include "rules/ServiceLineCalc.h"

namespace ServiceLineCalc {

std::optional<double> labourTotal(std::optional<double> rate, std::optional<double> units, bool inWarranty,
                                  const NumberMask& mask)
{
    std::optional<double> total;
    if (rate && units)
        total = mask.round(*rate * *units);
    // Warranty wins even when the rate or the units are missing, giving 0 rather than empty.
    if (inWarranty)
        total = 0.0;
    return total;
}

std::optional<double> sellingPrice(std::optional<double> price, std::optional<double> percent, bool taxable,
                                   const NumberMask& mask)
{
    if (!taxable)
        return price;
    if (!price || !percent)
        return std::nullopt;
    return mask.round(*price * *percent / 100.0 + *price);
}

std::optional<double> partTotal(std::optional<double> sellingPrice, std::optional<double> defaultPrice,
                                double quantity, bool inWarranty, const NumberMask& mask)
{
    if (inWarranty)
        return 0.0;
    // The selling price is preferred. Quantity is a plain number, so only the prices can leave the
    // result empty.
    if (sellingPrice)
        return mask.round(*sellingPrice * quantity);
    if (defaultPrice)
        return mask.round(*defaultPrice * quantity);
    return std::nullopt;
}

} // namespace ServiceLineCalc
