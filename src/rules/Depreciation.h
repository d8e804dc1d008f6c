#pragma once
// The value of a vehicle over its years of ownership from a depreciation model of 20 yearly
// rates (each a fraction of the price when new). The cost adds up straight-line on the price
// when new: after year y it is the price when new times r1 + ... + ry. A used vehicle's price
// when new is estimated from its present price and age first. No projected value goes below 0.
#include "rules/CalcResult.h"

#include <array>
#include <vector>

namespace Depreciation {

inline constexpr int modelYears = 20;
using Rates = std::array<double, modelYears>; // r1..r20; a missing year is 0

enum class Field {
    Price,   // the purchase price (new) or the present price (used)
    Age,     // the used vehicle's present age: its rates up to it add up to 1 or more
    EndAge,  // the years of ownership, or the used vehicle's age at the end of ownership
};

struct Row {
    int age = 0;
    double rate = 0;
    double cost = 0;   // the depreciation since the start of the table
    double resale = 0; // the value at that age
};

struct Table {
    double priceNew = 0;   // given (new) or estimated (used)
    std::vector<Row> rows; // the start row first, then one row a year
    // The six figures: the total cost, it in percent of the starting price, the average cost
    // a year and it in percent, the age at the end and the value then.
    double totalCost = 0;
    double totalPercent = 0;
    double annualCost = 0;
    double annualPercent = 0;
    int finalAge = 0;
    double finalValue = 0;
};

// A new vehicle bought at `price`, kept `years` years (1..20). Refused: a price of 0 or below,
// years outside 1..20.
Calc::Result<Table, Field> newVehicle(double price, int years, const Rates& rates);

// A used vehicle of `age` years (1..20) bought at `presentPrice`, kept until it is `endAge`
// years old (1..20). Its price when new is presentPrice / (1 - (r1 + ... + r_age)); the rows
// and figures count from its present age. Refused: a price of 0 or below, rates up to the age
// that add up to 1 or more (no price when new), an end age not above the age.
Calc::Result<Table, Field> usedVehicle(double presentPrice, int age, int endAge, const Rates& rates);

} // namespace Depreciation
