#pragma once
// What a spreadsheet export writes: a header row of column names and rows of typed cells.
// The rows are read on demand from the caller's data, so a large dataset is not copied
// into a second in-memory table before it is written.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <variant>

// One cell: empty, integer, floating-point number, text, Boolean, date or date-time.
// Date-times carry no time zone (they are built with Qt::UTC so that no local clock change
// can move or invalidate them).
using SpreadsheetCell =
    std::variant<std::monostate, qint64, double, QString, bool, QDate, QDateTime>;
using SpreadsheetRow = QList<SpreadsheetCell>;

// The order of day, month and year in the date cells of a workbook.
enum class SpreadsheetDateStyle {
    DayMonthYear, // "dd.MM.yyyy." and "dd.MM.yyyy. h:nn"
    YearMonthDay, // "yyyy.MM.dd." and "yyyy.MM.dd. h:nn"
};

// Number format codes of the workbook for date and date-time cells.
QString spreadsheetDateFormat(SpreadsheetDateStyle style);
QString spreadsheetDateTimeFormat(SpreadsheetDateStyle style);

// Text of Boolean cells.
QString spreadsheetBoolText(bool value);

// A date or date-time as a spreadsheet serial number (days since 1899-12-30, with Excel's
// count of a 29 February 1900, the time of day as the fraction). nullopt before 1900-01-01,
// which a workbook cannot hold as a date.
std::optional<double> spreadsheetSerial(const QDate& date);
std::optional<double> spreadsheetSerial(const QDateTime& dateTime);

// How the stored values of a column become cells, from the column's declared type.
enum class SpreadsheetColumnKind { Any, Integer, Double, Text, Boolean, Date, DateTime, Blob };
SpreadsheetColumnKind spreadsheetColumnKind(const QString& declaredType);

// A stored value as a cell: dates stored as "yyyy-MM-dd" and date-times as
// "yyyy-MM-dd HH:mm:ss.zzz" become date cells, Booleans stored as 0/1 Boolean cells. A value
// that does not fit its column's type keeps its own type (so nothing is lost); NULL and
// blobs are empty cells.
SpreadsheetCell spreadsheetCell(const QVariant& value, SpreadsheetColumnKind kind);

// Told how many of a table's rows have been written, every so many rows while they are, and
// once more when the file is complete but not yet in its place. It may throw to stop the
// writing (a job's Cancel): nothing is left of the file then, and a file of its name stays as
// it was.
using SpreadsheetProgress = std::function<void(qsizetype rowsWritten, qsizetype rowCount)>;

class SpreadsheetTable {
public:
    // Fills `cells` with the cells of data row `row` (0-based), one per header column.
    using RowReader = std::function<void(qsizetype row, SpreadsheetRow& cells)>;

    SpreadsheetTable(QStringList header, qsizetype rowCount, RowReader reader,
                     SpreadsheetDateStyle dateStyle);
    // A table whose rows are already cells.
    static SpreadsheetTable fromRows(QStringList header, QList<SpreadsheetRow> rows,
                                     SpreadsheetDateStyle dateStyle);

    const QStringList& header() const { return m_header; }
    qsizetype columnCount() const { return m_header.size(); }
    qsizetype rowCount() const { return m_rowCount; }
    SpreadsheetDateStyle dateStyle() const { return m_dateStyle; }

    // The cells of one data row, exactly columnCount() of them (missing ones empty).
    void readRow(qsizetype row, SpreadsheetRow& cells) const;

private:
    QStringList m_header;
    qsizetype m_rowCount;
    RowReader m_reader;
    SpreadsheetDateStyle m_dateStyle;
};
