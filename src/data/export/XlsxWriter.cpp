#include "data/export/XlsxWriter.h"

#include "data/AppError.h"
#include "data/export/SpreadsheetTable.h"

#include <QFile>

#include <xlsxwriter.h>

#include <cmath>
#include <memory>

namespace {

AppError inOutError(const QString& message)
{
    return AppError(QStringLiteral("EInOutError"), message);
}

void check(lxw_error result, const QString& what)
{
    if (result != LXW_NO_ERROR)
        throw inOutError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(result))));
}

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

class Sheet {
public:
    Sheet(lxw_worksheet* sheet, lxw_format* date, lxw_format* dateTime)
        : m_sheet(sheet), m_date(date), m_dateTime(dateTime)
    {
    }

    void text(lxw_row_t row, lxw_col_t col, const QString& value)
    {
        if (value.size() > XlsxWriter::maxTextLength)
            throw inOutError(QStringLiteral("Row %1, column %2: a text of %3 characters does "
                                            "not fit a cell (at most %4)")
                                 .arg(row + 1)
                                 .arg(col + 1)
                                 .arg(value.size())
                                 .arg(XlsxWriter::maxTextLength));
        const QByteArray utf8 = value.toUtf8();
        check(worksheet_write_string(m_sheet, row, col, utf8.constData(), nullptr),
              QStringLiteral("Writing row %1").arg(row + 1));
    }

    void number(lxw_row_t row, lxw_col_t col, double value, lxw_format* format = nullptr)
    {
        if (!std::isfinite(value)) {
            text(row, col, QString::number(value));
            return;
        }
        check(worksheet_write_number(m_sheet, row, col, value, format),
              QStringLiteral("Writing row %1").arg(row + 1));
    }

    void cell(lxw_row_t row, lxw_col_t col, const SpreadsheetCell& cell)
    {
        if (const auto* i = std::get_if<qint64>(&cell)) {
            number(row, col, static_cast<double>(*i));
        } else if (const auto* d = std::get_if<double>(&cell)) {
            number(row, col, *d);
        } else if (const auto* s = std::get_if<QString>(&cell)) {
            if (!s->isEmpty()) // the library writes no cell for an empty text
                text(row, col, *s);
        } else if (const auto* b = std::get_if<bool>(&cell)) {
            text(row, col, spreadsheetBoolText(*b));
        } else if (const auto* date = std::get_if<QDate>(&cell)) {
            if (const auto serial = spreadsheetSerial(*date))
                number(row, col, *serial, m_date);
            else if (date->isValid())
                text(row, col, date->toString(QStringLiteral("yyyy-MM-dd")));
        } else if (const auto* dt = std::get_if<QDateTime>(&cell)) {
            if (const auto serial = spreadsheetSerial(*dt))
                number(row, col, *serial, m_dateTime);
            else if (dt->isValid())
                text(row, col, dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        }
    }

private:
    lxw_worksheet* m_sheet;
    lxw_format* m_date;
    lxw_format* m_dateTime;
};

} // namespace

void XlsxWriter::write(const SpreadsheetTable& table, const QString& path)
{
    if (table.rowCount() + 1 > maxRows)
        throw inOutError(QStringLiteral("%1 rows do not fit a sheet (at most %2)")
                             .arg(table.rowCount())
                             .arg(maxRows - 1));
    if (table.columnCount() > maxColumns)
        throw inOutError(QStringLiteral("%1 columns do not fit a sheet (at most %2)")
                             .arg(table.columnCount())
                             .arg(maxColumns));

    // Rows are written in order, so the library can stream them to its temporary files
    // instead of holding the whole sheet in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray fileName = QFile::encodeName(path);
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
        workbook_new_opt(fileName.constData(), &options));
    if (!workbook)
        throw inOutError(QStringLiteral("Cannot start the workbook %1").arg(path));
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook.get(), "Sheet");
    lxw_format* date = workbook_add_format(workbook.get());
    lxw_format* dateTime = workbook_add_format(workbook.get());
    if (!worksheet || !date || !dateTime)
        throw inOutError(QStringLiteral("Cannot start the workbook %1").arg(path));
    const QByteArray dateCode = spreadsheetDateFormat(table.dateStyle()).toUtf8();
    const QByteArray dateTimeCode = spreadsheetDateTimeFormat(table.dateStyle()).toUtf8();
    format_set_num_format(date, dateCode.constData());
    format_set_num_format(dateTime, dateTimeCode.constData());

    Sheet sheet(worksheet, date, dateTime);
    const auto columns = static_cast<lxw_col_t>(table.columnCount());
    for (lxw_col_t c = 0; c < columns; ++c)
        sheet.text(0, c, table.header().at(c));
    SpreadsheetRow row;
    for (qsizetype r = 0; r < table.rowCount(); ++r) {
        table.readRow(r, row);
        for (lxw_col_t c = 0; c < columns; ++c)
            sheet.cell(static_cast<lxw_row_t>(r + 1), c, row.at(c));
    }

    check(workbook_close(workbook.release()), QStringLiteral("Writing %1").arg(path));
}
