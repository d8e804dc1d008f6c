// The Administration page's writes of users outside Save: a new user with his password, and a
// changed password.
#include "settings/AdministrationPage.h"

#include "data/DataModule.h"
#include "data/UserAccounts.h"
#include "rules/PasswordRule.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <optional>

namespace {

QString passwordRefusal(PasswordRule::Fault fault)
{
    switch (fault) {
    case PasswordRule::Fault::Empty: return tr_("adm_pwdempty");
    case PasswordRule::Fault::Mismatch: return tr_("adm_pwdmismatch");
    case PasswordRule::Fault::EqualsName: return tr_("adm_pwdname");
    case PasswordRule::Fault::None: break;
    }
    return QString();
}

} // namespace

void AdministrationPage::btnNewUserClick()
{
    guarded("btnNewUserClick", [&] {
        Dialogs& dialogs = Dialogs::instance();
        QString name;
        QString password;
        bool taken = false;
        std::optional<qint64> id;
        // The typed passwords never reach a log or a message while they are in hand.
        std::optional<ErrorLog::ScopedSecret> first;
        std::optional<ErrorLog::ScopedSecret> again;
        OutsideWrite add;
        add.button = NewUser;
        add.right = Rights::Operation::Create;
        add.rereadRows = true;
        add.collect = [&] {
            const std::optional<QString> typed = dialogs.input(tr_("msg_2"), tr_("msg_3"), QString());
            if (!typed || typed->trimmed().isEmpty())
                return false;
            name = typed->trimmed();
            if (UserAccounts::exists(dataModule().connection(), name)) {
                dialogs.warning(tr_("msg_2"), tr_("adm_nametaken").arg(name));
                return false;
            }
            const std::optional<QString> typedPassword = dialogs.maskedInput(tr_("msg_2"), tr_("adm_newpassword"));
            if (!typedPassword)
                return false;
            first.emplace(*typedPassword);
            const std::optional<QString> typedAgain = dialogs.maskedInput(tr_("msg_2"), tr_("adm_newpasswordagain"));
            if (!typedAgain)
                return false;
            again.emplace(*typedAgain);
            const PasswordRule::Fault fault = PasswordRule::newUser(name, *typedPassword, *typedAgain);
            if (fault != PasswordRule::Fault::None) {
                dialogs.warning(tr_("msg_2"), passwordRefusal(fault));
                return false;
            }
            password = *typedPassword;
            return true;
        };
        add.write = [&](Connection& connection) {
            id = UserAccounts::create(connection, name, password, Session::instance().currentUser(), Clock::now());
            taken = !id;
        };
        if (!writeOutsideSave(add))
            return;
        if (taken) {
            // Another installation took the name meanwhile.
            dialogs.warning(tr_("msg_2"), tr_("adm_nametaken").arg(name));
            return;
        }
        dataset().locateId(*id);
        setButtonsAtRest();
        pageExtras();
        dialogs.information(tr_("msg_2"), tr_("msg_4"));
    });
}

void AdministrationPage::btnChangePasswordClick()
{
    guarded("btnChangePasswordClick", [&] {
        Dataset& ds = dataset();
        const int row = ds.currentRow();
        const qint64 id = row >= 0 ? ds.id(row) : 0;
        if (id < 1)
            return;
        Dialogs& dialogs = Dialogs::instance();
        QString password;
        std::optional<ErrorLog::ScopedSecret> secret;
        OutsideWrite change;
        change.button = ChangePassword;
        change.right = Rights::Operation::Save;
        change.rereadRows = true;
        change.collect = [&] {
            const std::optional<QString> typed = dialogs.maskedInput(tr_("msg_20"), tr_("msg_21"));
            if (!typed || typed->isEmpty()) {
                dialogs.warning(tr_("msg_20"), tr_("msg_23"));
                return false;
            }
            secret.emplace(*typed);
            password = *typed;
            return true;
        };
        change.write = [&](Connection& connection) {
            if (!UserAccounts::setPassword(connection, id, password, Session::instance().currentUser(), Clock::now()))
                throw conflictError(QStringLiteral("The user has been deleted meanwhile"));
        };
        if (!writeOutsideSave(change))
            return;
        ds.locateId(id);
        setButtonsAtRest();
        pageExtras();
        dialogs.information(tr_("msg_20"), tr_("msg_22"));
    });
}
