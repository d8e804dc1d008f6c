#pragma once
// The route calculator: a journey split into an off-highway and a highway part, each with its
// distance, average speed and average consumption, plus rests, the fuel it needs, the cost,
// and how much fuel to buy and in how many fill-ups, keeping a safety share of the tank.
#include "rules/CalcResult.h"

#include <optional>

namespace RouteCalculation {

enum class Method {
    PerHundred = 0,      // quantity per 100 distance (l/100 km, kWh/100 km)
    DistancePerUnit = 1, // distance per quantity (MPG, MPkWh)
};

enum class Field { Capacity, OffHighwayConsumption, HighwayConsumption, Limit };

struct Part {
    double distance = 0;
    double speed = 0; // 0: the part is not driven
    double consumption = 0;
};

struct Input {
    Method method = Method::PerHundred;
    Part offHighway;
    Part highway;
    double rest1Count = 0;
    double rest1Minutes = 0;
    double rest2Count = 0;
    double rest2Minutes = 0;
    double price = 0;
    double capacity = 0;
    double load = 0;      // fuel in the tank at the start
    int limit = 0;        // the safety share of the tank in percent, not to be used
    double extraCost = 0;
};

struct Plan {
    double minutes = 0;     // driving time of the parts driven and the rests
    long long hours = 0;    // the whole hours of `minutes`
    int restMinutes = 0;    // and the whole minutes beyond them
    double fuel = 0;        // the fuel the parts driven need
    double cost = 0;        // the fuel as shown x price + additional cost
    std::optional<double> toFill; // fuel to buy beyond the usable start fuel; none: it suffices
    double fillUps = 0;     // that fuel in usable tank volumes, as shown
    long long fillUpCount = 0; // fill-ups: every started one counts beyond 0.001, never below 0
};

struct Outcome {
    double total = 0;          // the planned distance: both parts
    std::optional<Plan> plan;  // none when neither part has a speed
};

// Refused in this order: a capacity of 0, a safety limit of 100 % or more (no usable tank),
// with method DistancePerUnit a consumption of 0 on a part driven; numbers too large for a
// finite result. `shown` gives the fuel and the fill-ups as the page shows them.
Calc::Result<Outcome, Field> calculate(const Input& input, const Calc::Shown& shown);

} // namespace RouteCalculation
