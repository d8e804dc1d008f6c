#pragma once
// The switches of the file's security: SETTINGS rows ("1" on, anything else off) that every
// installation reads at its start: the automatic login, the hidden database path, the login
// log, the closed-record lock and the hidden login panel. Only an administrator changes them
// (the Administration page); on the SQL page the console's gate keeps their rows from every
// other user's statements (StatementGate). This is their one list, which the start-up, the
// Administration page and the gate read: a switch added here is guarded with the others.
#include <QString>

class Connection;

enum class SecuritySwitch { AutoStart, HideDbPath, UserLog, ClosedFrozen, HideLogPanel };

namespace SecuritySwitches {

struct Row {
    SecuritySwitch which;
    const char* parameter; // SETTINGS.PARAMETER of its row
};
inline constexpr Row rows[] = {
    {SecuritySwitch::AutoStart, "AUTOSTART"},
    {SecuritySwitch::HideDbPath, "HIDEDBPATH"},
    {SecuritySwitch::UserLog, "USERLOG"},
    {SecuritySwitch::ClosedFrozen, "CLOSEDFROZEN"},
    {SecuritySwitch::HideLogPanel, "HIDELOGPANEL"},
};

QString parameter(SecuritySwitch which);
// The parameters of every switch, as a message names them ("AUTOSTART, HIDEDBPATH, ...").
QString named();

// Whether the switch's row holds "1".
bool isOn(const Connection& connection, SecuritySwitch which);
// Writes "1" or "0" into the switch's row, when the file has it.
void write(Connection& connection, SecuritySwitch which, bool on);

} // namespace SecuritySwitches
