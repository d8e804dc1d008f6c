// The Administration page's writes of users outside Save: a new user with his password, and a
// changed password.
#include "settings/AdministrationPage.h"

#include "data/DataModule.h"
#include "data/UserAccounts.h"
#include "settings/NewPasswordPrompt.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <optional>

void AdministrationPage::btnNewUserClick()
{
    guarded("btnNewUserClick", [&] {
        Dialogs& dialogs = Dialogs::instance();
        QString name;
        bool taken = false;
        std::optional<qint64> id;
        // Holds the typed password, masked in the log, until the user is written.
        std::optional<NewPasswordPrompt> password;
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
            password.emplace(NewPasswordPrompt::Purpose::NewUser, name);
            return password->ask(dialogs);
        };
        add.write = [&](Connection& connection) {
            id = UserAccounts::create(connection, name, password->password(), Session::instance().currentUser(), Clock::now());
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
        NewPasswordPrompt password(NewPasswordPrompt::Purpose::Change);
        OutsideWrite change;
        change.button = ChangePassword;
        change.right = Rights::Operation::Save;
        change.rereadRows = true;
        change.collect = [&] { return password.ask(dialogs); };
        change.write = [&](Connection& connection) {
            if (!UserAccounts::setPassword(connection, id, password.password(), Session::instance().currentUser(), Clock::now()))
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
