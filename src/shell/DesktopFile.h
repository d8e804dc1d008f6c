#pragma once
// What the program hands to the desktop: a local file shown in the desktop's program for its
// kind (a guide picture, an attached document), and an outward link (a web page, a mail to
// write). What no program takes is told to the user in plain words, never passed over in
// silence and never logged as a fault of the program.
//
// The desktop is asked through one replaceable opener, as the dialogs go through one service:
// the program uses the desktop's services; tests install their own.
#include <QString>
#include <QUrl>

#include <functional>

namespace DesktopFile {

// Hands an address to the desktop; true when a program took it.
using Opener = std::function<bool(const QUrl& url)>;

// Installs an opener and returns the one it replaces; an empty one restores the desktop's.
Opener setOpener(Opener opener);

// Asks the desktop to show the file; when no program takes it, the user is told (tellNotOpened).
// True when a program took it.
bool open(const QString& path);
// The plain message that no program of this computer showed the file, naming it.
void tellNotOpened(const QString& path);

// Asks the desktop to open the link; when no program takes it, the user is told, naming the
// address without its query (a mail's text, a form's values). True when a program took it.
bool openLink(const QUrl& url);

} // namespace DesktopFile
