/*
 * Lets the user pick a workbook file, then writes rows into it as a job while a progress window
 * waits. Both ExportToSpreadsheet overloads lead into exportRows, which handles the dialogs, the
 * naming rule and the job. They differ only in how the job gets its rows: either rows taken from
 * the dataset and read on the job's connection, or a source copied as it is. addExportEntry adds a
 * context-menu action to a grid, which runs the dataset overload inside the error guard.
 */
#include "pages/record/SpreadsheetExport.h"

#include "data/Dataset.h"
#include "data/Job.h"
#include "data/JobContext.h"
#include "data/export/SpreadsheetFile.h"
#include "shell/CaptionRegistry.h"
#include "shell/DialogFolder.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "strings/Catalogue.h"

#include <QAction>
#include <QFileInfo>
#include <QWidget>

#include <functional>

namespace {

// The rows to write, made on the job's thread from what was taken on the window's.
using SourceOnJob = std::function<SpreadsheetSource(Connection& jobConnection)>;

bool exportRows(JobRunner& jobs, const SpreadsheetExporter& exporter, qsizetype rowCount, SourceOnJob source,
                QWidget* parent, const QString& startDir)
{
    Dialogs& dialogs = Dialogs::instance();
    // The folder of the last export comes first. startDir is only the fallback, and the dialogs'
    // start folder is the fallback after that.
    QString folder = DialogFolder::lastExport();
    if (folder.isEmpty())
        folder = startDir.isEmpty() ? DialogFolder::start() : startDir;
    const QString xlsFilter = tr_("filter_xls");
    const QString xlsxFilter = tr_("filter_xlsx");
    // type starts as the .xls filter and comes back as the filter the user picked. Only an exact
    // match with the .xlsx filter text chooses the .xlsx extension.
    QString type = xlsFilter;
    const QString chosen = dialogs.saveFileAs(QString(), folder, xlsFilter + QStringLiteral(";;") + xlsxFilter, type);
    if (chosen.isEmpty())
        return false;

    const QString fileName =
        SpreadsheetFile::exportName(chosen, type == xlsxFilter ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
    // The replace question checks the name exportName returns, not the name typed. For example,
    // "report" chosen with the .xls filter is checked as "report.xls".
    if (QFileInfo::exists(fileName)
        && dialogs.question(tr_("msg_125"), tr_("msg_126")) != Dialogs::Answer::Yes)
        return false;

    // The texts are taken here, in the language shown; the job touches nothing of this thread.
    const QString written = trn_("export_rows", quint64(rowCount));
    // Once every row is written, a large workbook still takes a while to be put together.
    const QString finishing = trn_("export_finishing", quint64(rowCount)).arg(rowCount);
    Job job;
    job.procedure = QStringLiteral("ExportToSpreadsheet");
    job.access = Job::Access::Reads;
    // The lambda captures everything by value (exporter, source, name, texts) because it runs on
    // the job's thread and must not reach back into this frame.
    job.work = [exporter, source = std::move(source), fileName, written, finishing](JobContext& context) {
        const SpreadsheetTable table = exporter.table(source(context.connection()));
        SpreadsheetFile::write(table, fileName, [&](qsizetype done, qsizetype total) {
            // While done < total the counted text shows, for example 40 of 100. At done == total
            // the finishing text shows while the workbook is put together. Each progress call is
            // also where a cancel is checked.
            context.progress(done, total, done < total ? written.arg(done).arg(total) : finishing);
            context.throwIfCancelled();
        });
        return QVariant();
    };
    try {
        // Only a cancel is caught here. Any other failure passes on to the caller's guard, so no
        // folder is remembered and no success message is shown.
        JobProgressDialog::runWaiting(jobs, std::move(job), tr_("msg_125"), parent);
    } catch (const JobCancelled&) {
        return false; // the user stopped it: nothing was written
    }
    // This is remembered only after a successful write, so the next export's dialog opens where
    // this file went.
    DialogFolder::exportedTo(QFileInfo(fileName).absolutePath());
    dialogs.information(tr_("msg_125"), tr_("msg_124"));
    return true;
}

} // namespace

bool ExportToSpreadsheet(JobRunner& jobs, const SpreadsheetExporter& exporter, const Dataset& dataset,
                         QWidget* parent, const QString& startDir)
{
    // Taken before the dialogs: the rows the user saw when he asked for the export.
    const DatasetRows rows = dataset.rowsShown();
    return exportRows(
        jobs, exporter, rows.rowCount(),
        [rows](Connection& jobConnection) { return spreadsheetSource(rows.readingOn(jobConnection)); }, parent,
        startDir);
}

bool ExportToSpreadsheet(JobRunner& jobs, const SpreadsheetExporter& exporter, const SpreadsheetSource& source,
                         QWidget* parent, const QString& startDir)
{
    // The given source is copied into the job unchanged, and the job's connection is not used.
    return exportRows(
        jobs, exporter, source.rowCount, [source](Connection&) { return source; }, parent, startDir);
}

QAction* addExportEntry(QWidget* grid, const QString& objectName, const Dataset& dataset, JobRunner& jobs)
{
    // The action is parented to the grid. dataset and jobs are captured by reference, so they must
    // outlive the grid's action.
    auto* entry = new QAction(grid);
    entry->setObjectName(objectName);
    CaptionRegistry::instance().addProperty(entry, "text", QStringLiteral("grid_export"));
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addAction(entry);
    QObject::connect(entry, &QAction::triggered, grid, [grid, objectName, &dataset, &jobs] {
        const QByteArray procedure = (objectName + QStringLiteral("Click")).toUtf8();
        guarded(procedure.constData(), [&] {
            // A closed dataset makes the click do nothing. The export's dialogs are parented to
            // the grid's top-level window.
            if (dataset.isOpen())
                ExportToSpreadsheet(jobs, FPSExport1(), dataset, grid->window());
        });
    });
    return entry;
}
