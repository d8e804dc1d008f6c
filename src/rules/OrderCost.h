#pragma once
// The tax and total of a purchase order from its cost parts, with the company's tax rates
// (percent). Each part carries tax when its box is ticked; the discount lowers what is paid,
// so its tax is subtracted, as on an expense.
//
//   base  = net - discount + freight + other
//   tax   = net x partRate - discount x discountRate + other x otherRate + freight x freightRate
//           (each term / 100, only when ticked and the amount is given)
//   total = base + tax
#include <optional>

namespace OrderCost {

struct Amount {
    std::optional<double> value; // empty: absent (0)
    bool taxable = false;
    double rate = 0;
};

struct Input {
    Amount net;      // TAXABLE1, CompanyPartTax
    Amount discount; // TAXABLE2, CompanyDiscountTax
    Amount other;    // TAXABLE3, CompanyOtherTax
    Amount freight;  // TAXABLE4, CompanyFreightTax
};

struct Figures {
    double tax = 0;
    double total = 0;
};

// Absent when a figure would not be finite.
std::optional<Figures> compute(const Input& input);

} // namespace OrderCost
