#pragma once
// The forms in which values are stored in the database: dates as text "yyyy-MM-dd",
// date-times as text "yyyy-MM-dd HH:mm:ss.zzz", Booleans as 0 and 1, numbers as numbers.
// Every value that goes into a statement passes through bindable(), so a QDate or a bool
// is never handed to SQLite in some other form.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace StoredFormat {

inline constexpr const char* dateFormat = "yyyy-MM-dd";
inline constexpr const char* dateTimeFormat = "yyyy-MM-dd HH:mm:ss.zzz";

// Stored text of a date / date-time; an invalid one gives an empty string.
QString dateText(const QDate& date);
QString dateTimeText(const QDateTime& dateTime);

// Value to write: the stored text, or NULL for an invalid date / date-time.
QVariant dateValue(const QDate& date);
QVariant dateTimeValue(const QDateTime& dateTime);

// Reads a stored date (also the date part of a stored date-time) / a stored date-time
// (a date alone reads as midnight). Anything else gives nullopt.
std::optional<QDate> parseDate(const QString& text);
std::optional<QDateTime> parseDateTime(const QString& text);

inline int boolValue(bool value) { return value ? 1 : 0; }
// A stored Boolean: non-zero numbers and the texts "1"/"true" (any case) are true.
bool toBool(const QVariant& value);

// A number typed by a user: optional sign, digits, at most one decimal separator (only the
// configured one), optional exponent; surrounding blanks ignored. No thousands separators,
// no empty text, no inf or NaN.
std::optional<double> parseNumber(const QString& text, QChar decimalSeparator);
// A stored number: absent for NULL, an empty text or a text that is not a number.
std::optional<double> toNumber(const QVariant& value);

// A number shown with up to maxDecimals decimals and no trailing zeros (the pattern
// "0.####" for 4), with the given decimal separator.
QString formatNumber(double value, int maxDecimals, QChar decimalSeparator);

// The value in the form it is stored: QDate and QDateTime as their stored text (NULL when
// invalid), bool as 0/1, integers as qlonglong, other numbers as double; texts, byte
// arrays and NULL unchanged. Other types are refused with an EConvertError.
QVariant bindable(const QVariant& value);

// NULL for an invalid or NULL value and for a text of blanks only; any other value unchanged.
// Columns copied from one row into another keep "nothing" as NULL.
QVariant blankAsNull(const QVariant& value);

} // namespace StoredFormat
