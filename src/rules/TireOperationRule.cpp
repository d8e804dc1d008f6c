/*
 * Maps a tire operation's kind and outcome to input checks and catalogue text ids: the words
 * stored as OPERATION and the message shown after the write.
 */
#include "rules/TireOperationRule.h"

namespace TireOperationRule {

Lack lacking(Kind kind, const QString& position, const QString& odometer, const QString& otherText)
{
    // The odometer is checked for every kind before the words, so an Other operation lacking both
    // reports Input, not OtherText.
    if ((kind == Kind::Mount && position.isEmpty()) || odometer.isEmpty())
        return Lack::Input;
    if (kind == Kind::Other && otherText.isEmpty())
        return Lack::OtherText;
    return Lack::Nothing;
}

QString operationTextId(Kind kind)
{
    switch (kind) {
    case Kind::Mount:
        return QStringLiteral("msg_178");
    case Kind::Dismount:
        return QStringLiteral("msg_179");
    case Kind::Inspection:
        return QStringLiteral("msg_180");
    case Kind::Repair:
        return QStringLiteral("msg_181");
    case Kind::Other:
        break;
    }
    return QString();
}

Message message(Kind kind, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done:
        // Mount and dismount share one done text and the other kinds share another. Only Done is
        // an information; every other outcome is a warning.
        return {false, kind == Kind::Mount || kind == Kind::Dismount ? QStringLiteral("msg_182") : QStringLiteral("msg_185")};
    case Outcome::BelowMount:
        return {true, QStringLiteral("msg_183")};
    case Outcome::NotFree:
        return {true, QStringLiteral("tires_msg_notfree")};
    case Outcome::PositionTaken:
        return {true, QStringLiteral("tires_msg_taken")};
    case Outcome::NotMounted:
        return {true, QStringLiteral("tires_msg_notmounted")};
    }
    return {true, QString()};
}

} // namespace TireOperationRule
