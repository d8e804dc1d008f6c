#pragma once
// Print of a record page's current row (RecordPageDecl::print): the report template is read
// from the folder of the program's shipped files, whatever the working directory, the declared
// objects are cleared, the row's texts put in, and the filled form shown in the print preview,
// from which the user prints it or writes a PDF. A missing template and any failure are told
// in a dialog of the catalogue's texts and are not written to the error log; printing changes
// nothing in the database.
#include "pages/record/RecordPageDecl.h"
#include "pages/record/ReportTemplate.h"

#include <functional>

class QWidget;

namespace RecordPrint {

// Shows a filled form. The program's is Qt's print preview; tests put their own in.
using Preview = std::function<void(const ReportTemplate& report, QWidget* parent)>;
// nullptr puts the print preview back.
void setPreview(Preview preview);

// The folder the templates are read from: the program's folder unless set (the window sets the
// folder of its shipped files; tests set their own). An empty folder puts the default back.
void setTemplateFolder(const QString& folder);
QString templateFolder();

// The template at this path loaded, cleared and filled from the row; throws AppError when it
// cannot be read or lacks an object.
ReportTemplate filled(const QString& path, const PrintDecl& print, const RowValues& row);

// The Print tool's click.
void run(const PrintDecl& print, const RowValues& row, QWidget* parent);

} // namespace RecordPrint
