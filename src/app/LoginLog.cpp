/*
 * Reads the database-wide switches and keeps the open login's LOG row id from logIn or
 * logAutomaticStart until logOut.
 */
#include "app/LoginLog.h"

#include "data/DataModule.h"
#include "data/SecuritySwitches.h"
#include "shell/Clock.h"

DatabaseSwitches DatabaseSwitches::read(DataModule& data)
{
    const auto on = [&data](SecuritySwitch which) { return SecuritySwitches::isOn(data.connection(), which); };
    DatabaseSwitches s;
    s.appVersion = data.setting(QStringLiteral("APPVERSION"));
    s.closedFrozen = on(SecuritySwitch::ClosedFrozen);
    s.hideLogPanel = on(SecuritySwitch::HideLogPanel);
    s.autoStart = on(SecuritySwitch::AutoStart);
    s.hideDbPath = on(SecuritySwitch::HideDbPath);
    s.userLog = on(SecuritySwitch::UserLog);
    return s;
}

std::optional<UserLogin::Login> LoginLog::logIn(const QString& userName, const QString& typed)
{
    std::optional<UserLogin::Login> granted =
        UserLogin::logIn(m_data.connection(), userName, typed, m_on ? std::optional<QDateTime>(Clock::now()) : std::nullopt);
    if (granted) {
        // A granted login starts a new row, so its logout is not logged yet.
        m_logoutLogged = false;
        m_logId = granted->logId;
    }
    return granted;
}

void LoginLog::logAutomaticStart(const QString& userName)
{
    if (!m_on)
        return;
    m_logId = UserLogin::writeLoginRow(m_data.connection(), userName, Clock::now());
    m_logoutLogged = false;
}

void LoginLog::logOut()
{
    // Nothing is written while the log is off or no row is open. Clearing the id below turns a
    // second logOut, such as an exit after a logout, into a no-op.
    if (!m_on || m_logId <= 0)
        return;
    UserLogin::writeLogoutTime(m_data.connection(), m_logId, Clock::now());
    m_logId = 0;
    m_logoutLogged = true;
}
