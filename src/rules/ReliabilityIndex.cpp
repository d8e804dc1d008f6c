/*
 * Builds one line per event with its age and breakdown days, orders the lines by a rank that
 * combines mileage order and date order, then scores each line. Running sums make each line's
 * index cumulative up to that line, and the final sums, negated, give the totals of the four
 * components.
 */
#include "rules/ReliabilityIndex.h"

#include <algorithm>

namespace ReliabilityIndex {

namespace {

// Ascending, what is missing last; stable, so ties keep their order.
template <class Key>
void sortBy(std::vector<Line>& lines, Key key)
{
    std::stable_sort(lines.begin(), lines.end(), [&key](const Line& a, const Line& b) {
        const auto ka = key(a);
        const auto kb = key(b);
        // Missing keys sort after present ones; two missing keys compare equal, so the stable sort
        // keeps their order.
        if (!ka || !kb)
            return ka.has_value() && !kb.has_value();
        return *ka < *kb;
    });
}

} // namespace

Result compute(std::vector<Event> events, const Inputs& in)
{
    Result r;
    r.lines.reserve(events.size());
    for (Event& e : events) {
        Line l;
        l.event = std::move(e);
        // The model year counts as age 1: model year 2020 and an event in 2022 give 3.
        if (l.event.date.isValid())
            l.age = l.event.date.year() - in.modelYear + 1;
        // Only a breakdown with both dates gets days; every other line keeps 0, which later skips
        // b3.
        if (l.event.kind == Kind::Breakdown && l.event.date.isValid() && l.event.endDate.isValid())
            l.breakdownDays = static_cast<int>(l.event.date.daysTo(l.event.endDate));
        r.lines.push_back(std::move(l));
    }

    // 1. By mileage: the events with one are numbered 1, 2, ... in this order.
    sortBy(r.lines, [](const Line& l) { return l.event.mileage; });
    // Events with a mileage sort first, so their ranks are 1..m without gaps; events without one
    // get no rank here.
    for (std::size_t i = 0; i < r.lines.size(); ++i)
        if (r.lines[i].event.mileage)
            r.lines[i].rank = static_cast<int>(i) + 1;
    // 2. By date: the rank from the date position and the mileage number.
    sortBy(r.lines, [](const Line& l) { return l.event.date.isValid() ? std::optional<qint64>(l.event.date.toJulianDay()) : std::nullopt; });
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        Line& l = r.lines[i];
        const int position = static_cast<int>(i) + 1;
        // Second by mileage and third by date gives 5; a date alone gives 2 x 3 = 6, and a mileage
        // rank alone is doubled. A line with neither keeps no rank and sorts last.
        if (l.event.date.isValid())
            l.rank = l.rank ? *l.rank + position : 2 * position;
        else if (l.rank)
            l.rank = 2 * *l.rank;
    }
    // 3. By rank.
    sortBy(r.lines, [](const Line& l) { return l.rank; });

    // Without an odometer there are no per-odometer terms and no age term.
    const double odometer = in.odometer.value_or(0);
    const bool perOdometer = odometer != 0;
    double sumF = 0, sumS = 0, sumB = 0, sumA = 0;
    std::optional<int> countedAge;
    for (Line& l : r.lines) {
        const Event& e = l.event;
        double f = 0, s = 0, b1 = 0, b2 = 0, b3 = 0, a = 0;
        // The fuel term is the relative deviation from the reference: an average of 8 against 10
        // gives -0.2, with the sign flipped when higher is thriftier.
        if (e.fuelAverage && in.reference != 0) {
            f = *e.fuelAverage / in.reference - 1;
            if (in.higherIsThriftier)
                f = -f;
        }
        if (e.serviceCost && perOdometer)
            s = *e.serviceCost / odometer;
        if (e.kind == Kind::Breakdown)
            b1 = 1;
        if (e.breakdownCost && perOdometer)
            b2 = *e.breakdownCost / odometer;
        // An event in the year before the model year has age 0: no days per year of age.
        if (l.age && *l.age != 0 && l.breakdownDays != 0)
            b3 = static_cast<double>(l.breakdownDays) / *l.age / 100;
        // The age term is added once per run of consecutive lines of equal age in rank order; age
        // 3 at odometer 100000 gives 0.3.
        if (l.age && perOdometer && countedAge != l.age) {
            a = *l.age * odometer * 0.000001;
            countedAge = l.age;
        }
        // The components are penalties, so a line's value and index are their negated sums.
        l.value = -(f + s + b1 + b2 + b3 + a);
        sumF += f;
        sumS += s;
        sumB += b1 + b2 + b3;
        sumA += a;
        // Each line's index is the running index through that line, so the last line's index
        // equals r.index.
        l.index = -(sumF + sumS + sumB + sumA);
    }
    r.fuel = -sumF;
    r.service = -sumS;
    r.breakdown = -sumB;
    r.age = -sumA;
    r.index = -(sumF + sumS + sumB + sumA);
    return r;
}

unsigned colour(double index, double yellowLimit, double redLimit)
{
    // The red limit is checked first; a value at or above the yellow limit is green, and anything
    // between the limits is yellow.
    if (index <= redLimit)
        return red;
    return index >= yellowLimit ? green : yellow;
}

} // namespace ReliabilityIndex
