#pragma once
// An Office Open XML workbook (through libxlsxwriter) with one sheet named "Sheet": the
// same header row and cells as the Excel 97 writer, with the table's date formats.
#include "data/export/SpreadsheetTable.h"

#include <QString>

class XlsxWriter {
public:
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;
    static constexpr int maxTextLength = 32767;

    // Writes the workbook to the file `path` (created or replaced), telling `progress` as
    // SpreadsheetCellWriter::writeTable does. The rows wait in temporary files of the system's
    // temporary folder until the workbook is put together. A file the system refuses to write
    // (a full disk, there or at `path`) throws FileWrite::refusal naming `target`, the file
    // the user chose; a table beyond the limits, or another failure of the library, throws
    // AppError(ErrorClass::InOutError). A workbook not completed (a failure, or `progress`
    // throwing) is dropped without being put together.
    static void write(const SpreadsheetTable& table, const QString& path, const QString& target,
                      const SpreadsheetProgress& progress = {});
};
