#pragma once
// Draws a filled report template on a paged device (a printer, the print preview, a PDF
// writer): the device takes the template's page size, orientation and margins, then each text
// object is drawn in its box with its font, alignment and frame, and each line. Texts are
// drawn as they are, word-wrapped inside their box.
#include "pages/record/ReportTemplate.h"

class QPagedPaintDevice;

namespace ReportPainter {

// The template's page layout on the device.
void applyLayout(const ReportTemplate& report, QPagedPaintDevice& device);
// Draws the report on the device (whose layout has been applied); false when the device
// cannot be painted on.
bool paint(const ReportTemplate& report, QPagedPaintDevice& device);
// The report written as a PDF file; false when the file cannot be written.
bool writePdf(const ReportTemplate& report, const QString& path);

} // namespace ReportPainter
