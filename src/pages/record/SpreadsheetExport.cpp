#include "pages/record/SpreadsheetExport.h"

#include "data/Dataset.h"
#include "data/export/SpreadsheetFile.h"
#include "shell/CaptionRegistry.h"
#include "shell/DialogFolder.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QAction>
#include <QWidget>

#include <QFileInfo>

bool ExportToSpreadsheet(const SpreadsheetExporter& exporter, const SpreadsheetSource& source,
                         const QString& startDir)
{
    Dialogs& dialogs = Dialogs::instance();
    QString folder = DialogFolder::lastExport();
    if (folder.isEmpty())
        folder = startDir.isEmpty() ? DialogFolder::start() : startDir;
    const QString xlsFilter = tr_("filter_xls");
    const QString xlsxFilter = tr_("filter_xlsx");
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
    DialogFolder::exportedTo(QFileInfo(fileName).absolutePath());
    dialogs.information(tr_("msg_125"), tr_("msg_124"));
    return true;
}

QAction* addExportEntry(QWidget* grid, const QString& objectName, const Dataset& dataset)
{
    auto* entry = new QAction(grid);
    entry->setObjectName(objectName);
    CaptionRegistry::instance().addProperty(entry, "text", QStringLiteral("grid_export"));
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addAction(entry);
    QObject::connect(entry, &QAction::triggered, grid, [objectName, &dataset] {
        const QByteArray procedure = (objectName + QStringLiteral("Click")).toUtf8();
        guarded(procedure.constData(), [&] {
            if (dataset.isOpen())
                ExportToSpreadsheet(FPSExport1(), spreadsheetSource(dataset));
        });
    });
    return entry;
}
