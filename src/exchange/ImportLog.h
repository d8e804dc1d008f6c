#pragma once
// The lines of the import log that the page writes itself (a record skipped, and why), and the
// log saved as a file.
#include "exchange/ImportRows.h"

#include <QString>

namespace ImportLog {

// "Row at line <line> will be skipped: ..." with the reason of the problem; a record over
// several lines (a quoted line break, or a quote left open that took the lines after it) is
// named by all of them: "Row at lines 12-4,031 ...", numbers as the language writes them. A
// column is named by its number in the grid (the first is 1), a cell as it is: the line goes
// through printable() where it joins the log.
QString skipped(const ImportRowProblem& problem, int line, int lastLine, int width);

// A text as a line of the log shows it: each control character (a NUL, an escape that a
// terminal would obey, a tab, a line break that would split the line, DEL and the C1 controls)
// written as "\xNN" with its code in two hexadecimal digits; a line or paragraph separator and
// each control of bidirectional text (which would break the line or reorder what is read) as
// "\uNNNN" in four; a backslash doubled, so that a typed "\x0a" never reads as an escaped
// line break; the rest as it is.
QString printable(const QString& text);

// The whole log into the file, replacing it, as private as the file `like` (the database it
// was imported into; none: its owner's alone). The text is the log as the page shows it, each
// of its lines made printable() when it was written there. Throws FileWrite's refusal when the
// system refuses to write it.
void save(const QString& path, const QString& text, const QString& like);

} // namespace ImportLog
