/*
 * Creates users, changes passwords and reads or writes four security switches. Each write runs
 * inside a Transaction on the given connection, with the audit columns set from the acting user
 * and time. Passwords always go through PasswordHash::make before they are stored. Reading and
 * writing the switches both walk one table of switch-to-member pairs, so they cover the same four
 * fields in the same order.
 */
#include "data/UserAccounts.h"

#include "data/Connection.h"
#include "data/PasswordHash.h"
#include "data/SecuritySwitches.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace UserAccounts {

namespace {

// The switches the Administration page keeps, in the order they are written.
struct SwitchField {
    SecuritySwitch which;
    bool Switches::*value;
};
// readSwitches and writeSwitches both loop over this table, so a row added here is read and
// written alike.
constexpr SwitchField switchFields[] = {
    {SecuritySwitch::AutoStart, &Switches::autoLogin},
    {SecuritySwitch::HideDbPath, &Switches::hideDatabasePath},
    {SecuritySwitch::UserLog, &Switches::userLog},
    {SecuritySwitch::ClosedFrozen, &Switches::closedFrozen},
};

// An empty acting user is stored as NULL in CREATEDBY and MODIFIEDBY.
QVariant userValue(const QString& user)
{
    return user.isEmpty() ? QVariant() : QVariant(user);
}

} // namespace

bool isReserved(const QString& userName)
{
    // The comparison is exact and case-sensitive, so a name that differs only in case is not
    // reserved.
    return userName == Admin || userName == AutoAdmin;
}

bool exists(const Connection& connection, const QString& userName)
{
    return connection.scalar(QStringLiteral("SELECT 1 FROM USERS WHERE USERNAME = ?"), {userName}).isValid();
}

std::optional<qint64> create(Connection& connection, const QString& userName, const QString& password,
                             const QString& by, const QDateTime& when)
{
    Transaction tx(connection);
    // Asked inside the write transaction, so that another installation cannot take the name
    // between the question and the row.
    if (exists(connection, userName))
        return std::nullopt;
    const QVariant stamp = StoredFormat::dateTimeValue(when);
    const QSqlQuery q = connection.exec(
        QStringLiteral("INSERT INTO USERS (USERNAME, PASSWORD, ADMINISTRATOR, CREATEDBY, CREATEDON, MODIFIEDBY, "
                       "MODIFIEDON) VALUES (?, ?, 0, ?, ?, ?, ?)"),
        {userName, PasswordHash::make(password), userValue(by), stamp, userValue(by), stamp});
    // The new row's ID is taken from the insert query before the commit.
    const qint64 id = q.lastInsertId().toLongLong();
    tx.commit();
    return id;
}

bool setPassword(Connection& connection, qint64 id, const QString& password, const QString& by,
                 const QDateTime& when)
{
    Transaction tx(connection);
    connection.exec(QStringLiteral("UPDATE USERS SET PASSWORD = ?, MODIFIEDBY = ?, MODIFIEDON = ? WHERE ID = ?"),
                    {PasswordHash::make(password), userValue(by), StoredFormat::dateTimeValue(when), id});
    // Exactly one changed row means the ID matched. With zero, the transaction still commits,
    // having written nothing.
    const bool changed = connection.changes() == 1;
    tx.commit();
    return changed;
}

bool setPassword(Connection& connection, const QString& userName, const QString& password, const QString& by,
                 const QDateTime& when)
{
    const QVariant id = connection.scalar(QStringLiteral("SELECT ID FROM USERS WHERE USERNAME = ?"), {userName});
    // An unknown name gives an invalid value, so the ID overload is never called and nothing is
    // written.
    return id.isValid() && setPassword(connection, id.toLongLong(), password, by, when);
}

Switches readSwitches(const Connection& connection)
{
    Switches switches;
    for (const SwitchField& field : switchFields)
        switches.*field.value = SecuritySwitches::isOn(connection, field.which);
    return switches;
}

void writeSwitches(Connection& connection, const Switches& switches)
{
    Transaction tx(connection);
    for (const SwitchField& field : switchFields)
        SecuritySwitches::write(connection, field.which, switches.*field.value);
    tx.commit();
}

} // namespace UserAccounts
