#pragma once
// A local file shown in the desktop's program for its kind (a guide picture, an attached
// document). A file that no program takes is told to the user in plain words, never passed
// over in silence.
#include <QString>

namespace DesktopFile {

// Asks the desktop to show the file; when no program takes it, the user is told (tellNotOpened).
// True when a program took it.
bool open(const QString& path);
// The plain message that no program of this computer showed the file, naming it.
void tellNotOpened(const QString& path);

} // namespace DesktopFile
