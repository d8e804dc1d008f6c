/*
 * Maps each security switch to its SETTINGS parameter through the header's rows table, and reads
 * or writes that switch's row as "1" or "0" through the connection.
 */
#include "data/SecuritySwitches.h"

#include "data/Connection.h"

#include <QStringList>

namespace SecuritySwitches {

QString parameter(SecuritySwitch which)
{
    for (const Row& row : rows)
        if (row.which == which)
            return QString::fromLatin1(row.parameter);
    return QString();
}

QString named()
{
    QStringList names;
    for (const Row& row : rows)
        names << QString::fromLatin1(row.parameter);
    return names.join(QStringLiteral(", "));
}

bool isOn(const Connection& connection, SecuritySwitch which)
{
    // A missing row or a NULL value converts to a string other than "1", so the switch reads as
    // off.
    return connection.scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = ?"), {parameter(which)})
               .toString()
           == QLatin1String("1");
}

void write(Connection& connection, SecuritySwitch which, bool on)
{
    connection.exec(QStringLiteral("UPDATE SETTINGS SET VALUE = ? WHERE PARAMETER = ?"),
                    {on ? QStringLiteral("1") : QStringLiteral("0"), parameter(which)});
}

} // namespace SecuritySwitches
