/*
 * Checks how exported values get their types. A column's declared type maps to a column kind, with
 * the case ignored. A stored value of that kind becomes a typed cell, or stays as its text, or is
 * empty. Dates become day serials. A table built from rows gives each row exactly as many cells as
 * it has columns.
 */
#include "data/export/SpreadsheetTable.h"

#include <gtest/gtest.h>

namespace {

struct KindCase {
    const char* declared;
    SpreadsheetColumnKind kind;
};

TEST(SpreadsheetColumnKind, FromDeclaredTypes)
{
    const KindCase cases[] = {
        {"INTEGER", SpreadsheetColumnKind::Integer},   {"integer", SpreadsheetColumnKind::Integer},
        {"VARCHAR", SpreadsheetColumnKind::Text},      {"TEXT", SpreadsheetColumnKind::Text},
        {"DOUBLE", SpreadsheetColumnKind::Double},     {"DATE", SpreadsheetColumnKind::Date},
        {"DATETIME", SpreadsheetColumnKind::DateTime}, {"BOOLEAN", SpreadsheetColumnKind::Boolean},
        {"BLOB", SpreadsheetColumnKind::Blob},         {"", SpreadsheetColumnKind::Any},
    };
    // Each failure message carries the declared type, so the failing case is named.
    for (const KindCase& c : cases)
        EXPECT_EQ(spreadsheetColumnKind(QString::fromLatin1(c.declared)), c.kind) << c.declared;
}

struct CellCase {
    QVariant stored;
    SpreadsheetColumnKind kind;
    SpreadsheetCell expected;
};

TEST(SpreadsheetCell, StoredValuesBecomeTypedCells)
{
    using K = SpreadsheetColumnKind;
    const QDate may17(2023, 5, 17);
    // Only the stored yyyy-mm-dd form becomes a date. Other forms and impossible dates such as 30
    // February stay as text. A Date column drops the time, and a DateTime column reads the time as
    // UTC. A whole double becomes an integer (3.0 gives 3), while 3.5 stays a double. Blobs are
    // always left empty.
    const CellCase cases[] = {
        {QStringLiteral("2023-05-17"), K::Date, may17},
        {QStringLiteral("2023-05-17 14:35:10.123"), K::Date, may17},
        {QStringLiteral("2023-05-17 14:35:10.123"), K::DateTime,
         QDateTime(may17, QTime(14, 35, 10, 123), Qt::UTC)},
        {QStringLiteral("2023-05-17 14:35"), K::DateTime,
         QDateTime(may17, QTime(14, 35), Qt::UTC)},
        {QStringLiteral("2023-05-17"), K::DateTime, QDateTime(may17, QTime(0, 0), Qt::UTC)},
        // A local clock change never moves a stored time.
        {QStringLiteral("2023-03-26 02:30:00.000"), K::DateTime,
         QDateTime(QDate(2023, 3, 26), QTime(2, 30), Qt::UTC)},
        // Not in the stored form: kept as the text it is.
        {QStringLiteral("17.05.2023"), K::Date, QStringLiteral("17.05.2023")},
        {QStringLiteral("2023-02-30"), K::Date, QStringLiteral("2023-02-30")},
        {QStringLiteral(""), K::Date, QStringLiteral("")},
        {1, K::Boolean, true},
        {0, K::Boolean, false},
        {QStringLiteral("1"), K::Boolean, true},
        {QStringLiteral("maybe"), K::Boolean, QStringLiteral("maybe")},
        {qint64(42), K::Integer, qint64(42)},
        {QStringLiteral("42"), K::Integer, qint64(42)},
        {3.0, K::Integer, qint64(3)},
        {3.5, K::Integer, 3.5},
        {QStringLiteral("12.5"), K::Double, 12.5},
        {7, K::Double, 7.0},
        {QStringLiteral("12,5"), K::Double, QStringLiteral("12,5")},
        {QStringLiteral("Árvíztűrő"), K::Text, QStringLiteral("Árvíztűrő")},
        {QVariant(), K::Integer, std::monostate()},
        {QVariant(QMetaType(QMetaType::QString)), K::Date, std::monostate()},
        {QByteArray("\x89PNG"), K::Blob, std::monostate()},
        {QByteArray("\x89PNG"), K::Any, std::monostate()},
        {2.5, K::Any, 2.5},
        {QStringLiteral("x"), K::Any, QStringLiteral("x")},
    };
    // Each failure message carries the stored value and the kind's number.
    for (const CellCase& c : cases)
        EXPECT_EQ(spreadsheetCell(c.stored, c.kind), c.expected)
            << c.stored.toString().toStdString() << " as kind " << int(c.kind);
}

TEST(SpreadsheetSerial, CountsDaysAsSpreadsheetsDo)
{
    EXPECT_EQ(spreadsheetSerial(QDate(1900, 1, 1)), std::optional<double>(1));
    EXPECT_EQ(spreadsheetSerial(QDate(1900, 2, 28)), std::optional<double>(59));
    // Serial 60 is skipped: it is the 29 February 1900 that spreadsheets count.
    EXPECT_EQ(spreadsheetSerial(QDate(1900, 3, 1)), std::optional<double>(61));
    EXPECT_EQ(spreadsheetSerial(QDate(2023, 5, 17)), std::optional<double>(45063));
    // Half past six in the evening is 18/24 = 0.75 of a day, added to the day's serial 45063.
    EXPECT_EQ(spreadsheetSerial(QDateTime(QDate(2023, 5, 17), QTime(18, 0), Qt::UTC)),
              std::optional<double>(45063.75));
    // Dates before the first day, and invalid dates, have no serial.
    EXPECT_FALSE(spreadsheetSerial(QDate(1899, 12, 31)).has_value());
    EXPECT_FALSE(spreadsheetSerial(QDate()).has_value());
}

TEST(SpreadsheetTable, RowsAlwaysHaveOneCellPerColumn)
{
    const SpreadsheetTable table = SpreadsheetTable::fromRows(
        {"A", "B", "C"}, {{qint64(1)}, {qint64(1), 2.0, QStringLiteral("x"), true}},
        SpreadsheetDateStyle::DayMonthYear);
    // One row object serves both reads, so each read replaces the cells of the previous one.
    SpreadsheetRow row;
    table.readRow(0, row);
    // A single value is padded with empty cells up to three columns.
    EXPECT_EQ(row, (SpreadsheetRow{qint64(1), std::monostate(), std::monostate()}));
    table.readRow(1, row);
    // Four values are cut to the first three.
    EXPECT_EQ(row, (SpreadsheetRow{qint64(1), 2.0, QStringLiteral("x")}));
}

} // namespace
