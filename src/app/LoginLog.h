#pragma once
// The database-wide switches the start-up reads from SETTINGS, and the logins of a session as
// the LOG table keeps them while USERLOG is on: each login has its own row, and its logout time
// is written once, whichever way the login ends (logout, exit, closing the window).
#include "data/UserLogin.h"

#include <QString>

#include <optional>

class DataModule;

struct DatabaseSwitches {
    QString appVersion;        // APPVERSION
    bool closedFrozen = false; // CLOSEDFROZEN
    bool hideLogPanel = false; // HIDELOGPANEL
    bool autoStart = false;    // AUTOSTART
    bool hideDbPath = false;   // HIDEDBPATH
    bool userLog = false;      // USERLOG

    static DatabaseSwitches read(DataModule& data);
};

class LoginLog {
public:
    explicit LoginLog(DataModule& data) : m_data(data) {}

    void setOn(bool on) { m_on = on; }
    // The password check and, while the log is on, the login's row, in one step.
    std::optional<UserLogin::Login> logIn(const QString& userName, const QString& typed);
    // The row of the automatic start's login.
    void logAutomaticStart(const QString& userName);
    // The open login's logout time (nothing when no row is open).
    void logOut();

    qint64 logId() const { return m_logId; }
    bool logoutLogged() const { return m_logoutLogged; }

private:
    DataModule& m_data;
    bool m_on = false;
    qint64 m_logId = 0;
    bool m_logoutLogged = false;
};
