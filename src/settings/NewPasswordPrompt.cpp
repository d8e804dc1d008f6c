/*
 * ask reads two masked typings and checks them with PasswordRule, choosing the rule and the
 * messages by purpose. Each typing is wrapped in a ScopedSecret member, so it stays masked for as
 * long as the prompt object lives. m_password is set only when the typings pass, so password() is
 * empty unless ask has succeeded.
 */
#include "settings/NewPasswordPrompt.h"

#include "rules/PasswordRule.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

NewPasswordPrompt::NewPasswordPrompt(Purpose purpose, const QString& userName)
    : m_purpose(purpose), m_userName(userName)
{
}

bool NewPasswordPrompt::ask(Dialogs& dialogs)
{
    const bool newUser = m_purpose == Purpose::NewUser;
    const QString caption = tr_(newUser ? "msg_2" : "msg_20");
    // Picks the message id for the purpose; a null id refuses without a warning.
    const auto refuse = [&](const char* newUserText, const char* changeText) {
        // Cancelling a new user's password needs no message: the creation simply stops.
        if (const char* id = newUser ? newUserText : changeText)
            dialogs.warning(caption, tr_(id));
        return false;
    };
    const std::optional<QString> typed = dialogs.maskedInput(caption, tr_(newUser ? "adm_newpassword" : "msg_21"));
    if (!typed)
        return refuse(nullptr, "msg_23");
    // The typing is wrapped right after it is read, before any later dialog could show or log it.
    m_first.emplace(*typed);
    const std::optional<QString> typedAgain = dialogs.maskedInput(caption, tr_("adm_newpasswordagain"));
    if (!typedAgain)
        return refuse(nullptr, "msg_23");
    m_again.emplace(*typedAgain);
    using PasswordRule::Fault;
    // Only the new-user rule receives the name, so only a new user's password is checked against
    // it.
    switch (newUser ? PasswordRule::newUser(m_userName, *typed, *typedAgain)
                    : PasswordRule::typedTwice(*typed, *typedAgain)) {
    case Fault::Empty: return refuse("adm_pwdempty", "msg_23");
    case Fault::Mismatch: return refuse("adm_pwdmismatch", "adm_pwdchangemismatch");
    // No change message is given for this fault; the password is still refused.
    case Fault::EqualsName: return refuse("adm_pwdname", nullptr);
    case Fault::None: break;
    }
    m_password = *typed;
    return true;
}
