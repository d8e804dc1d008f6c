#pragma once
// The locks by which installations sharing a database file see one another: what this process
// holds on a file, and another process (another installation) that opens the file, runs a
// statement and closes it again. The last of them to close a file in the write-ahead journal
// removes its log; one that does not see this process's lock takes itself for the last.
#include <QString>

namespace DatabaseLocks {

// Whether this process holds a lock on the file, as the system lists them (/proc/locks).
bool held(const QString& path);

// Another process opens the database file, runs `sql` and closes it (the sqlite3 shell, or
// python3's sqlite3 module where the shell is missing), waiting for no lock. True when the SQL
// ran without an error; `said` receives what the process wrote.
bool runInAnotherProcess(const QString& path, const QString& sql, QString* said = nullptr);

} // namespace DatabaseLocks
