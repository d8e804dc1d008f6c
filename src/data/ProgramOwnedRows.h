#pragma once
// The SETTINGS rows that only the program writes and that every installation reads when it
// starts: the schema version of the file (DBVERSION), which the start-up checks before anything
// else and which the schema upgrade alone moves on, step by step; and the program version the
// file was made for (APPVERSION), which the start compares with its own. A wrong value keeps
// every installation from opening the file, or runs old upgrade steps on it again. No statement
// of the SQL page writes them, an administrator's neither (StatementGate); this is their one
// list, beside the security switches (SecuritySwitches), which only an administrator changes.
#include <QString>

namespace ProgramOwnedRows {

// SETTINGS.PARAMETER of each row.
inline constexpr const char* parameters[] = {"DBVERSION", "APPVERSION"};

// The parameters, as a message names them ("DBVERSION, APPVERSION").
QString named();

} // namespace ProgramOwnedRows
