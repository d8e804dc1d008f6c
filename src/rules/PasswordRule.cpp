/*
 * Checks a password typed twice; the new-user check runs that check first and compares with the
 * name only after it passes.
 */
#include "rules/PasswordRule.h"

namespace PasswordRule {

Fault typedTwice(const QString& typed, const QString& typedAgain)
{
    if (typed.isEmpty())
        return Fault::Empty;
    // The comparison is exact, so any difference in case or spaces counts as a mismatch.
    if (typed != typedAgain)
        return Fault::Mismatch;
    return Fault::None;
}

Fault newUser(const QString& userName, const QString& typed, const QString& typedAgain)
{
    if (const Fault fault = typedTwice(typed, typedAgain); fault != Fault::None)
        return fault;
    // Only the name is trimmed, so a password with spaces around the name does not match it.
    if (typed.compare(userName.trimmed(), Qt::CaseInsensitive) == 0)
        return Fault::EqualsName;
    return Fault::None;
}

} // namespace PasswordRule
