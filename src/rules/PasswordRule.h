#pragma once
// What a new password must be: typed, and typed the same twice, so that one slip of a masked
// box is never stored; a new user's password is not his name either (in any case), so that no
// account starts with a password anyone can guess.
#include <QString>

namespace PasswordRule {

enum class Fault {
    None,
    Empty,      // nothing typed
    Mismatch,   // the second typing differs from the first
    EqualsName, // the password is the user name
};

// A changed password: typed, and the same both times.
Fault typedTwice(const QString& typed, const QString& typedAgain);
// A new user's password: as a changed one, and not the user's name.
Fault newUser(const QString& userName, const QString& typed, const QString& typedAgain);

} // namespace PasswordRule
