#pragma once
// Icons of the window: the desktop theme's icon where the theme has one, otherwise a tile drawn
// here with the caption's initials, so the program ships no icon files of its own.
#include <QColor>
#include <QIcon>
#include <QString>

namespace AppIcons {

// The theme icon of that name, or a drawn tile with the initials of the caption.
QIcon themed(const QString& themeName, const QString& caption);

// A rounded tile in the colour with one to two letters, at the usual icon sizes.
QIcon tile(const QString& letters, const QColor& colour);

// The program's own icon (window and tray).
QIcon application();

// The letters a tile shows for a caption: the initials of its first two words, or the first two
// letters of a single word ("Fuel price" -> "FP", "Fuel" -> "Fu").
QString initials(const QString& caption);

} // namespace AppIcons
