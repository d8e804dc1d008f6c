#pragma once
// The database side of logging in and out: the users to choose from, the password check
// against the stored hash, and the LOG rows of USERLOG.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

namespace UserLogin {

struct UserRecord {
    qint64 id = 0;
    QString userName;
    bool administrator = false;
    QString accessModule;
    QString accessLevel;
    QString language;
};

// USERNAME of every user who can log in through the login panel (all but the reserved
// "auto-admin"), sorted, for its pick list.
QStringList userNames(Connection& connection);

// Looks the user up by the typed name and checks the typed password against the stored hash.
// A password still stored in the older encoded form is accepted once and replaced by a hash in
// the same step (found by its old value, so a change made meanwhile is not overwritten).
// Nothing when the user is unknown or the password is wrong; a user whose password was never
// set cannot log in.
std::optional<UserRecord> checkLogin(Connection& connection, const QString& userName, const QString& typed);

// A granted login and the ID of its LOG row (0 when none was written).
struct Login {
    UserRecord user;
    qint64 logId = 0;
};

// The whole login as one operation: the password check (with its rehash) and, when logAt is
// given (USERLOG on), the LOG row, in one transaction. Nothing when the user or the password
// is refused. Throws when the database cannot take the writes (another connection holds its
// write lock): then nothing of the login was written.
std::optional<Login> logIn(Connection& connection, const QString& userName, const QString& typed,
                           const std::optional<QDateTime>& logAt);

// Appends the LOG row of a login and returns its ID.
qint64 writeLoginRow(Connection& connection, const QString& userName, const QDateTime& when);

// Sets the logout time of a LOG row.
void writeLogoutTime(Connection& connection, qint64 logId, const QDateTime& when);

} // namespace UserLogin
