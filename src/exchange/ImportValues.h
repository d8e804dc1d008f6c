#pragma once
// The cell values of an import file (a delimited text file of one of the six kinds the DB
// Import page reads): dates in one of the file's date patterns, numbers with the decimal
// separator chosen for the import, and Booleans. Plain functions: "today" is a parameter.
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace ImportValues {

// The date patterns a file may use, as the page offers them.
const QStringList& datePatterns();

// A date written in `pattern` (one of datePatterns()) whose three parts are separated by
// `separator` (the separators of the pattern stand for it). Day and numeric month take one
// or two digits; "yyyy" four digits, "yy" two, read in the hundred years that end twenty
// years after today's year; "mmm" and "mmmm" take the English month name, abbreviated or
// whole, in any case. Nothing when the text is no such date (31.02.2021 included).
std::optional<QDate> parseDate(const QString& text, const QString& pattern, QChar separator, const QDate& today);

// The four-digit year of a two-digit one in that window.
int centuryYear(int twoDigits, const QDate& today);

// A number with the given decimal separator (no grouping, surrounding blanks ignored).
std::optional<double> parseNumber(const QString& text, QChar decimalSeparator);

// "True"/"False" in any case, "1"/"0".
std::optional<bool> parseBoolean(const QString& text);

// The text without any blank (grouping blanks in numbers: "1 234,50").
QString withoutBlanks(const QString& text);

// The text without the characters at its start that show nothing: Unicode's format characters
// (a byte-order mark, a zero-width space or joiner, a direction mark, a soft hyphen).
QString withoutLeadingInvisible(const QString& text);

} // namespace ImportValues
