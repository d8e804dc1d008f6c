#include "data/UserAccounts.h"

#include "data/Connection.h"
#include "data/PasswordHash.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace UserAccounts {

namespace {

// The switches by their SETTINGS rows, in the order they are written.
struct SwitchRow {
    const char* parameter;
    bool Switches::*value;
};
constexpr SwitchRow switchRows[] = {
    {"AUTOSTART", &Switches::autoLogin},
    {"HIDEDBPATH", &Switches::hideDatabasePath},
    {"USERLOG", &Switches::userLog},
    {"CLOSEDFROZEN", &Switches::closedFrozen},
};

QVariant userValue(const QString& user)
{
    return user.isEmpty() ? QVariant() : QVariant(user);
}

} // namespace

bool isReserved(const QString& userName)
{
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
    const bool changed = connection.changes() == 1;
    tx.commit();
    return changed;
}

bool setPassword(Connection& connection, const QString& userName, const QString& password, const QString& by,
                 const QDateTime& when)
{
    const QVariant id = connection.scalar(QStringLiteral("SELECT ID FROM USERS WHERE USERNAME = ?"), {userName});
    return id.isValid() && setPassword(connection, id.toLongLong(), password, by, when);
}

Switches readSwitches(const Connection& connection)
{
    Switches switches;
    for (const SwitchRow& row : switchRows)
        switches.*row.value = connection
                                  .scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = ?"),
                                          {QLatin1String(row.parameter)})
                                  .toString()
                              == QLatin1String("1");
    return switches;
}

void writeSwitches(Connection& connection, const Switches& switches)
{
    Transaction tx(connection);
    for (const SwitchRow& row : switchRows)
        connection.exec(QStringLiteral("UPDATE SETTINGS SET VALUE = ? WHERE PARAMETER = ?"),
                        {switches.*row.value ? QStringLiteral("1") : QStringLiteral("0"), QLatin1String(row.parameter)});
    tx.commit();
}

} // namespace UserAccounts
