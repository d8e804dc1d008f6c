#pragma once
// The Save button of a text report (the alcoholmeter's): choose a file, write the report's
// lines as plain text, say so when it is done.
#include <QString>
#include <QStringList>

// Asks for the file in the save dialog ("Text file (*.txt)", starting in `startDir`; empty:
// the dialogs' own folder, DialogFolder), appends ".txt" unless the name ends with ".txt" (exactly these
// letters), asks msg_126 before replacing an existing file, writes one line per report line
// (UTF-8) and shows msg_124 only once the file has been written and closed. Cancel in the
// dialog or "No" to the question ends it with nothing written. A file the system refuses
// throws FileWrite::refusal, which the page's guarded handler tells, and no success message is
// shown. Returns true when a file was written.
bool ExportToTextFile(const QStringList& lines, const QString& startDir = QString());
