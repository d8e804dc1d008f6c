#include "pages/record/SpreadsheetExport.h"

#include "data/export/SpreadsheetFile.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString xlsFilter = QStringLiteral("MS Excel file (*.xls)");
const QString xlsxFilter = QStringLiteral("MS Excel file (*.xlsx)");

// The folder of the last export of this run: the next export starts there.
QString& lastExportFolder()
{
    static QString folder;
    return folder;
}

} // namespace

bool ExportToSpreadsheet(const SpreadsheetExporter& exporter, const SpreadsheetSource& source,
                         const QString& startDir)
{
    Dialogs& dialogs = Dialogs::instance();
    QString folder = lastExportFolder();
    if (folder.isEmpty())
        folder = startDir.isEmpty() ? QCoreApplication::applicationDirPath() : startDir;
    QString type = xlsFilter;
    const QString chosen = dialogs.saveFileAs(QString(), folder, xlsFilter + QStringLiteral(";;") + xlsxFilter, type);
    if (chosen.isEmpty())
        return false;

    const QString fileName =
        SpreadsheetFile::exportName(chosen, type == xlsxFilter ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
    if (QFileInfo::exists(fileName)
        && dialogs.question(tr_("msg_125"), tr_("msg_126")) != Dialogs::Answer::Yes)
        return false;

    SpreadsheetFile::write(exporter.table(source), fileName);
    lastExportFolder() = QFileInfo(fileName).absolutePath();
    dialogs.information(tr_("msg_125"), tr_("msg_124"));
    return true;
}
