#pragma once
// The alcoholmeter: the alcohol of the drinks in a list and an estimate of the blood alcohol
// content (BAC, in percent) by Widmark's formula, right after drinking and now, with the time
// until sober and until a legal limit. Two methods: from the total alcohol and the latest
// drink's time (simple), or drink by drink in the order drunk, each adding its share to what
// is left of the ones before (cumulative).
#include "rules/CalcResult.h"

#include <QDateTime>

#include <vector>

namespace Alcoholmeter {

enum class VolumeUnit { Millilitre, Decilitre, Litre, FluidOunce };
enum class WeightUnit { Kilogram, Pound };
enum class Sex { Male, Female };
enum class Metabolism { Slow, Normal, Fast };

// Millilitres in a fluid ounce as the drink list counts them, and as the report does.
inline constexpr double listMlPerOunce = 29.5735296875;
inline constexpr double reportMlPerOunce = 29.573529564112;

// A drink's volume in fluid ounces.
double fluidOunces(double volume, VolumeUnit unit);

struct DrinkAlcohol {
    double ounces = 0;      // fluid ounces of alcohol
    double millilitres = 0; // the same in millilitres
};
// The alcohol of `quantity` drinks of that volume at `percent` alcohol.
DrinkAlcohol alcohol(double volume, VolumeUnit unit, double quantity, double percent);

// The body weight in pounds.
double pounds(double weight, WeightUnit unit);

// Widmark's factor r and the hourly elimination rate (BAC percentage points per hour).
double widmarkFactor(Sex sex);
double eliminationRate(Sex sex, Metabolism metabolism);

// The order the drinks are taken in: the longest elapsed time first; equal times keep their
// order in the list. Gives the positions in `hours` in that order.
std::vector<int> drinkingOrder(const std::vector<double>& hours);

struct Drink {
    double ounces = 0; // its alcohol as the list shows it
    double hours = 0;  // elapsed since it was drunk
};

struct Person {
    double pounds = 0;
    Sex sex = Sex::Male;
    Metabolism metabolism = Metabolism::Normal;
};

enum class Field { Weight, Drinks };

struct Estimate {
    double ounces = 0;     // the alcohol counted (A)
    double hours = 0;      // the latest drink's elapsed time (T)
    double rate = 0;       // the elimination rate used
    double peak = 0;       // BAC right after drinking (B0)
    double now = 0;        // BAC now (B); below 0 when all is eliminated
    double soberHours = 0; // from the peak to 0
    double legalHours = 0; // from the peak to the legal limit; below 0 when never above it
    // The cumulative method's BAC after each drink in order; a value the drinks before had
    // driven below 0 is 0 and marked clipped. Empty for the simple method.
    struct Step {
        double bac = 0;
        bool clipped = false;
    };
    std::vector<Step> steps;
};

// The estimate for the drinks in the order drunk (earliest first). Refused without drinks
// and for a body weight of 0 or below.
Calc::Result<Estimate, Field> estimate(const std::vector<Drink>& drinks, const Person& person,
                                       double legalLimit, bool cumulative);

// Breath alcohol from blood alcohol.
double breath(double bac);

// The moment a duration from the peak is over: the peak counts from the latest drink's
// whole hours before now. A duration below 0 counts as 0; the fraction of a second is dropped.
QDateTime momentAfter(const QDateTime& now, double latestDrinkHours, double hoursFromPeak);

} // namespace Alcoholmeter
