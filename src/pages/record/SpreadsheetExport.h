#pragma once
// The Export button of the record pages (and the export entries of the SQL and report result
// grids): choose a file, write the rows as a workbook, say so when it is done.
#include "data/export/SpreadsheetExporter.h"

#include <QString>

class Dataset;
class JobRunner;
class QAction;
class QWidget;

// Asks for the file in the save dialog (starting in the folder of the last export of this run,
// else in `startDir`; empty: the dialogs' own folder, DialogFolder), applies the naming rule (the chosen file
// type's extension, ".xls" or ".xlsx", appended unless the name ends with one of them),
// asks msg_126 before replacing an existing file, writes the workbook and shows msg_124
// only once the file has been written and closed. Cancel in the dialog or "No" to the
// question ends it with nothing written.
//
// The rows the dataset shows are taken as they are when the file is named; the workbook is
// written from them as a job of `jobs`, waited for behind its progress window ("Exporting...",
// the rows written so far), whose Cancel stops it: no file is left then, and a file of that
// name stays as it was. A failure is thrown again here (a file the system refuses as
// FileWrite::refusal, which the page's guarded handler tells), and no success message is shown.
// Returns true when a file was written.
bool ExportToSpreadsheet(JobRunner& jobs, const SpreadsheetExporter& exporter, const Dataset& dataset,
                         QWidget* parent, const QString& startDir = QString());
// The same for rows given as a source, which the job reads on its thread: it must read nothing
// that the window's thread changes (spreadsheetSource of DatasetRows, or values of its own).
bool ExportToSpreadsheet(JobRunner& jobs, const SpreadsheetExporter& exporter, const SpreadsheetSource& source,
                         QWidget* parent, const QString& startDir = QString());

// The "Export to Excel" entry of a result grid's context menu (the SQL and report pages):
// ExportToSpreadsheet of the dataset through the first exporter while it is open, as a job of
// `jobs`, in the error guard under "<objectName>Click".
QAction* addExportEntry(QWidget* grid, const QString& objectName, const Dataset& dataset, JobRunner& jobs);
