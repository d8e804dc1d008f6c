/*
 * Converts values between program types and their stored forms: dates and date-times to and from
 * fixed-width text, typed or stored numbers to doubles, Booleans from any stored type, and any
 * bound value to a storable type. Dates of the years 1 to 9999 are written digit by digit into a
 * pre-sized string by writeDate and digits; other years fall back to Qt's formatter. No function
 * keeps state.
 */
#include "data/StoredFormat.h"
#include "data/AppError.h"

#include <QByteArrayView>
#include <QTime>
#include <QVarLengthArray>

#include <cmath>

namespace StoredFormat {

namespace {

// Writes `value` as `width` digits, zero-padded, at `at`; returns the place after them.
QChar* digits(QChar* at, int value, int width)
{
    // Fills from the right, so 7 with width 2 gives "07" and 5 milliseconds with width 3 gives
    // "005".
    for (int i = width - 1; i >= 0; --i, value /= 10)
        at[i] = QChar(u'0' + value % 10);
    return at + width;
}

// "yyyy-MM-dd" of a date of the years 1 to 9999, written directly: every stored date of a
// save or an import passes here, and the general formatter costs many times more. Other
// years take the general formatter.
bool writeDate(QChar* at, const QDate& date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // Limiting the year keeps the text exactly 10 characters, which the pre-sized strings of
    // dateText and dateTimeText need. Years of 0 or below and over 9999 fall back.
    if (year < 1 || year > 9999)
        return false;
    at = digits(at, year, 4);
    *at++ = u'-';
    at = digits(at, month, 2);
    *at++ = u'-';
    digits(at, day, 2);
    return true;
}

} // namespace

QString dateText(const QDate& date)
{
    if (!date.isValid())
        return QString();
    // The characters are left unfilled; writeDate writes all 10, and on a false return this buffer
    // is dropped.
    QString text(10, Qt::Uninitialized);
    return writeDate(text.data(), date) ? text : date.toString(QLatin1String(dateFormat));
}

QString dateTimeText(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    // There are 23 characters: 10 of date, a blank, 8 of time, a dot and 3 of milliseconds.
    QString text(23, Qt::Uninitialized);
    QChar* at = text.data();
    if (!writeDate(at, dateTime.date()))
        return dateTime.toString(QLatin1String(dateTimeFormat));
    const QTime time = dateTime.time();
    // writeDate does not return its end, so the pointer is moved past the 10 date characters here.
    at += 10;
    *at++ = u' ';
    at = digits(at, time.hour(), 2);
    *at++ = u':';
    at = digits(at, time.minute(), 2);
    *at++ = u':';
    at = digits(at, time.second(), 2);
    *at++ = u'.';
    digits(at, time.msec(), 3);
    return text;
}

QVariant dateValue(const QDate& date)
{
    return date.isValid() ? QVariant(dateText(date)) : QVariant();
}

QVariant dateTimeValue(const QDateTime& dateTime)
{
    return dateTime.isValid() ? QVariant(dateTimeText(dateTime)) : QVariant();
}

std::optional<QDate> parseDate(const QString& text)
{
    // Only the first 10 characters are parsed, so a stored date-time reads as its date. An 11th
    // character other than a blank, such as "T", rejects the text.
    const QDate d = QDate::fromString(text.left(10), QLatin1String(dateFormat));
    if (!d.isValid() || (text.size() > 10 && text.at(10) != QLatin1Char(' ')))
        return std::nullopt;
    return d;
}

std::optional<QDateTime> parseDateTime(const QString& text)
{
    // A text of exactly 10 characters is a date alone and reads as midnight. Longer texts try
    // milliseconds, then seconds, then minutes, and the first that parses wins.
    if (text.size() == 10) {
        const auto d = parseDate(text);
        return d ? std::optional<QDateTime>(QDateTime(*d, QTime(0, 0))) : std::nullopt;
    }
    for (const char* format : {dateTimeFormat, "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

bool toBool(const QVariant& value)
{
    // A typed NULL number converts to 0 and an invalid value hits default, so both read false.
    // Text is trimmed: " 2 " and "TRUE" are true, while "yes" and "0.0" are false.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString t = value.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0.0;
    }
    default:
        return false;
    }
}

std::optional<double> toNumber(const QVariant& value)
{
    // A stored number as it is (most values are): no text made of it to be read back.
    if (!value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::Double:
            // Each case casts to exactly the type its typeId names, skipping QVariant's
            // conversion.
            return *static_cast<const double*>(value.constData());
        case QMetaType::LongLong:
            return double(*static_cast<const qlonglong*>(value.constData()));
        case QMetaType::Int:
            return double(*static_cast<const int*>(value.constData()));
        default:
            break;
        }
    }
    if (value.isNull() || value.toString().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// With separator ",", the text " -1,5e3 " becomes "-1.5e3" and gives -1500. "1.5" stops at "." and
// is refused as unconsumed, and "1,2,3" is refused at the second ",".
std::optional<double> parseNumber(const QString& text, QChar decimalSeparator)
{
    // The number's characters in C form ("." as the separator), in a buffer of the stack for
    // the lengths numbers have: typed values and every number of an imported file pass here.
    const QStringView t = QStringView(text).trimmed();
    QVarLengthArray<char, 64> ascii;
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ascii.append(char(t[i++].unicode()));
    int digits = 0;
    bool separatorSeen = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ascii.append(char(c.unicode()));
            ++digits;
        } else if (c == decimalSeparator && !separatorSeen) {
            ascii.append('.');
            separatorSeen = true;
        } else {
            break;
        }
    }
    // A sign or separator without any digit, such as "-" or ",", is refused here.
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ascii.append('e');
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
            ascii.append(char(t[i++].unicode()));
        int expDigits = 0;
        for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i, ++expDigits)
            ascii.append(char(t[i].unicode()));
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    bool ok = false;
    const double value = QByteArrayView(ascii.constData(), ascii.size()).toDouble(&ok);
    // An overflowing exponent such as 1e999 is refused whether the conversion reports it or
    // returns infinity.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString formatNumber(double value, int maxDecimals, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return QString();
    // Fixed notation rounds to maxDecimals first, then trailing zeros and a bare point are
    // trimmed: 2.50 gives "2.5" and 3.0 gives "3". The separator replaces the point only after
    // trimming.
    QString s = QString::number(value, 'f', maxDecimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        s.replace(QLatin1Char('.'), decimalSeparator);
    }
    // A small negative that rounds away, such as -0.00001 with 4 decimals, trims to "-0" and is
    // shown as "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QVariant bindable(const QVariant& value)
{
    // Both an invalid value and a typed NULL become an untyped NULL, so a NULL date is never
    // formatted.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dateValue(value.toDate());
    case QMetaType::QDateTime:
        return dateTimeValue(value.toDateTime());
    case QMetaType::Bool:
        // A bool is bound as a qlonglong 0 or 1, like the other integers.
        return qlonglong(boolValue(value.toBool()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    default:
        // Any other type, such as QTime or a list, throws rather than reaching the statement.
        throw AppError(ErrorClass::ConvertError,
                       QStringLiteral("A value of type %1 can not be stored").arg(QString::fromLatin1(value.typeName())));
    }
}

QVariant blankAsNull(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Only QString values are checked for blanks: "  " becomes NULL, while a QByteArray of blanks
    // is kept.
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return {};
    return value;
}

} // namespace StoredFormat
