#pragma once
// The one way a new password is asked for, when a user is created and when a password is
// changed (on the Administration page and on the Settings page): two masked boxes, and the
// password is taken only when both typings are the same and not empty, for a new user not his
// name either. Anything else is told in its message and nothing is taken, so a slip in a
// masked box never becomes a password nobody knows.
//
// While the prompt lives, both typings are masked in the error log and its dialog.
#include "shell/ErrorLog.h"

#include <QString>

#include <optional>

class Dialogs;

class NewPasswordPrompt {
public:
    enum class Purpose {
        NewUser, // the password of the user `userName`, who is being created
        Change,  // another password for an existing user
    };

    explicit NewPasswordPrompt(Purpose purpose, const QString& userName = QString());

    // Asks in both boxes; true when the password was taken (password()).
    bool ask(Dialogs& dialogs);
    const QString& password() const { return m_password; }

    NewPasswordPrompt(const NewPasswordPrompt&) = delete;
    NewPasswordPrompt& operator=(const NewPasswordPrompt&) = delete;

private:
    Purpose m_purpose;
    QString m_userName;
    QString m_password;
    std::optional<ErrorLog::ScopedSecret> m_first;
    std::optional<ErrorLog::ScopedSecret> m_again;
};
