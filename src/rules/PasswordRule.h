#pragma once
// What a password given for a new user must be: typed, typed the same twice, and not the
// user's name (in any case), so that no account starts with a password anyone can guess.
#include <QString>

namespace PasswordRule {

enum class Fault {
    None,
    Empty,      // nothing typed
    Mismatch,   // the second typing differs from the first
    EqualsName, // the password is the user name
};

Fault newUser(const QString& userName, const QString& typed, const QString& typedAgain);

} // namespace PasswordRule
