#pragma once
// The copy of a database file that the schema upgrade makes beside it before its first write:
// "<file>.v<version>.bak" (or the first free "<file>.v<version>.<n>.bak"), readable by its
// owner only, written under a temporary name and renamed into place once complete.
#include <QString>

class Connection;

namespace SchemaUpgradeBackup {

// Before the first write: a file in the write-ahead journal whose log this connection can
// empty into the file gets a byte copy; when another installation keeps the log, the copy is
// one of the records.
void checkpointForCopy(Connection& c);

// Copies the file of the connection, which holds the first step's transaction, and returns
// the copy's path. `exact` tells whether the copy holds the file's own bytes (false: its
// records, through SQLite's online backup). Throws AppError when no copy could be written.
QString backUp(const Connection& c, int version, bool& exact);

} // namespace SchemaUpgradeBackup
