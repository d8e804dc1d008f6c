#pragma once
// Icons of the window: the desktop theme's icon where the theme has one, else the icon of the
// free theme that the install script brings (looked up by its name, ShippedTheme, among the
// system's icon folders), and a tile drawn here with the caption's initials as the last resort,
// so the program ships no icon files of its own.
#include <QColor>
#include <QIcon>
#include <QString>

namespace AppIcons {

// The name of the free icon theme the install script adds.
inline constexpr char ShippedTheme[] = "breeze";

// Makes the shipped theme fill in what the desktop's theme lacks, and stand in for it on a
// desktop without one. Runs once; themed() calls it.
void useShippedTheme();

// The first theme icon of the names (separated by ";", the freedesktop name first and names
// of the shipped theme after it), or a drawn tile with the initials of the caption.
QIcon themed(const QString& themeNames, const QString& caption);

// A rounded tile in the colour with one to two letters, at the usual icon sizes.
QIcon tile(const QString& letters, const QColor& colour);

// The icon as it reads on a background of that colour. On a dark background a grey icon (most
// of its pixels without colour) that is dark itself gets the opposite lightness, so a dark
// symbol shows light; coloured icons, icons that stand out already and every icon on a light
// background stay as they are.
QIcon readableOn(const QIcon& icon, const QColor& background);

// The program's own icon (window and tray).
QIcon application();

// The letters a tile shows for a caption: the initials of its first two words, or the first two
// letters of a single word ("Fuel price" -> "FP", "Fuel" -> "Fu").
QString initials(const QString& caption);

} // namespace AppIcons
