#include "data/export/XlsxWriter.h"

#include "data/AppError.h"
#include "data/FileWrite.h"
#include "data/export/SpreadsheetCellWriter.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <utility>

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

// What the system said about the last failed write of this thread, or the library's words.
QString systemReason(lxw_error result)
{
    return errno != 0 ? qt_error_string(errno) : QString::fromUtf8(lxw_strerror(result));
}

// The library's workbook, put together and written only by close(); one left unwritten (a
// failure, a Cancel) is dropped with its temporary files, without spending the time to zip
// rows that no one will read.
class Workbook {
public:
    Workbook(const QString& path, const QByteArray& temporaryFolder)
    {
        lxw_workbook_options options{};
        // Rows are written in order, so the library can stream them to its temporary files
        // instead of holding the whole sheet in memory.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(temporaryFolder.constData());
        const QByteArray fileName = QFile::encodeName(path);
        m_book = workbook_new_opt(fileName.constData(), &options);
    }
    ~Workbook()
    {
        if (!m_book)
            return;
        // The library closes a sheet's temporary file only when it puts the workbook together.
        lxw_worksheet* sheet = nullptr;
        STAILQ_FOREACH(sheet, m_book->worksheets, list_pointers)
        {
            if (sheet->optimize_tmpfile) {
                std::fclose(sheet->optimize_tmpfile);
                sheet->optimize_tmpfile = nullptr;
            }
        }
        lxw_workbook_free(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_book; }

    // The library writes the rows to its temporary file without looking whether the system
    // took them: a full disk there would give a workbook without them, closed as if all were
    // well. Throws the system's refusal.
    void checkRowsKept(lxw_worksheet* sheet, const QString& target) const
    {
        std::FILE* rows = sheet->optimize_tmpfile;
        errno = 0;
        if (rows && (std::fflush(rows) != 0 || std::ferror(rows)))
            throw FileWrite::refusal(target, systemReason(LXW_ERROR_CREATING_TMPFILE));
    }

    // Puts the workbook together and writes it; a write the system refuses throws its refusal.
    void close(const QString& target)
    {
        errno = 0;
        const lxw_error result = workbook_close(std::exchange(m_book, nullptr));
        if (result == LXW_ERROR_MEMORY_MALLOC_FAILED)
            throw AppError(ErrorClass::OutOfMemory, QString::fromUtf8(lxw_strerror(result)));
        if (result != LXW_NO_ERROR)
            throw FileWrite::refusal(target, systemReason(result));
    }

private:
    lxw_workbook* m_book = nullptr;
};

class Sheet : public SpreadsheetCellWriter {
public:
    Sheet(lxw_worksheet* sheet, lxw_format* date, lxw_format* dateTime)
        : SpreadsheetCellWriter({QStringLiteral(".xlsx"), XlsxWriter::maxRows,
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

void XlsxWriter::write(const SpreadsheetTable& table, const QString& path, const QString& target,
                       const SpreadsheetProgress& progress)
{
    Workbook workbook(path, QFile::encodeName(QDir::tempPath()));
    if (!workbook.get())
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

    Sheet(worksheet, date, dateTime).writeTable(table, progress);
    workbook.checkRowsKept(worksheet, target);
    workbook.close(target);
}
