/*
 * Builds DecimalMask values: one from the configured DefaultDecimal key, and the mask text for a
 * decimal count given as text.
 */
#include "data/DecimalMask.h"

#include "data/Config.h"

#include <QStringList>

DecimalMask DecimalMask::fromConfig()
{
    return DecimalMask(Config::instance().read(ConfigKeys::DefaultDecimal));
}

QString DecimalMask::maskOfDecimals(const QString& decimals)
{
    static const QStringList masks = {QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"),
                                      QStringLiteral("0.000"), QStringLiteral("0.0000")};
    // The count is compared as text, not parsed, so "02" or " 2" match nothing and give an empty
    // string.
    for (int count = 0; count < masks.size(); ++count)
        if (decimals == QString::number(count))
            return masks.at(count);
    return QString();
}
