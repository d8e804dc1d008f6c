/*
 * Lists the user names that can be chosen, checks a typed password against the stored hash, and
 * writes login and logout rows to LOG. logIn wraps checkLogin and writeLoginRow in one optional
 * outer transaction, so a rehash and the log row are committed together. Each write function opens
 * its own Transaction, which joins the outer one when there is one.
 */
#include "data/UserLogin.h"
#include "data/PasswordHash.h"
#include "data/Connection.h"
#include "data/StoredFormat.h"
#include "data/UserAccounts.h"

#include <QSqlQuery>

namespace UserLogin {

QStringList userNames(Connection& connection)
{
    // The reserved user of the automatic login has no password: it is not offered.
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT USERNAME FROM USERS WHERE USERNAME IS NOT NULL AND USERNAME <> ? "
                       "ORDER BY USERNAME COLLATE NOCASE"),
        {UserAccounts::AutoAdmin});
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

std::optional<UserRecord> checkLogin(Connection& connection, const QString& userName, const QString& typed)
{
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT ID, USERNAME, ADMINISTRATOR, ACCESSMODULE, ACCESSLEVEL, LANGUAGE, PASSWORD "
                       "FROM USERS WHERE USERNAME = ?"),
        {userName});
    if (!q.next())
        return std::nullopt;
    const QVariant stored = q.value(6);
    // A NULL or empty stored password refuses the login before any hash check is made.
    if (stored.isNull() || stored.toString().isEmpty())
        return std::nullopt;
    const PasswordHash::Check result = PasswordHash::check(typed, stored.toString());
    if (result == PasswordHash::Check::Wrong)
        return std::nullopt;

    UserRecord user;
    user.id = q.value(0).toLongLong();
    user.userName = q.value(1).toString();
    user.administrator = StoredFormat::toBool(q.value(2));
    user.accessModule = q.value(3).toString();
    user.accessLevel = q.value(4).toString();
    user.language = q.value(5).toString();
    // Ends the SELECT before the rehash UPDATE below, so no read statement is still open during
    // the write.
    q.finish();

    if (result == PasswordHash::Check::OkNeedsRehash) {
        Transaction tx(connection);
        // The extra PASSWORD = ? condition matches only the old stored value. If the password
        // changed after the SELECT, no row is updated.
        connection.exec(QStringLiteral("UPDATE USERS SET PASSWORD = ? WHERE ID = ? AND PASSWORD = ?"),
                        {PasswordHash::make(typed), user.id, stored});
        tx.commit();
    }
    return user;
}

std::optional<Login> logIn(Connection& connection, const QString& userName, const QString& typed,
                           const std::optional<QDateTime>& logAt)
{
    // This is opened only when a log row is wanted; the transactions inside checkLogin and
    // writeLoginRow then join it.
    std::optional<Transaction> tx;
    if (logAt)
        tx.emplace(connection);
    std::optional<UserRecord> user = checkLogin(connection, userName, typed);
    // A refused login returns without committing the outer transaction.
    if (!user)
        return std::nullopt;
    // logId stays 0 when logAt is absent.
    Login login{*user, 0};
    if (logAt)
        login.logId = writeLoginRow(connection, user->userName, *logAt);
    if (tx)
        tx->commit();
    return login;
}

qint64 writeLoginRow(Connection& connection, const QString& userName, const QDateTime& when)
{
    Transaction tx(connection);
    const QSqlQuery q = connection.exec(QStringLiteral("INSERT INTO LOG (\"USER\", LOGINDATE) VALUES (?, ?)"),
                                        {userName, StoredFormat::dateTimeValue(when)});
    const qint64 id = q.lastInsertId().toLongLong();
    tx.commit();
    return id;
}

void writeLogoutTime(Connection& connection, qint64 logId, const QDateTime& when)
{
    Transaction tx(connection);
    connection.exec(QStringLiteral("UPDATE LOG SET LOGOUTDATE = ? WHERE ID = ?"),
                    {StoredFormat::dateTimeValue(when), logId});
    tx.commit();
}

} // namespace UserLogin
