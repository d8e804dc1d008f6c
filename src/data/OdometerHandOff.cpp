/*
 * Decides whether a saving page's odometer field becomes a reading. value turns the field into a
 * finite number or nothing, and decide compares that number with the vehicle's last odometer.
 */
#include "data/OdometerHandOff.h"
#include "data/StoredFormat.h"

#include <cmath>

namespace OdometerHandOff {

bool decide(std::optional<double> recordOdometer, std::optional<double> lastOdometer, bool readAll)
{
    if (!recordOdometer || !lastOdometer)
        return false;
    // A strictly higher value hands over, and readAll hands over any value. Record 1200 against
    // last 1200 passes only with readAll.
    return *recordOdometer > *lastOdometer || readAll;
}

std::optional<double> value(const QVariant& field, QChar decimalSeparator)
{
    if (!field.isValid() || field.isNull())
        return std::nullopt;
    // Numeric variants are taken as they are, with NaN and infinity rejected; any other type is
    // read as trimmed text.
    switch (field.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double v = field.toDouble();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    default:
        break;
    }
    const QString text = field.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return StoredFormat::parseNumber(text, decimalSeparator);
}

} // namespace OdometerHandOff
