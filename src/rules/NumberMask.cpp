/*
 * Takes the decimal count from the mask text and uses it both to round and to format, so the shown
 * value is always the rounded one.
 */
#include "rules/NumberMask.h"

#include <cmath>

NumberMask::NumberMask(const QString& mask) : m_decimals(0)
{
    const qsizetype dot = mask.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return;
    // Counts only the run of '0' or '#' right after the first dot: "0.00x0" gives 2, and a mask
    // without a dot gives 0.
    for (qsizetype i = dot + 1; i < mask.size() && (mask[i] == QLatin1Char('0') || mask[i] == QLatin1Char('#')); ++i)
        ++m_decimals;
}

double NumberMask::round(double value) const
{
    // NaN and infinity pass through unchanged.
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, m_decimals);
    return std::round(value * scale) / scale;
}

QString NumberMask::format(double value, QChar decimalSeparator) const
{
    QString text = QString::number(round(value), 'f', m_decimals);
    // With two decimals, -0.001 rounds to a negative zero and prints as "-0.00"; the sign is
    // dropped.
    if (text.startsWith(QLatin1Char('-')) && round(value) == 0.0)
        text.remove(0, 1);
    if (decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}
