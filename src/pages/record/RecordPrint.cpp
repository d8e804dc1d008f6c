/*
 * Loads a template, clears the declared objects and fills them from the row under a wait cursor,
 * then shows the result. It uses the installed preview function, or Qt's print preview when none
 * is set. The preview function and the folder are held in statics shared by every call.
 */
#include "pages/record/RecordPrint.h"

#include "data/AppError.h"
#include "pages/record/ReportPainter.h"
#include "shell/Dialogs.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <exception>
#include <optional>

namespace {

RecordPrint::Preview& currentPreview()
{
    // An empty function here makes run fall back to printPreview.
    static RecordPrint::Preview preview;
    return preview;
}

QString& folderSet()
{
    static QString folder;
    return folder;
}

void printPreview(const ReportTemplate& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    ReportPainter::applyLayout(report, printer);
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { ReportPainter::paint(report, *target); });
    dialog.exec();
}

} // namespace

namespace RecordPrint {

void setPreview(Preview preview)
{
    currentPreview() = std::move(preview);
}

void setTemplateFolder(const QString& folder)
{
    folderSet() = folder;
}

QString templateFolder()
{
    // An empty setting means the executable's folder, so passing an empty string to
    // setTemplateFolder restores the default.
    return folderSet().isEmpty() ? QCoreApplication::applicationDirPath() : folderSet();
}

ReportTemplate filled(const QString& path, const PrintDecl& print, const RowValues& row)
{
    ReportTemplate report = ReportTemplate::load(path);
    // Clearing runs before filling, so a name that is both cleared and filled ends with the filled
    // text.
    for (const QString& name : print.cleared)
        report.setText(name, QString());
    if (print.fill)
        for (const auto& [name, text] : print.fill(row))
            report.setText(name, text);
    return report;
}

void run(const PrintDecl& print, const RowValues& row, QWidget* parent)
{
    const QString path = QDir(templateFolder()).filePath(print.templateFile);
    if (!QFileInfo::exists(path)) {
        Dialogs::instance().error(tr_("print_caption"), tr_("print_notemplate").arg(print.templateFile));
        return;
    }
    try {
        std::optional<ReportTemplate> report;
        {
            WaitCursor wait;
            // Only loading and filling run under the wait cursor, which ends at the closing brace
            // before the preview opens; this is why the report sits in an optional declared
            // outside.
            report = filled(path, print, row);
        }
        if (currentPreview())
            currentPreview()(*report, parent);
        else
            printPreview(*report, parent);
    } catch (const std::exception& e) {
        // The print's own message; a failed print is not logged.
        Dialogs::instance().error(tr_("print_caption"), tr_("print_failed").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace RecordPrint
