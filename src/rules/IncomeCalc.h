#pragma once
// The income calculator: tax, the customer's extra costs and the total of an income from its
// six cost parts (part, material, labor, other, discount, freight, in this order), the
// company's tax rate of each part and the customer's surcharge on each.
//
// base = part + material + labor + other - discount + freight. While the base is above 0, each
// part that is present either carries the customer's surcharge (when the customer has a
// non-zero amount for it: that percentage of the part, or that fixed amount) or, when it is
// taxable, its tax at the company rate. The discount's tax lowers the tax, as the discount
// lowers the base. With a base of 0 or less nothing is added. total = base + tax + extra.
#include <array>
#include <optional>

namespace IncomeCalc {

inline constexpr int partCount = 6;
inline constexpr int discountPart = 4; // index of the discount among the parts

// A customer's surcharge on one part: an amount, as a percentage of the part or a fixed sum.
struct Surcharge {
    double amount = 0;
    bool percent = false;
};
using Surcharges = std::array<Surcharge, partCount>;

struct Input {
    std::array<std::optional<double>, partCount> parts{}; // absent: the part is not typed
    std::array<bool, partCount> taxable{};
    std::array<double, partCount> ratePercent{}; // company tax rates
    Surcharges surcharges{};                     // all 0 without a customer
};

struct Result {
    double tax = 0;
    double extra = 0;
    double total = 0;
};

Result compute(const Input& input);

} // namespace IncomeCalc
