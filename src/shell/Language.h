#pragma once
// The language in force. The codes on offer are the lines of "languages/language.txt"
// beside the executable; the translation of a code is "languages/<code>.po" there. A code
// without a translation file leaves the English texts.
#include <QString>
#include <QStringList>

class Language {
public:
    // The folder of the language list and translation files beside the executable.
    static QString defaultDir();
    // The codes of the language list in file order; none when the file is missing.
    static QStringList available(const QString& languagesDir = defaultDir());
    // Switches the catalogue to the code and re-applies every registered caption. Returns
    // true when a translation file was read.
    static bool apply(const QString& code, const QString& languagesDir = defaultDir());
    // The choice of the Settings page: stores the code as the configured language, then
    // applies it.
    static bool select(const QString& code, const QString& languagesDir = defaultDir());
    // The code last applied ("en" until then).
    static QString current();
};
