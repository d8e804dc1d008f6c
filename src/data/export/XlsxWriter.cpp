#include "data/export/XlsxWriter.h"

#include "data/AppError.h"
#include "data/export/SpreadsheetCellWriter.h"

#include <QFile>

#include <xlsxwriter.h>

#include <memory>

namespace {

AppError workbookError(const QString& message)
{
    return AppError(ErrorClass::InOutError, message);
}

void check(lxw_error result, const QString& what)
{
    if (result != LXW_NO_ERROR)
        throw workbookError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(result))));
}

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

class Sheet : public SpreadsheetCellWriter {
public:
    Sheet(lxw_worksheet* sheet, lxw_format* date, lxw_format* dateTime)
        : SpreadsheetCellWriter({QStringLiteral("a sheet"), XlsxWriter::maxRows,
                                 XlsxWriter::maxColumns, XlsxWriter::maxTextLength}),
          m_sheet(sheet), m_date(date), m_dateTime(dateTime)
    {
    }

protected:
    void writeText(qint64 row, int column, const QString& value) override
    {
        const QByteArray utf8 = value.toUtf8();
        check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                     utf8.constData(), nullptr),
              QStringLiteral("Writing row %1").arg(row + 1));
    }

    void writeNumber(qint64 row, int column, double value, NumberFormat format) override
    {
        lxw_format* f = format == NumberFormat::Date       ? m_date
                        : format == NumberFormat::DateTime ? m_dateTime
                                                           : nullptr;
        check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, f),
              QStringLiteral("Writing row %1").arg(row + 1));
    }

private:
    lxw_worksheet* m_sheet;
    lxw_format* m_date;
    lxw_format* m_dateTime;
};

} // namespace

void XlsxWriter::write(const SpreadsheetTable& table, const QString& path)
{
    // Rows are written in order, so the library can stream them to its temporary files
    // instead of holding the whole sheet in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray fileName = QFile::encodeName(path);
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
        workbook_new_opt(fileName.constData(), &options));
    if (!workbook)
        throw workbookError(QStringLiteral("Cannot start the workbook %1").arg(path));
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook.get(), "Sheet");
    lxw_format* date = workbook_add_format(workbook.get());
    lxw_format* dateTime = workbook_add_format(workbook.get());
    if (!worksheet || !date || !dateTime)
        throw workbookError(QStringLiteral("Cannot start the workbook %1").arg(path));
    const QByteArray dateCode = spreadsheetDateFormat(table.dateStyle()).toUtf8();
    const QByteArray dateTimeCode = spreadsheetDateTimeFormat(table.dateStyle()).toUtf8();
    format_set_num_format(date, dateCode.constData());
    format_set_num_format(dateTime, dateTimeCode.constData());

    Sheet(worksheet, date, dateTime).writeTable(table);
    check(workbook_close(workbook.release()), QStringLiteral("Writing %1").arg(path));
}
