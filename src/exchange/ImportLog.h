#pragma once
// The lines of the import log that the page writes itself (a record skipped, and why), and the
// log saved as a file.
#include "exchange/ImportRows.h"

#include <QString>

namespace ImportLog {

// "Row at line <line> will be skipped: ..." with the reason of the problem; a record over
// several lines (a quoted line break, or a quote left open that took the lines after it) is
// named by all of them: "Row at lines 12-4,031 ...", numbers as the language writes them.
QString skipped(const ImportRowProblem& problem, int line, int lastLine, int width);

// The whole log into the file, replacing it. Throws FileWrite's refusal when the system refuses
// to write it.
void save(const QString& path, const QString& text);

} // namespace ImportLog
