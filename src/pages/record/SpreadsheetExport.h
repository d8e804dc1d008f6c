#pragma once
// The Export button of the record pages (and the export entries of the SQL and report
// result grids): choose a file, write the dataset as a workbook, say so when it is done.
#include "data/export/SpreadsheetExporter.h"

#include <QString>

class Dataset;
class QAction;
class QWidget;

// Asks for the file in the save dialog (starting in the folder of the last export of this run,
// else in `startDir`; empty: the dialogs' own folder, DialogFolder), applies the naming rule (the chosen file
// type's extension, ".xls" or ".xlsx", appended unless the name ends with one of them),
// asks msg_126 before replacing an existing file, writes the workbook and shows msg_124
// only once the file has been written and closed. Cancel in the dialog or "No" to the
// question ends it with nothing written. A failure throws (a file the system refuses as
// FileWrite::refusal, which the page's guarded handler tells), and no success message is shown.
// Returns true when a file was written.
bool ExportToSpreadsheet(const SpreadsheetExporter& exporter, const SpreadsheetSource& source,
                         const QString& startDir = QString());

// The "Export to Excel" entry of a result grid's context menu (the SQL and report pages):
// ExportToSpreadsheet of the dataset through the first exporter while it is open, in the error
// guard under "<objectName>Click".
QAction* addExportEntry(QWidget* grid, const QString& objectName, const Dataset& dataset);
