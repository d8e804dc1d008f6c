#pragma once
// The rules of a tire operation (mount, dismount, inspection, repair, other) that come before
// and after its write: what the typed inputs must hold, the words stored for the operation,
// and what the user is told of the outcome.
#include <QString>

namespace TireOperationRule {

enum class Kind { Mount, Dismount, Inspection, Repair, Other };

enum class Outcome {
    Done,
    NotFree,        // Mount: the tire is mounted or inactive meanwhile
    PositionTaken,  // Mount: a tire of the vehicle holds the position
    NotMounted,     // the tire is no longer mounted on the vehicle
    BelowMount,     // Dismount: the odometer is below that of the tire's last mount
};

// What the inputs lack before any number is read: the odometer (and a mount's position), or
// the words of an Other operation.
enum class Lack { Nothing, Input, OtherText };
Lack lacking(Kind kind, const QString& position, const QString& odometer, const QString& otherText);

// The catalogue id of the words stored as OPERATION; Other stores the user's own words (empty).
QString operationTextId(Kind kind);

// What the user is told after the write: an information or a warning and its catalogue id
// (PositionTaken's text takes the position).
struct Message {
    bool warning = false;
    QString textId;
};
Message message(Kind kind, Outcome outcome);

} // namespace TireOperationRule
