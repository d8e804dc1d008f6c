#pragma once
// What both workbook formats share: the limits check, the header row, the walk over the
// rows and how each kind of cell is written (Booleans as "True"/"False", dates as serial
// numbers in a date format, an empty text as no cell at all). A format only says how a
// text and a number go into its file.
#include "data/export/SpreadsheetTable.h"

#include <QString>

class SpreadsheetCellWriter {
public:
    enum class NumberFormat { General, Date, DateTime };

    struct Limits {
        QString formatName; // for the messages: the file type, ".xls"
        qint64 maxRows;     // header row included
        qint64 maxColumns;
        qsizetype maxTextLength;
    };

    explicit SpreadsheetCellWriter(Limits limits) : m_limits(std::move(limits)) {}
    virtual ~SpreadsheetCellWriter() = default;

    // Throws a refusal (WriteRefusal) that says so when the table does not fit the format;
    // nothing has been written then.
    void checkLimits(const SpreadsheetTable& table) const;
    // Writes the header row and every data row, telling `progress` (when given) every so many
    // rows; throws a refusal (WriteRefusal) on a text longer than a cell holds.
    void writeTable(const SpreadsheetTable& table, const SpreadsheetProgress& progress = {});

protected:
    virtual void writeText(qint64 row, int column, const QString& text) = 0;
    virtual void writeNumber(qint64 row, int column, double value, NumberFormat format) = 0;

private:
    void text(qint64 row, int column, const QString& text);
    void number(qint64 row, int column, double value, NumberFormat format);
    void cell(qint64 row, int column, const SpreadsheetCell& cell);

    Limits m_limits;
};
