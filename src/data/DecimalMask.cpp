#include "data/DecimalMask.h"

#include "data/Config.h"

#include <QStringList>

#include <cmath>

DecimalMask::DecimalMask(const QString& mask) : m_decimals(0)
{
    const qsizetype dot = mask.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return;
    for (qsizetype i = dot + 1; i < mask.size() && (mask[i] == QLatin1Char('0') || mask[i] == QLatin1Char('#')); ++i)
        ++m_decimals;
}

DecimalMask DecimalMask::fromConfig()
{
    return DecimalMask(Config::instance().read(ConfigKeys::DefaultDecimal));
}

double DecimalMask::round(double value) const
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, m_decimals);
    return std::round(value * scale) / scale;
}

QString DecimalMask::format(double value, QChar decimalSeparator) const
{
    QString text = QString::number(round(value), 'f', m_decimals);
    if (text.startsWith(QLatin1Char('-')) && round(value) == 0.0)
        text.remove(0, 1);
    if (decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

QString DecimalMask::maskOfDecimals(const QString& decimals)
{
    static const QStringList masks = {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                                      QStringLiteral("0.000"), QStringLiteral("0.0000")};
    for (int count = 0; count < masks.size(); ++count)
        if (decimals == QString::number(count))
            return masks.at(count);
    return QString();
}
