#pragma once
// What the start-up looks at once the database is open, each on its own: the update check, the
// overdue backup, a screen too small for the window, the support dialog after many starts, and
// the branding picture beside the program.
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;
struct ShellOptions;

namespace StartupChecks {

// The update check of the program's folder; a description that cannot be used switches the
// check off for later starts.
void checkForUpdate(const ShellOptions& options, QWidget* parent);
// "Backup!" once the configured number of days since the last backup has passed; the first
// start with the reminder on writes its keys.
void backupReminder();
// The warning about a screen smaller than 1280 x 768.
void screenCheck(const QSize& screen);
// The support dialog after 75 starts unless the user hid it.
void supportPrompt(QWidget* parent);
// logo.png or logo.jpg of the program's folder; null when neither is there or readable.
QPixmap brandingPicture(const QString& programFolder);

} // namespace StartupChecks
