#pragma once
// The language in force. The codes on offer are the lines of "languages/language.txt"
// beside the executable; the translation of a code is "languages/<code>.po" there. A code
// without a translation file leaves the English texts. Qt's own texts follow the language
// where Qt's translation of it is installed.
#include <QLocale>
#include <QString>
#include <QStringList>

class QCalendarWidget;

class Language {
public:
    // The codes of the language list of the folder in file order; none when the file is
    // missing.
    static QStringList available(const QString& languagesDir);
    // Switches the catalogue to the code's translation in the folder and re-applies every
    // registered caption. Returns true when a translation file was read.
    static bool apply(const QString& code, const QString& languagesDir);
    // A file drawn per language: "<folder>/<code>/<fileName>" of the language the texts are in
    // when there is one, else "<folder>/<fileName>" (the English one).
    static QString file(const QString& folder, const QString& fileName);
    // The locale of the language the texts are in (English for a code without a translation,
    // the system's for a code that names no locale). It gives the names of months and days;
    // numbers keep the configured formats.
    static QLocale locale();
    // The calendar shows the month and day names of the language in force whenever it is
    // shown; the dates it gives are unchanged.
    static void nameCalendar(QCalendarWidget* calendar);
};
