#pragma once
// Which tables still refer to a row: the foreign keys of the schema read back from the file
// (PRAGMA foreign_key_list), so that a delete the database refuses can be explained by what
// uses the record (its fill-ups, expenses, readings) instead of the database's own words.
#include <QString>
#include <QStringList>

class Connection;

namespace RowReferences {

// The tables (upper case, in the order of the schema) holding at least one row that refers
// to the row of `table` with this ID through one of their foreign keys. Empty when nothing
// refers to it or the row does not exist.
QStringList referringTables(const Connection& connection, const QString& table, qint64 id);

// Whether a failure's message is the database refusing a write because of a foreign key.
bool isForeignKeyRefusal(const QString& message);

} // namespace RowReferences
