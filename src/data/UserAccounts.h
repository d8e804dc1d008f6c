#pragma once
// The writes of the Administration page and of the Settings page's own password that go
// around the users' dataset: a new user, a user's password (always stored as the salted hash,
// PasswordHash), and the four database-wide switches of SETTINGS. Each is one transaction of
// its own, or joins the caller's; the commit notice hears them as any write.
#include <QDateTime>
#include <QString>

#include <optional>

class Connection;

namespace UserAccounts {

// The two reserved users, which the Administration page neither changes nor deletes.
inline const QString Admin = QStringLiteral("admin");
inline const QString AutoAdmin = QStringLiteral("auto-admin");
bool isReserved(const QString& userName);

// Whether a user of exactly this name exists.
bool exists(const Connection& connection, const QString& userName);

// Appends a user who is no administrator and logs in with `password`, stamped as created and
// modified by `by` at `when`. Nothing when the name is taken (nothing is written then).
std::optional<qint64> create(Connection& connection, const QString& userName, const QString& password,
                             const QString& by, const QDateTime& when);

// Sets the password of the user with this ID, or of this name, stamped as modified. False when
// there is no such user (nothing is written then).
bool setPassword(Connection& connection, qint64 id, const QString& password, const QString& by,
                 const QDateTime& when);
bool setPassword(Connection& connection, const QString& userName, const QString& password, const QString& by,
                 const QDateTime& when);

// The four switches of SETTINGS that the Administration page keeps ("1" on, anything else off).
struct Switches {
    bool autoLogin = false;    // AUTOSTART
    bool hideDatabasePath = false; // HIDEDBPATH
    bool userLog = false;      // USERLOG
    bool closedFrozen = false; // CLOSEDFROZEN
};
Switches readSwitches(const Connection& connection);
// Writes the four rows that exist, in one transaction; a database without them keeps them
// absent.
void writeSwitches(Connection& connection, const Switches& switches);

} // namespace UserAccounts
