#pragma once
// The tax and total of a service from its amounts (part, material, labour and other cost, and
// the discount), each taxed at the company's rate of its kind when its taxable box is checked.
//
//   S     = part + material + labour + other - discount       (absent amounts count as 0)
//   tax   = 0 unless S > 0; then the sum of amount x rate / 100 over the taxed costs, minus
//           discount x discountRate / 100 when the discount is taxed (the discount lowers what
//           is paid and so the tax on it)
//   total = S + tax
//
// A service "in warranty" costs nothing: its total is 0 and its tax stays as it was.
// The figures are shown as plain number texts (ExpenseTax::plainNumber).
#include <optional>

namespace ServiceTotals {

struct Amount {
    std::optional<double> value; // absent: the edit is empty
    bool taxable = false;
    double rate = 0; // percent
};

struct Input {
    Amount part;     // TAXABLE1, CompanyPartTax
    Amount material; // TAXABLE2, CompanyMaterialTax
    Amount labour;   // TAXABLE3, CompanyLaborTax
    Amount other;    // TAXABLE4, CompanyOtherTax
    Amount discount; // TAXABLE5, CompanyDiscountTax
    bool inWarranty = false;
};

struct Figures {
    std::optional<double> tax; // absent: the tax stays as it is
    double total = 0;
};

// Absent when a figure would not be finite (amounts too large for a number).
std::optional<Figures> compute(const Input& input);

} // namespace ServiceTotals
