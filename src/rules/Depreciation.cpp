/*
 * Builds depreciation tables for a new or a used vehicle from twenty yearly rates. Both functions
 * first check their inputs through priceRefusal and inModel, returning a refusal that names the
 * offending field. Otherwise they add up cost as the price when new times each year's rate, and
 * emit one row per year with the resale value clamped at 0. The used case first estimates the
 * price when new and then reports cost only from its present age onward.
 */
#include "rules/Depreciation.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Depreciation {

namespace {

Calc::Refused<Field> refuse(Field field, Calc::Fault fault)
{
    return {field, fault};
}

// Checks run in the order non-finite, negative, zero, so NaN is reported as out of range.
std::optional<Calc::Refused<Field>> priceRefusal(double price)
{
    if (!std::isfinite(price))
        return refuse(Field::Price, Calc::Fault::OutOfRange);
    if (price < 0)
        return refuse(Field::Price, Calc::Fault::Negative);
    if (price == 0)
        return refuse(Field::Price, Calc::Fault::Zero);
    return std::nullopt;
}

bool inModel(int years)
{
    return years >= 1 && years <= modelYears;
}

} // namespace

Calc::Result<Table, Field> newVehicle(double price, int years, const Rates& rates)
{
    if (auto refused = priceRefusal(price))
        return *refused;
    if (!inModel(years))
        return refuse(Field::EndAge, Calc::Fault::OutOfRange);

    Table t;
    t.priceNew = price;
    // The start row at age 0 has no rate or cost and holds the full price as its value.
    t.rows.push_back({0, 0, 0, price});
    double cost = 0;
    for (int y = 1; y <= years; ++y) {
        // Year y uses rates[y-1]. Since years is at most 20, the index stays inside the array.
        const double rate = rates[static_cast<std::size_t>(y - 1)];
        cost += price * rate;
        t.rows.push_back({y, rate, cost, std::max(0.0, price - cost)});
    }
    t.totalCost = cost;
    // Percentages are of the purchase price. For example, price 20000 with rates 0.2 and 0.15 over
    // two years gives cost 7000, 35 percent, 3500 a year, 17.5 percent, and a final value of
    // 13000.
    t.totalPercent = 100 * cost / price;
    t.annualCost = cost / years;
    t.annualPercent = 100 * t.annualCost / price;
    t.finalAge = years;
    t.finalValue = std::max(0.0, price - cost);
    return t;
}

Calc::Result<Table, Field> usedVehicle(double presentPrice, int age, int endAge, const Rates& rates)
{
    if (auto refused = priceRefusal(presentPrice))
        return *refused;
    if (!inModel(age))
        return refuse(Field::Age, Calc::Fault::OutOfRange);
    if (!inModel(endAge))
        return refuse(Field::EndAge, Calc::Fault::OutOfRange);
    // An end age at or below the age is refused, which also keeps the divisor years below from
    // being 0 or negative.
    if (endAge <= age)
        return refuse(Field::EndAge, Calc::Fault::Zero);
    double spent = 0;
    for (int y = 1; y <= age; ++y)
        spent += rates[static_cast<std::size_t>(y - 1)];
    // Rates up to the age that sum to 1 or more would make the divisor below 0 or negative.
    if (spent >= 1)
        return refuse(Field::Age, Calc::Fault::LimitReached);

    Table t;
    // This equals presentPrice / (1 - spent). For example, 10000 at age 2 with rates 0.2 and 0.15
    // gives 10000 / 0.65, about 15384.62.
    const double priceNew = 100 * presentPrice / (100 - 100 * spent);
    if (!std::isfinite(priceNew))
        return refuse(Field::Price, Calc::Fault::OutOfRange);
    t.priceNew = priceNew;
    t.rows.push_back({age, 0, 0, presentPrice});
    const double before = priceNew - presentPrice; // what the years up to its age took
    double cost = 0;
    // The loop starts again at year 1 so that cost is the full sum from new. Rows are added only
    // for years past the present age, and subtracting before makes their cost count from that age.
    for (int y = 1; y <= endAge; ++y) {
        const double rate = rates[static_cast<std::size_t>(y - 1)];
        cost += priceNew * rate;
        if (y > age)
            t.rows.push_back({y, rate, cost - before, std::max(0.0, priceNew - cost)});
    }
    const int years = endAge - age;
    t.totalCost = cost - before;
    // Used-vehicle percentages are of the present price, not of the estimated price when new.
    t.totalPercent = 100 * t.totalCost / presentPrice;
    t.annualCost = t.totalCost / years;
    t.annualPercent = 100 * t.annualCost / presentPrice;
    t.finalAge = endAge;
    t.finalValue = std::max(0.0, priceNew - cost);
    return t;
}

} // namespace Depreciation
