#pragma once
// The fuel page's own rules: the mileage since the previous fill-up and the test that the
// distance distribution does not exceed the mileage. A text that is empty or no number (read
// with the decimal separator in force) counts as absent. The three "=" buttons (cost, quantity
// or unit price from the other two) use the products and quotients of rules/Arithmetic.
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace FuelCalculators {

struct Mileage {
    double distance = 0; // the mileage to show
    bool editable = true; // no usable previous fill-up: the user types the distance
};

// The odometer typed into a fill-up, read with the decimal separator; nothing while it is empty
// or "0" (nothing typed to compute from) or no number.
std::optional<double> typedOdometer(const QString& text, QChar decimalSeparator);

// The mileage of a fill-up typed at `odometer`, from the highest fill-up odometer of the
// vehicle below it (absent or 0: none). Above it: the difference, not editable; otherwise 0
// and editable.
Mileage mileage(double odometer, std::optional<double> previous);

// True when the parts of the distance distribution that are numbers add up to more than the
// mileage. With a mileage that is empty or not a number nothing is tested; a sum equal to
// the mileage passes.
bool distributionExceeds(const QStringList& parts, const QString& mileage, QChar decimalSeparator);

} // namespace FuelCalculators
