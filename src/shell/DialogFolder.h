#pragma once
// Where the program's save and open dialogs start (exports, the import's file, the backup's
// target, attachments, pictures): the folder that FileLocations::dialogFolder decides for the
// database in use. The main window sets it once its database is open; until then, and without
// a window, it is decided for the platform's standard locations.
#include <QString>

namespace DialogFolder {

QString start();
// Set by the main window for its database; an empty folder goes back to the standard one.
// The folder of the last export is forgotten with it.
void set(const QString& folder);

// The folder the last spreadsheet export went to while this database was open (empty: none):
// the next export starts there.
QString lastExport();
void exportedTo(const QString& folder);

} // namespace DialogFolder
