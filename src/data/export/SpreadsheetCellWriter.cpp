/*
 * Turns a SpreadsheetTable into calls on a format's writeText and writeNumber. writeTable checks
 * the limits first, so a refusal comes before any cell is written. It then puts the header in row
 * 0 and each data row one below its index. cell chooses text or number for each variant
 * alternative, and text and number apply the rules every format shares before making the virtual
 * call.
 */
#include "data/export/SpreadsheetCellWriter.h"

#include "data/AppError.h"
#include "strings/Catalogue.h"

#include <cmath>

namespace {

// Rows written between two reports of the progress.
constexpr qsizetype rowsBetweenReports = 1024;

// A list that does not fit the file type the user chose is his to narrow or to write to the
// other type: told plainly, nothing written.
WriteRefusal doesNotFit(const QString& message)
{
    return refusedError(message);
}

} // namespace

void SpreadsheetCellWriter::checkLimits(const SpreadsheetTable& table) const
{
    // maxRows counts the header row. With a limit of 100, 99 data rows fit, and the message offers
    // maxRows - 1 as the most that can be written.
    if (table.rowCount() + 1 > m_limits.maxRows)
        throw doesNotFit(tr_("export_fit_rows")
                             .arg(table.rowCount())
                             .arg(m_limits.formatName)
                             .arg(m_limits.maxRows - 1));
    if (table.columnCount() > m_limits.maxColumns)
        throw doesNotFit(tr_("export_fit_columns")
                             .arg(table.columnCount())
                             .arg(m_limits.formatName)
                             .arg(m_limits.maxColumns));
}

void SpreadsheetCellWriter::writeTable(const SpreadsheetTable& table, const SpreadsheetProgress& progress)
{
    checkLimits(table);
    const int columns = int(table.columnCount());
    for (int c = 0; c < columns; ++c)
        text(0, c, table.header().at(c));
    // A single row buffer is reused for every row; readRow clears it before each fill.
    SpreadsheetRow row;
    for (qsizetype r = 0; r < table.rowCount(); ++r) {
        // Progress is reported at rows 0, 1024, 2048 and so on, then once more with the full count
        // at the end. An exception thrown from progress ends the write there.
        if (progress && r % rowsBetweenReports == 0)
            progress(r, table.rowCount());
        table.readRow(r, row);
        for (int c = 0; c < columns; ++c)
            cell(r + 1, c, row.at(c));
    }
    if (progress)
        progress(table.rowCount(), table.rowCount());
}

void SpreadsheetCellWriter::text(qint64 row, int column, const QString& text)
{
    // An empty text writes no cell at all.
    if (text.isEmpty())
        return;
    // Row and column are shown 1-based, and row already counts the header, so data row 0 is
    // reported as row 2.
    if (text.size() > m_limits.maxTextLength)
        throw doesNotFit(tr_("export_fit_text")
                             .arg(row + 1)
                             .arg(column + 1)
                             .arg(text.size())
                             .arg(m_limits.formatName)
                             .arg(m_limits.maxTextLength));
    writeText(row, column, text);
}

void SpreadsheetCellWriter::number(qint64 row, int column, double value, NumberFormat format)
{
    // Infinities and NaN are written as text from QString::number, not through writeNumber.
    if (std::isfinite(value))
        writeNumber(row, column, value, format);
    else
        text(row, column, QString::number(value));
}

void SpreadsheetCellWriter::cell(qint64 row, int column, const SpreadsheetCell& cell)
{
    // A std::monostate cell matches no branch and leaves the cell unwritten.
    if (const auto* i = std::get_if<qint64>(&cell)) {
        // Integers are handed over as doubles in the General format.
        number(row, column, static_cast<double>(*i), NumberFormat::General);
    } else if (const auto* d = std::get_if<double>(&cell)) {
        number(row, column, *d, NumberFormat::General);
    } else if (const auto* s = std::get_if<QString>(&cell)) {
        text(row, column, *s);
    } else if (const auto* b = std::get_if<bool>(&cell)) {
        text(row, column, spreadsheetBoolText(*b));
    } else if (const auto* date = std::get_if<QDate>(&cell)) {
        // A date the workbook cannot hold as a date keeps its stored text.
        if (const auto serial = spreadsheetSerial(*date))
            number(row, column, *serial, NumberFormat::Date);
        else if (date->isValid())
            text(row, column, date->toString(QStringLiteral("yyyy-MM-dd")));
    } else if (const auto* dt = std::get_if<QDateTime>(&cell)) {
        // This follows the date rule: a value outside the serial range keeps its text, and an
        // invalid value writes nothing.
        if (const auto serial = spreadsheetSerial(*dt))
            number(row, column, *serial, NumberFormat::DateTime);
        else if (dt->isValid())
            text(row, column, dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    }
}
