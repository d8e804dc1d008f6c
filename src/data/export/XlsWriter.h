#pragma once
// An Excel 97 (BIFF8) workbook with one sheet named "Sheet": a header row of column names
// and the table's rows. Texts go into the shared string table (UTF-16 where a character
// needs it), numbers into NUMBER/RK records, dates and date-times as serial numbers with
// the table's date formats, Booleans as the texts "True"/"False".
#include "data/export/SpreadsheetTable.h"

class QIODevice;

class XlsWriter {
public:
    // The format's limits: 65,536 rows (header included), 256 columns, 32,767 characters
    // in a cell.
    static constexpr int maxRows = 65536;
    static constexpr int maxColumns = 256;
    static constexpr int maxTextLength = 32767;

    // Writes the workbook to `out`, telling `progress` as SpreadsheetCellWriter::writeTable
    // does (the rows are put together in memory, then written at once). A table beyond the
    // limits throws AppError(ErrorClass::InOutError) before anything is written; a failed write
    // throws the same.
    static void write(const SpreadsheetTable& table, QIODevice& out, const SpreadsheetProgress& progress = {});
};
