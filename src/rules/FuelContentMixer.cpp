/*
 * Estimates which brands make up the fuel in a tank after a run of fill-ups. capacity parses a
 * stored tank capacity and accepts a local decimal separator. mix starts the tank at the first
 * full fill-up, filling any remaining room with the unknown brand. For each later fill-up it
 * scales every portion down by the share the fill replaces and adds the new brand. The result
 * gives each brand's share in percent, rounded with a default NumberMask.
 */
#include "rules/FuelContentMixer.h"

#include "rules/NumberMask.h"

#include <algorithm>
#include <cmath>

namespace FuelContentMixer {

namespace {

// Brands below this share (percent) are left out of the result.
constexpr double leastShare = 0.5;

struct Portion {
    QString brand;
    double quantity = 0;
};

void add(std::vector<Portion>& tank, const QString& brand, double quantity)
{
    // Portions are kept per brand, so a repeated brand adds to its existing quantity instead of
    // making a new entry.
    const auto it = std::find_if(tank.begin(), tank.end(), [&](const Portion& p) { return p.brand == brand; });
    if (it == tank.end())
        tank.push_back({brand, quantity});
    else
        it->quantity += quantity;
}

} // namespace

std::optional<double> capacity(const QVariant& stored, QChar decimalSeparator)
{
    if (stored.isNull())
        return std::nullopt;
    QString text = stored.toString().trimmed();
    bool ok = false;
    double value = text.toDouble(&ok);
    // The local separator is tried only when the text has no '.', so "1,5" with ',' reads as 1.5.
    if (!ok && decimalSeparator != QLatin1Char('.') && !text.contains(QLatin1Char('.')))
        value = text.replace(decimalSeparator, QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

std::optional<QList<BrandShare>> mix(double tankCapacity, const std::vector<TankFill>& fills)
{
    std::vector<Portion> tank;
    bool started = false;
    for (const TankFill& fill : fills) {
        // A single fill-up without a quantity makes the whole mix absent.
        if (!fill.quantity)
            return std::nullopt;
        const QString brand = fill.brand.isEmpty() ? unknownBrand : fill.brand;
        const double q = std::max(*fill.quantity, 0.0);
        if (!started) {
            // Fill-ups before the first full one are skipped, since the tank's content is unknown
            // until then.
            if (!fill.full)
                continue;
            add(tank, brand, std::min(q, tankCapacity));
            // For example, capacity 50 with a full fill-up of 30 starts the tank at 30 of that
            // brand and 20 unknown.
            if (tankCapacity - q > 0)
                add(tank, unknownBrand, tankCapacity - q);
            started = true;
            continue;
        }
        std::erase_if(tank, [](const Portion& p) { return p.quantity == 0; });
        // The fill replaces a share of every portion equal to q / capacity, capped at the whole
        // tank. For example, 10 into 50 keeps 80 percent of each portion and then adds 10 of the
        // new brand.
        const double replaced = std::clamp(q / tankCapacity, 0.0, 1.0);
        for (Portion& p : tank)
            p.quantity -= p.quantity * replaced;
        add(tank, brand, q);
    }

    double sum = 0;
    for (const Portion& p : tank)
        sum += p.quantity;
    QList<BrandShare> shares;
    // When no fuel is in the tank, for example because there was no full fill-up, the result is an
    // empty list rather than absent.
    if (sum <= 0)
        return shares;
    const NumberMask twoDecimals;
    for (const Portion& p : tank) {
        const double percent = p.quantity / sum * 100;
        // A brand below 0.5 percent is left out, so the listed shares may total less than 100.
        if (percent >= leastShare)
            shares.append({p.brand, twoDecimals.round(percent)});
    }
    return shares;
}

} // namespace FuelContentMixer
