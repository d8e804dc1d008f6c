#include "pages/record/SpreadsheetExport.h"

#include "data/export/SpreadsheetFile.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QCoreApplication>
#include <QFileInfo>

bool ExportToSpreadsheet(const SpreadsheetExporter& exporter, const SpreadsheetSource& source,
                         const QString& startDir)
{
    Dialogs& dialogs = Dialogs::instance();
    const QString chosen = dialogs.saveFile(
        QString(), startDir.isEmpty() ? QCoreApplication::applicationDirPath() : startDir,
        QStringLiteral("MS Excel file (*.xls);;MS Excel file (*.xlsx)"));
    if (chosen.isEmpty())
        return false;

    const QString fileName = SpreadsheetFile::exportName(chosen);
    if (QFileInfo::exists(fileName)
        && dialogs.question(tr_("msg_125"), tr_("msg_126")) != Dialogs::Answer::Yes)
        return false;

    SpreadsheetFile::write(exporter.table(source), fileName);
    dialogs.information(tr_("msg_125"), tr_("msg_124"));
    return true;
}
