/*
 * Converts drink volumes to fluid ounces of alcohol and body weights to pounds, then estimates BAC
 * by Widmark's formula: ounces x 5.14 / (pounds x r), less the elimination rate times the hours
 * since the latest drink. The estimate expects the drinks earliest first, and drinkingOrder gives
 * the positions in that order from their elapsed hours. The cumulative method carries each step's
 * BAC into the next drink. momentAfter turns a duration from the peak into a clock time.
 */
#include "rules/Alcoholmeter.h"
#include "rules/Arithmetic.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Alcoholmeter {

namespace {

// BAC % of one fluid ounce of alcohol per pound of body weight, before Widmark's factor.
constexpr double bacPerOuncePerPound = 5.14;

} // namespace

// A fluid-ounce volume falls through unchanged. Example: 500 ml x 0.0338 is about 16.91 oz.
double fluidOunces(double volume, VolumeUnit unit)
{
    switch (unit) {
    case VolumeUnit::Millilitre:
        return volume * 0.033814022558919;
    case VolumeUnit::Decilitre:
        return volume * 3.3814022558919;
    case VolumeUnit::Litre:
        return volume * 33.814022558919;
    case VolumeUnit::FluidOunce:
        break;
    }
    return volume;
}

DrinkAlcohol alcohol(double volume, VolumeUnit unit, double quantity, double percent)
{
    DrinkAlcohol a;
    // Example: two 330 ml drinks at 5 % give 11.159 x 2 x 0.05 = 1.116 oz, which is 33.0 ml.
    a.ounces = fluidOunces(volume, unit) * quantity * percent / 100;
    a.millilitres = a.ounces * listMlPerOunce;
    return a;
}

double pounds(double weight, WeightUnit unit)
{
    return unit == WeightUnit::Kilogram ? weight * 2.20462262 : weight;
}

double widmarkFactor(Sex sex)
{
    return sex == Sex::Male ? 0.73 : 0.66;
}

double eliminationRate(Sex sex, Metabolism metabolism)
{
    static constexpr double male[] = {0.013, 0.015, 0.017};
    static constexpr double female[] = {0.014, 0.017, 0.021};
    // The metabolism's enum value picks the column (Slow 0, Normal 1, Fast 2). Example: female and
    // Fast give 0.021 per hour.
    return (sex == Sex::Male ? male : female)[int(metabolism)];
}

std::vector<int> drinkingOrder(const std::vector<double>& hours)
{
    std::vector<int> order(hours.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts with "greater than", so the longest elapsed time comes first, and stable_sort keeps
    // ties in list order. Example: hours {1, 3, 3} give {1, 2, 0}.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return hours[std::size_t(a)] > hours[std::size_t(b)]; });
    return order;
}

Calc::Result<Estimate, Field> estimate(const std::vector<Drink>& drinks, const Person& person,
                                       double legalLimit, bool cumulative)
{
    // Drinks are checked before weight, so a call with neither is refused at Drinks.
    if (drinks.empty())
        return Calc::Refused<Field>{Field::Drinks, Calc::Fault::Zero};
    if (person.pounds == 0)
        return Calc::Refused<Field>{Field::Weight, Calc::Fault::Zero};
    if (person.pounds < 0)
        return Calc::Refused<Field>{Field::Weight, Calc::Fault::Negative};
    const double body = person.pounds * widmarkFactor(person.sex);
    // The BAC points that some ounces add. Example: a 160 lb male has a body of 116.8, so 1 oz
    // adds 5.14 / 116.8, about 0.044.
    const auto share = [&](double ounces) { return ounces * bacPerOuncePerPound / body; };

    Estimate e;
    e.rate = eliminationRate(person.sex, person.metabolism);
    // Takes the last drink's hours, which is the latest drink when the list is in drinking order.
    e.hours = drinks.back().hours;
    if (cumulative) {
        double bac = 0;
        for (std::size_t i = 0; i < drinks.size(); ++i) {
            double next = share(drinks[i].ounces);
            if (i > 0) {
                // What is left of the drinks before when this one is drunk.
                const double left = bac - e.rate * (drinks[i - 1].hours - drinks[i].hours);
                if (left >= 0)
                    next += left;
            }
            Estimate::Step step{next, false};
            // A step below 0 is stored as 0 and marked clipped, and the next drink builds on 0.
            if (step.bac < 0)
                step = {0, true};
            bac = step.bac;
            e.steps.push_back(step);
        }
        e.peak = bac;
        // In the cumulative method the alcohol counted is worked back from the peak, so it is the
        // amount that matches the peak rather than the sum of the drinks.
        e.ounces = e.peak * body / bacPerOuncePerPound;
    } else {
        for (const Drink& d : drinks)
            e.ounces += d.ounces;
        e.peak = share(e.ounces);
    }
    // Example: a peak of 0.08 at 0.015 per hour gives 5.33 sober hours; with a limit of 0.05 the
    // legal hours are 2. Now is negative once all is eliminated.
    e.now = e.peak - e.rate * e.hours;
    e.soberHours = e.peak / e.rate;
    e.legalHours = (e.peak - legalLimit) / e.rate;
    // A duration beyond a hundred thousand years has no date to show.
    constexpr double largest = 1e9;
    // A value that is not finite or is too large refuses the whole estimate at Weight, since a
    // tiny weight is what blows up the division.
    for (double v : {e.ounces, e.peak, e.now, e.soberHours, e.legalHours})
        if (!std::isfinite(v) || std::abs(v) > largest)
            return Calc::Refused<Field>{Field::Weight, Calc::Fault::OutOfRange};
    return e;
}

double breath(double bac)
{
    // Example: a BAC of 0.08 gives 0.0381.
    return bac * 0.47619;
}

QDateTime momentAfter(const QDateTime& now, double latestDrinkHours, double hoursFromPeak)
{
    // The peak is placed the latest drink's whole hours before now. Example: 2.7 h becomes 2 h, so
    // 5.33 h from the peak is 19188 - 7200 = 11988 s after now.
    const qint64 wholeHours = static_cast<qint64>(std::trunc(latestDrinkHours));
    return now.addSecs(Arithmetic::wholeSeconds(hoursFromPeak) - wholeHours * 3600);
}

} // namespace Alcoholmeter
