#pragma once
// The reliability index of a vehicle: its refuellings, repairs and breakdowns in one
// chronological order, each with a value from six factors (fuel above the reference, repair
// cost and breakdown cost per the current odometer, breakdown cases, breakdown days per year
// of age, and age), and the running index: the negated sum of every factor so far. A higher
// index is better.
//
// The order: the events numbered by mileage, then by date; an event's rank is its mileage
// number plus its date position (twice its date position without a mileage, twice its mileage
// number without a date); the events are ordered by rank. Every sort is stable and puts what
// is missing last, so the order is a total one and ties keep the order the events came in.
#include <QDate>

#include <optional>
#include <vector>

namespace ReliabilityIndex {

enum class Kind { Fuel, Repair, Breakdown };

struct Event {
    Kind kind = Kind::Fuel;
    QDate date;                         // invalid: none (or unreadable)
    std::optional<double> mileage;      // ODOMETER
    std::optional<double> fuelAverage;  // a refuelling's CONSUMPTION
    std::optional<double> serviceCost;  // a repair's TOTALCOST
    std::optional<double> breakdownCost; // a breakdown's COST
    QDate endDate;                      // a breakdown's ENDDATE
};

struct Line {
    Event event;
    std::optional<int> age;         // year of the date - model year + 1
    std::optional<int> rank;        // the combined rank the order follows
    int breakdownDays = 0;          // whole days from start to end, 0 when one is missing
    double value = 0;               // minus the sum of its six factors
    double index = 0;               // the running index after it
};

struct Result {
    std::vector<Line> lines; // in their order
    // The labels: each factor's sum negated, and the index.
    double fuel = 0;
    double service = 0;
    double breakdown = 0;
    double age = 0;
    double index = 0;
};

struct Inputs {
    int modelYear = 0;
    double reference = 0;           // the fuel reference; 0 gives no fuel factor
    std::optional<double> odometer; // the current odometer; none or 0 gives no cost or age factors
    // The consumption method counts distance per quantity (1, 4, 5): a higher figure is the
    // thriftier one, so the fuel factor's sign is turned round.
    bool higherIsThriftier = false;
};

// The events in the order they were collected.
Result compute(std::vector<Event> events, const Inputs& inputs);

// The colour ($BBGGRR) of the index against the limits: green at or above the yellow limit,
// yellow below it, red at or below the red limit.
inline constexpr unsigned green = 0x008000;
inline constexpr unsigned yellow = 0x40ACDB;
inline constexpr unsigned red = 0x0000FF;
unsigned colour(double index, double yellowLimit, double redLimit);

} // namespace ReliabilityIndex
