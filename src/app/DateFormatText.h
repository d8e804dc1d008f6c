#pragma once
// The configured date and time formats are written in the notation of the configuration file
// ("DD/MM/YYYY", "hh:mm:ss", letters in any case, "/" and ":" standing for the configured
// separators). These turn them into Qt's notation.
#include <QChar>
#include <QString>

namespace DateFormatText {

// "DD/MM/YYYY" with separator '.' -> "dd.MM.yyyy". Day and year letters in any case, "m" is
// the month; "/" becomes the separator.
QString toQtDate(const QString& format, QChar separator);

// "hh:mm:ss" with separator '.' -> "HH.mm.ss". "h" is the 24-hour clock, "m" and "n" minutes,
// "s" seconds, "z" milliseconds; "am/pm" or "a/p" switches to the 12-hour clock; ":" becomes
// the separator.
QString toQtTime(const QString& format, QChar separator);

// The configured date and time formats into the display formats, or the system's while
// UseDefaultDateFormat is on; an empty format or separator falls back to the default one.
void applyConfigured();

} // namespace DateFormatText
