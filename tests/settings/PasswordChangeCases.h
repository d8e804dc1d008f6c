#pragma once
// What a user may type when a password is changed (on the Administration page and on the
// Settings page, which ask the same way): both boxes the same and not empty, or a message and
// the old password stays.
#include "support/ScriptedDialogs.h"

#include <QString>

#include <optional>

struct PasswordChangeCase {
    const char* label;
    std::optional<QString> first;  // nothing: the first box is cancelled
    std::optional<QString> second; // nothing: the second box is cancelled (or never asked)
    const char* refusal;           // the warning shown; nullptr: the password is changed
};

inline const PasswordChangeCase passwordChangeCases[] = {
    {"typed differently", QStringLiteral("Wheel-Nut-7"), QStringLiteral("Wheel-Nut-8"), "The two passwords differ"},
    {"a slip at the end", QStringLiteral("Wheel-Nut-7"), QStringLiteral("Wheel-Nut-7 "), "The two passwords differ"},
    {"empty twice", QString(), QString(), "Password change failed!"},
    {"empty the second time", QStringLiteral("Wheel-Nut-7"), QString(), "The two passwords differ"},
    {"first box cancelled", std::nullopt, std::nullopt, "Password change failed!"},
    {"second box cancelled", QStringLiteral("Wheel-Nut-7"), std::nullopt, "Password change failed!"},
    {"typed the same twice", QStringLiteral("Wheel-Nut-7"), QStringLiteral("Wheel-Nut-7"), nullptr},
};

// Scripts the dialogs of one case: the two boxes as far as they are asked, then the message.
inline void expectPasswordChange(ScriptedDialogs& dialogs, const PasswordChangeCase& c)
{
    dialogs.expectMaskedInput(QStringLiteral("Please give a new password!"), c.first);
    if (c.first)
        dialogs.expectMaskedInput(QStringLiteral("Please give the same password again!"), c.second);
    if (c.refusal)
        dialogs.expect(Dialogs::Kind::Warning, QString::fromUtf8(c.refusal));
    else
        dialogs.expect(Dialogs::Kind::Information, QStringLiteral("Password has been successfully changed!"));
}
