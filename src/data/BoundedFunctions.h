#pragma once
// The functions that make one long value out of short ones, for the statements users type or
// keep, on a handle whose values are bounded (StatementGate::bounded, boundedMaking): each
// stops the statement at once as a value too long (SQLITE_TOOBIG) where its value
// would be longer than the limit given here, instead of making it first.
//
// - printf() and format(): SQLite's own stop a text at the handle's limit and give NULL
//   without a word, and only after repeating a character as often as the precision of a %c
//   asks: up to two billion times, seconds of work in one step of the statement, between two
//   looks at Cancel. These fail where a width or a precision makes the text longer than the
//   limit, and where SQLite's text came out NULL for its length.
// - group_concat(), string_agg() (where SQLite has it), json_group_array() and
//   json_group_object(): SQLite's JSON aggregates grow without a look at any limit and refuse
//   their text only once it is whole, hundreds of megabytes later, and its group_concat()
//   keeps to the handle's own limit, which ExecSQL leaves at a gigabyte. These fail as soon as
//   the joined value passes the limit. As SQLite's, they serve as window functions too.
//
// The texts are SQLite's: a call of printf(), and the JSON of each value an aggregate joins
// (json_array() or json_object() of it), are SQLite's own on a private in-memory handle.
//
// A value too long fails under SQLite's code for it (SQLITE_TOOBIG) with tooLongMessage(), which
// names the limit, so that the stop of these functions is told apart from the handle's own
// limit (SQLite's "string or blob too big").
#include <QByteArray>

struct sqlite3;

namespace BoundedFunctions {

// The message a value longer than the limit fails with.
QByteArray tooLongMessage(int limit);

// Puts them on the handle, once (they stay until it closes). False when SQLite does not let
// them replace its own now (a statement of the handle is running): the handle keeps SQLite's.
bool install(sqlite3* db, int limit);

} // namespace BoundedFunctions
