#pragma once
// Which fuel brands the tank holds now: the fill-ups of a vehicle are replayed as mixtures in
// a tank of known capacity. The first full fill-up starts the tank (what it does not fill is
// of unknown origin, "??"); every later fill-up first burns the fuel it replaces from every
// brand in proportion, then adds its own quantity to its brand. The shares come out in
// percent, two decimals, without the brands below half a percent.
//
// The fraction a fill-up replaces is its quantity over the capacity, kept within 0..1, so a
// fill-up larger than the tank empties it of everything else instead of leaving negative
// quantities behind.
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

struct TankFill {
    QString brand; // empty: of unknown origin
    std::optional<double> quantity; // empty: unknown, and so is the tank's content
    bool full = false;
};

struct BrandShare {
    QString brand;
    double percent = 0; // rounded to two decimals
    bool operator==(const BrandShare&) const = default;
};

namespace FuelContentMixer {

// The brand name of fuel of unknown origin.
inline const QString unknownBrand = QStringLiteral("??");

// A stored tank capacity that the mix can use: a number above 0 (a text with "." or with the
// given decimal separator). Empty, 0, negative or not a number: none.
std::optional<double> capacity(const QVariant& stored, QChar decimalSeparator);

// The shares of the brands in the tank after the fill-ups (in the order they were made), in
// the order the brands first came in. Empty while no full fill-up started the tank; none at
// all when a fill-up's quantity is unknown (the content cannot be told).
std::optional<QList<BrandShare>> mix(double capacity, const std::vector<TankFill>& fills);

} // namespace FuelContentMixer
