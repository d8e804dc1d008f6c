#pragma once
// Table and column names in SQL text. Every name the program pastes into a statement goes
// through quoted(); a name that comes from a user's choice (a picked table or column) is
// first looked up in the schema of the open database, so that only a name that exists gets
// that far.
#include <QString>

class Connection;

namespace SqlIdentifier {

// The name in double quotes with inner double quotes doubled: one identifier, whatever it
// holds (also SQL words such as GROUP, DATE or USER).
QString quoted(const QString& name);

// A table or view of the open database, by a name that may differ in case: the name as the
// schema spells it, quoted. Throws AppError when there is none of that name.
QString table(const Connection& connection, const QString& name);
// A column of such a table, likewise.
QString column(const Connection& connection, const QString& table, const QString& name);

} // namespace SqlIdentifier
