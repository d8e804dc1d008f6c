#pragma once
// The spreadsheet file an export writes: its name and its format, written so that a
// failure never leaves a half-written file behind.
#include "data/export/SpreadsheetTable.h"

#include <QString>

class SpreadsheetFile {
public:
    // The name written to: kept when it ends with ".xls" or ".xlsx" (exactly these letters),
    // otherwise the extension of the chosen file type is appended (".xls" by default:
    // "report" and "report.XLSX" become "report.xls" and "report.XLSX.xls").
    static QString exportName(const QString& chosen, const QString& extension = QStringLiteral(".xls"));

    // A name ending with ".xlsx" gets an Office Open XML workbook, any other name an
    // Excel 97 workbook.
    static bool isXlsx(const QString& fileName);

    // Writes the table to a temporary file beside `fileName` and renames it over the target
    // once it is complete and closed, telling `progress` how many rows are written (and once
    // more just before the rename). A file the system refuses (a folder it may not write to,
    // a full disk) throws FileWrite::refusal, any other failure AppError; either, or anything
    // `progress` throws, leaves neither a temporary file nor a changed target.
    static void write(const SpreadsheetTable& table, const QString& fileName,
                      const SpreadsheetProgress& progress = {});
};
