#pragma once
// An Office Open XML workbook (through libxlsxwriter) with one sheet named "Sheet": the
// same header row and cells as the Excel 97 writer, with the table's date formats.
#include <QString>

class SpreadsheetTable;

class XlsxWriter {
public:
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;
    static constexpr int maxTextLength = 32767;

    // Writes the workbook to the file `path` (created or replaced). A table beyond the
    // limits, or any failure of the library, throws AppError(ErrorClass::InOutError).
    static void write(const SpreadsheetTable& table, const QString& path);
};
