#pragma once
// The rule every saving page applies to the odometer of the record it has just stored:
// hand the value to the odometer service when it is above the current vehicle's last
// odometer, otherwise only when OdometerReadAll is on; nothing when either value is empty.
#include <QChar>
#include <QVariant>

#include <optional>

namespace OdometerHandOff {

// recordOdometer: the stored record's odometer; lastOdometer: the last odometer the Main
// page shows. Either is absent when its field is empty.
bool decide(std::optional<double> recordOdometer, std::optional<double> lastOdometer, bool readAll);

// An odometer field as a number: a stored number, or a text read with the given decimal
// separator. NULL, an empty text and a text that is not a number are absent.
std::optional<double> value(const QVariant& field, QChar decimalSeparator);

} // namespace OdometerHandOff
