#pragma once
// printf() and format() for the statements users type or keep, on a handle whose values are
// bounded (StatementGate::bounded). SQLite's own stop a text at the handle's limit and give
// NULL without a word, and only after repeating a character as often as the precision of a
// %c asks: up to two billion times, seconds of work in one step of the statement, between two
// looks at Cancel. These fail at once as a value too long ("string or blob too big") where a
// width or a precision makes the text longer than the limit, and where SQLite's text came out
// NULL for its length; every other call is SQLite's own printf() on a private in-memory
// handle, so the texts are SQLite's.
struct sqlite3;

namespace BoundedPrintf {

// Puts them on the handle, once (they stay until it closes). False when SQLite does not let
// them replace its own now (a statement of the handle is running): the handle keeps SQLite's.
bool install(sqlite3* db, int limit);

} // namespace BoundedPrintf
