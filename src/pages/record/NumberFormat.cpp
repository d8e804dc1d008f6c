/*
 * Builds the NumberFormat forms from a DecimalMask or from plain text whose decimal count depends
 * on the value. text and shown use the same decimals, so a displayed figure and its rounded value
 * agree.
 */
#include "pages/record/NumberFormat.h"

#include "data/Config.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "rules/Arithmetic.h"

#include <algorithm>
#include <cmath>

namespace {

// Also the upper bound valueDecimals accepts from the configuration.
constexpr int plainDecimals = 10;

DecimalMask mask(int decimals)
{
    // mask(3) gives "0.000"; zero or a negative count gives "0".
    return DecimalMask(decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0"));
}

QChar numberSeparator()
{
    return DisplayFormats::current().decimalSeparator;
}

// The decimals plain text gives a value: those of its first 15 significant digits (what a
// double holds reliably), at most plainDecimals.
int plainDecimalsOf(double value)
{
    const double magnitude = std::abs(value);
    if (!std::isfinite(magnitude))
        return 0;
    // Digits before the point: 1234.5 has 4, leaving 11, clamped to 10; 1e12 has 13, leaving 2;
    // any value below 1 counts as 1 digit.
    const int whole = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    return std::clamp(15 - whole, 0, plainDecimals);
}

} // namespace

NumberFormat NumberFormat::decimals(int count)
{
    return NumberFormat(mask(count), false);
}

NumberFormat NumberFormat::defaultDecimal()
{
    return NumberFormat(DecimalMask::fromConfig(), false);
}

NumberFormat NumberFormat::valueDecimals()
{
    bool ok = false;
    const int count = Config::instance().read(ConfigKeys::DefaultDecimalValue).trimmed().toInt(&ok);
    // A value that is not a whole number or lies outside 0 to 10 falls back to 2 decimals.
    return decimals(ok && count >= 0 && count <= plainDecimals ? count : 2);
}

NumberFormat NumberFormat::plain()
{
    return NumberFormat(mask(plainDecimals), true);
}

QString NumberFormat::text(double value) const
{
    if (!std::isfinite(value))
        return QString();
    // Plain formats recompute their decimals for each value.
    return m_plain ? StoredFormat::formatNumber(value, plainDecimalsOf(value), numberSeparator())
                   : m_mask.format(value, numberSeparator());
}

double NumberFormat::shown(double value) const
{
    // Rounds with the same decimals text uses.
    return m_plain ? mask(plainDecimalsOf(value)).round(value) : m_mask.round(value);
}

QString NumberFormat::elapsed(double hours)
{
    if (!std::isfinite(hours))
        return QString();
    // For example 1.5 hours gives 5400 seconds and "1:30:00".
    const long long seconds = Arithmetic::wholeSeconds(hours);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
