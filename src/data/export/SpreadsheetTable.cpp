/*
 * Converts stored values into typed spreadsheet cells and Excel date serials, and represents a
 * table as a header, a row count and a reader called for each row. spreadsheetColumnKind maps a
 * declared type to a kind. spreadsheetCell tries to turn a value into that kind and otherwise
 * keeps the value's own type through cellOfOwnType. SpreadsheetTable::readRow calls the reader
 * into a cleared row and sizes the row to the header, so writers can index every column.
 */
#include "data/export/SpreadsheetTable.h"

#include <QTime>

#include <cmath>
#include <limits>

QString spreadsheetDateFormat(SpreadsheetDateStyle style)
{
    // The dots are escaped so that no reader takes one for a decimal point.
    return style == SpreadsheetDateStyle::DayMonthYear ? QStringLiteral("dd\\.mm\\.yyyy\\.")
                                                       : QStringLiteral("yyyy\\.mm\\.dd\\.");
}

QString spreadsheetDateTimeFormat(SpreadsheetDateStyle style)
{
    // Appends hours and minutes, giving for example "yyyy\.mm\.dd\. h:mm".
    return spreadsheetDateFormat(style) + QStringLiteral(" h:mm");
}

QString spreadsheetBoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<double> spreadsheetSerial(const QDate& date)
{
    static const QDate first(1900, 1, 1);
    static const QDate afterLeapDay(1900, 3, 1);
    static const QDate last(9999, 12, 31);
    // Only dates from 1900-01-01 to 9999-12-31 get a serial; an invalid date or any other date
    // gets none.
    if (!date.isValid() || date < first || date > last)
        return std::nullopt;
    // Serial 60 is Excel's 29 February 1900; the days before it count from 1899-12-31.
    const QDate epoch = date < afterLeapDay ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // 1900-02-28 is 59 days after 1899-12-31, and 1900-03-01 is 61 days after 1899-12-30, so
    // serial 60 is never produced.
    return static_cast<double>(epoch.daysTo(date));
}

std::optional<double> spreadsheetSerial(const QDateTime& dateTime)
{
    const std::optional<double> day = spreadsheetSerial(dateTime.date());
    if (!day)
        return std::nullopt;
    // The time adds a fraction of a day, so 12:00 adds 0.5. The date and time are taken as stored,
    // with no zone conversion.
    return *day + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

SpreadsheetColumnKind spreadsheetColumnKind(const QString& declaredType)
{
    // The type is trimmed and uppercased, so " varchar(20)" is tested as "VARCHAR(20)".
    const QString t = declaredType.trimmed().toUpper();
    if (t.isEmpty())
        return SpreadsheetColumnKind::Any;
    // The order of the tests matters: DATETIME and TIMESTAMP are checked before DATE, and INT
    // before the text and floating tests, so "BIGINT" is Integer and "DOUBLE PRECISION" is Double.
    // The date, BOOL and BLOB tests need the type to start with the word; the others match it
    // anywhere.
    if (t.startsWith(QLatin1String("DATETIME")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return SpreadsheetColumnKind::DateTime;
    if (t.startsWith(QLatin1String("DATE")))
        return SpreadsheetColumnKind::Date;
    if (t.startsWith(QLatin1String("BOOL")))
        return SpreadsheetColumnKind::Boolean;
    if (t.contains(QLatin1String("INT")))
        return SpreadsheetColumnKind::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT"))
        || t.contains(QLatin1String("CLOB")))
        return SpreadsheetColumnKind::Text;
    if (t.startsWith(QLatin1String("BLOB")))
        return SpreadsheetColumnKind::Blob;
    if (t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("REAL"))
        || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("NUMERIC"))
        || t.contains(QLatin1String("DECIMAL")))
        return SpreadsheetColumnKind::Double;
    // Unrecognised types, "JSON" for example, are Any, so their values keep their own type.
    return SpreadsheetColumnKind::Any;
}

namespace {

// "yyyy-MM-dd", optionally followed by " HH:mm", " HH:mm:ss" or " HH:mm:ss.zzz" (also with
// "T" between date and time). Read part by part, never through the local clock.
bool parseStoredDateTime(const QString& text, QDate& date, QTime& time)
{
    // A text that does not start with a full yyyy-MM-dd date fails here.
    date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return false;
    time = QTime(0, 0);
    if (text.size() == 10)
        return true;
    const QChar sep = text.at(10);
    if (sep != QLatin1Char(' ') && sep != QLatin1Char('T'))
        return false;
    const QString rest = text.mid(11);
    // The longest format is tried first. "2024-03-05T14:30" fails the first two and parses as
    // 14:30. A zone suffix such as "Z" makes every format fail.
    for (const char* format : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
        time = QTime::fromString(rest, QLatin1String(format));
        if (time.isValid())
            return true;
    }
    return false;
}

SpreadsheetCell cellOfOwnType(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // Values above the qint64 range become doubles instead of wrapping negative.
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return static_cast<double>(u);
        return static_cast<qint64>(u);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // The stored date and time fields are kept and labelled UTC, so the serial uses the
        // wall-clock values.
        return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    case QMetaType::QByteArray:
        // Byte arrays give an empty cell.
        return std::monostate();
    default:
        // Strings and every other type are kept as their text.
        return value.toString();
    }
}

bool isNumberCell(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

SpreadsheetCell spreadsheetCell(const QVariant& value, SpreadsheetColumnKind kind)
{
    // A null value, or any value in a Blob column, gives an empty cell.
    if (value.isNull() || kind == SpreadsheetColumnKind::Blob)
        return std::monostate();
    const bool isText = value.typeId() == QMetaType::QString;
    switch (kind) {
    case SpreadsheetColumnKind::Date:
    case SpreadsheetColumnKind::DateTime: {
        QDate date;
        QTime time;
        // Only text is parsed. In a date column, "2024-03-05 10:00" gives the date 2024-03-05; in
        // a date-time column it gives that date at 10:00 UTC.
        if (isText && parseStoredDateTime(value.toString(), date, time)) {
            if (kind == SpreadsheetColumnKind::Date)
                return date;
            return QDateTime(date, time, Qt::UTC);
        }
        if (kind == SpreadsheetColumnKind::Date && value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (kind == SpreadsheetColumnKind::DateTime && value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
        break;
    }
    case SpreadsheetColumnKind::Boolean:
        if (isNumberCell(value) || value.typeId() == QMetaType::Bool)
            return value.toDouble() != 0.0;
        if (isText) {
            const QString t = value.toString().trimmed();
            if (t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return false;
            if (t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return true;
        }
        break;
    case SpreadsheetColumnKind::Integer:
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            // Only whole, finite doubles below 9e15 in size become integers, so 42.0 gives 42.
            if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.0e15)
                return static_cast<qint64>(d);
        }
        if (isText) {
            bool ok = false;
            const qint64 i = value.toString().trimmed().toLongLong(&ok);
            if (ok)
                return i;
        }
        break;
    case SpreadsheetColumnKind::Double:
        if (isNumberCell(value))
            return value.toDouble();
        if (isText) {
            bool ok = false;
            const double d = value.toString().trimmed().toDouble(&ok);
            // Text that parses to infinity or NaN is not taken as a number.
            if (ok && std::isfinite(d))
                return d;
        }
        break;
    case SpreadsheetColumnKind::Text:
        // Non-text values in a text column keep their own type, so an int stays a number.
        if (isText)
            return value.toString();
        break;
    case SpreadsheetColumnKind::Any:
    case SpreadsheetColumnKind::Blob:
        break;
    }
    // Each case that cannot convert ends up here. For example, "yes" in a Boolean column stays the
    // text "yes", and 42.5 in an Integer column stays a double.
    return cellOfOwnType(value);
}

SpreadsheetTable::SpreadsheetTable(QStringList header, qsizetype rowCount, RowReader reader,
                                   SpreadsheetDateStyle dateStyle)
    : m_header(std::move(header)), m_rowCount(rowCount), m_reader(std::move(reader)),
      m_dateStyle(dateStyle)
{
}

SpreadsheetTable SpreadsheetTable::fromRows(QStringList header, QList<SpreadsheetRow> rows,
                                            SpreadsheetDateStyle dateStyle)
{
    const qsizetype count = rows.size();
    return SpreadsheetTable(
        std::move(header), count,
        [rows = std::move(rows)](qsizetype row, SpreadsheetRow& cells) { cells = rows.at(row); },
        dateStyle);
}

void SpreadsheetTable::readRow(qsizetype row, SpreadsheetRow& cells) const
{
    cells.clear();
    m_reader(row, cells);
    // Short rows are padded with default-constructed cells and long ones are cut, so callers may
    // index every header column.
    cells.resize(m_header.size());
}
