#include "rules/PasswordRule.h"

namespace PasswordRule {

Fault newUser(const QString& userName, const QString& typed, const QString& typedAgain)
{
    if (typed.isEmpty())
        return Fault::Empty;
    if (typed != typedAgain)
        return Fault::Mismatch;
    if (typed.compare(userName.trimmed(), Qt::CaseInsensitive) == 0)
        return Fault::EqualsName;
    return Fault::None;
}

} // namespace PasswordRule
