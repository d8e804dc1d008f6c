#pragma once
// The tax and total of an expense from its net amount and discount, with the company's tax
// rates (percent): the tax of the net amount is added when the net amount carries tax, the tax
// of the discount is subtracted when the discount carries tax, since the discount lowers what
// is paid and so the tax on it.
//
//   base  = net - discount
//   tax   = net x expenseRate / 100 (net taxable) - discount x discountRate / 100 (discount taxable)
//   total = base + tax
//
// An amount left empty counts as absent (0). The figures are written as plain number texts
// (plainNumber), not through the DefaultDecimal mask.
#include <QChar>
#include <QString>

#include <optional>

namespace ExpenseTax {

struct Input {
    std::optional<double> net;
    std::optional<double> discount;
    bool netTaxable = false;      // TAXABLE1
    bool discountTaxable = false; // TAXABLE2
    double expenseRate = 0;       // CompanyExpenseTax
    double discountRate = 0;      // CompanyDiscountTax
};

struct Figures {
    double tax = 0;
    double total = 0;
};

// Absent when a figure would not be finite (amounts too large for a number).
std::optional<Figures> compute(const Input& input);

// A number as plain text: up to 15 significant digits, no trailing zeros, with the given
// decimal separator ("24.3", "-12.7", "100").
QString plainNumber(double value, QChar decimalSeparator);

} // namespace ExpenseTax
