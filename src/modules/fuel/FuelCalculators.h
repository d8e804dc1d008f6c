#pragma once
// The fuel page's calculators and its distance check as plain rules: the three "=" buttons
// (cost, quantity or unit price from the other two), the mileage since the previous fill-up,
// and the test that the distance distribution does not exceed the mileage. A text that is
// empty or no number (read with the decimal separator in force) counts as absent.
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace FuelCalculators {

// A typed number, absent when the text is empty or not a number.
std::optional<double> number(const QString& text, QChar decimalSeparator);

// cost := quantity x unit price. Absent when a factor is absent.
std::optional<double> product(std::optional<double> a, std::optional<double> b);

// quantity := cost / unit price and unit price := cost / quantity. Absent when either value
// is absent or the divisor is 0, so the target keeps what it holds (never inf or NaN).
std::optional<double> quotient(std::optional<double> dividend, std::optional<double> divisor);

struct Mileage {
    double distance = 0; // the mileage to show
    bool editable = true; // no usable previous fill-up: the user types the distance
};

// The mileage of a fill-up typed at `odometer`, from the highest fill-up odometer of the
// vehicle below it (absent or 0: none). Above it: the difference, not editable; otherwise 0
// and editable.
Mileage mileage(double odometer, std::optional<double> previous);

// True when the parts of the distance distribution that are numbers add up to more than the
// mileage. With a mileage that is empty or not a number nothing is tested; a sum equal to
// the mileage passes.
bool distributionExceeds(const QStringList& parts, const QString& mileage, QChar decimalSeparator);

} // namespace FuelCalculators
