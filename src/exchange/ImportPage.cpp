#include "exchange/ImportPage.h"

#include "data/AppError.h"
#include "data/DataModule.h"
#include "data/FileRead.h"
#include "data/JobContext.h"
#include "data/JobHandle.h"
#include "data/JobRunner.h"
#include "data/RecordImport.h"
#include "exchange/DelimitedReader.h"
#include "exchange/ImportGrid.h"
#include "exchange/ImportLog.h"
#include "exchange/ImportSourceChoice.h"
#include "pages/record/RecordChecks.h"
#include "shell/DialogFolder.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "strings/Catalogue.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <new>
#include <optional>

namespace {

const QString FileGroup_ = QStringLiteral("imp_group_file");
// The source, the kind and the formats of the file share one group.
const QString SourceGroup_ = QStringLiteral("imp_group_source");
const QString ActionGroup_ = QStringLiteral("imp_group_actions");
const QString Caption_ = QStringLiteral("msg_7");

ToolPageDecl importDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome33");
    d.tools = {PageTool::button(QStringLiteral("btnPart1"), QStringLiteral("imp_load")).inGroup(FileGroup_)};
    for (const ImportFormat& f : ImportFormats::all()) {
        d.tools.append(PageTool::button(f.testButton, QStringLiteral("imp_") + f.testButton.toLower()).inGroup(ActionGroup_));
        d.tools.append(
            PageTool::button(f.importButton, QStringLiteral("imp_") + f.importButton.toLower()).inGroup(ActionGroup_));
    }
    d.groupColumns = 3;
    return d;
}

} // namespace

ImportPage::ImportPage(DataModule& dataModule, JobRunner& jobs, QString programFolder, QWidget* parent)
    : ToolPage(importDecl(), parent), m_dataModule(dataModule), m_jobs(jobs), m_programFolder(std::move(programFolder))
{
    setObjectName(QStringLiteral("tab32"));

    m_path = new QLineEdit;
    m_path->setObjectName(QStringLiteral("importdbpath"));
    m_path->setReadOnly(true);
    addRow(FileGroup_, QStringLiteral("imp_path"), m_path);

    m_choice = new ImportSourceChoice(this);
    addRow(SourceGroup_, QStringLiteral("imp_source_app"), m_choice->sourceRow());
    addRow(SourceGroup_, QStringLiteral("imp_source_db"), m_choice->kindRow());
    connect(m_choice, &ImportSourceChoice::changed, this, &ImportPage::sourceChange);
    addRow(SourceGroup_, QStringLiteral("imp_dateformat"), m_choice->dateFormat());
    addRow(SourceGroup_, QStringLiteral("imp_dateseparator"), m_choice->dateSeparator());
    addRow(SourceGroup_, QStringLiteral("imp_decimal"), m_choice->decimal());

    m_grid = new ImportGrid;
    addBody(m_grid, 3);
    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("importlog"));
    m_log->setReadOnly(true);
    addBody(m_log, 1);

    onTool(QStringLiteral("btnPart1"), [this] { btnPart1Click(); });
    for (const ImportFormat& f : ImportFormats::all()) {
        onTool(f.testButton, [this, &f] { test(f); });
        onTool(f.importButton, [this, &f] { import(f); });
    }
    setActionsEnabled(false);
}

QString ImportPage::logText() const
{
    return m_log->toPlainText();
}

QString ImportPage::logPath() const
{
    const QString folder = m_dataModule.isConnected() ? QFileInfo(m_dataModule.connection().path()).absolutePath()
                                                      : m_programFolder;
    return QDir(folder).filePath(QStringLiteral("importlog.txt"));
}

JobHandle* ImportPage::job() const
{
    return m_job && !m_job->hasEnded() ? m_job.data() : nullptr;
}

void ImportPage::setActionsEnabled(bool enabled)
{
    for (const ImportFormat& f : ImportFormats::all()) {
        button(f.testButton)->setEnabled(enabled);
        button(f.importButton)->setEnabled(enabled);
    }
}

void ImportPage::sourceChange()
{
    setActionsEnabled(false);
    m_tested.reset();
}

void ImportPage::btnPart1Click()
{
    if (job())
        return;
    setActionsEnabled(false);
    m_tested.reset();
    // The formats stay as the user chose them: the next file is mostly of the same kind.
    m_choice->setFormatsEnabled(true);
    // The grid shows the file the box names, so the two are emptied together: a load that is
    // cancelled or fails leaves neither.
    m_path->clear();
    m_grid->clear();

    const ImportFormat& format = m_choice->format();
    const QString filter = QStringLiteral("%1 (%2)").arg(tr_(format.filterId), format.filterPattern);
    const QString path = Dialogs::instance().openFile(tr_(QStringLiteral("imp_load")), DialogFolder::start(), filter);
    if (path.isEmpty())
        return;

    // The file is read off the window's thread in pieces, behind a progress window with
    // Cancel, which ends the reading between two pieces (or while a pipe sends nothing: a named
    // pipe is read, a device is not); a cancelled reading leaves the page as a cancelled choice
    // of the file does. A file that cannot be read is told plainly by the progress window
    // (FileRead's refusal), a failure of the program logged under this handler's name.
    // The memory it takes follows what was read; a file over the limit is refused once its size
    // is known, and one that the memory cannot hold is refused by name when it runs out.
    auto records = std::make_shared<DelimitedTable>();
    const QString reading = tr_(QStringLiteral("imp_reading"));
    const QString tooLarge = tr_(QStringLiteral("imp_file_toolarge")).arg(largestFile / (1024 * 1024));
    Job load{QStringLiteral("btnPart1Click"), Job::Access::Reads,
             [path, delimiter = format.delimiter, records, reading, tooLarge](JobContext& context) -> QVariant {
                 const FileRead::Between between = FileRead::reporting(context, reading);
                 try {
                     *records = DelimitedReader::readTableBytes(
                         FileRead::whole(path, FileRead::atMost(path, largestFile, tooLarge, between),
                                         FileRead::Takes::RegularFileOrPipe),
                         delimiter, between);
                 } catch (const std::bad_alloc&) {
                     throw FileRead::noMemory(path);
                 }
                 return QVariant();
             }};
    if (JobProgressDialog::runModally(m_jobs, std::move(load), tr_(Caption_), window()) != JobHandle::State::Finished)
        return;
    m_path->setText(path);
    m_grid->load(std::move(*records), format);
    button(format.testButton)->setEnabled(true);
    Dialogs::instance().information(tr_(Caption_), tr_(QStringLiteral("msg_112")));
}

std::vector<ImportedRow> ImportPage::fittingRows(const ImportFormat& format, const ImportSettings& settings,
                                                 int* refused)
{
    QStringList skipped;
    std::vector<ImportedRow> rows = m_grid->fittingRows(format, settings, skipped);
    if (!skipped.isEmpty())
        log(skipped);
    if (refused)
        *refused = int(skipped.size());
    return rows;
}

void ImportPage::test(const ImportFormat& format)
{
    m_tested.reset();
    const auto failed = [&](const QString& reason) {
        log(reason);
        Dialogs::instance().error(tr_(Caption_), tr_(QStringLiteral("msg_114")));
    };
    if (m_grid->rowCount() < 2)
        return failed(tr_(QStringLiteral("imp_no_record")));
    if (m_grid->columnCount() != format.width)
        return failed(trn_("imp_file_width", quint64(m_grid->columnCount())).arg(m_grid->columnCount()).arg(format.width));
    const std::optional<ImportSettings> settings = m_choice->settings();
    if (!settings)
        return failed(tr_(QStringLiteral("imp_no_decimal")));
    if (!settings->datePattern.isEmpty())
        m_choice->setFormatsEnabled(false);

    const std::vector<ImportedRow> rows = fittingRows(format, *settings);
    if (rows.empty())
        return failed(tr_(QStringLiteral("imp_no_record")));
    const int records = m_grid->rowCount() - 1;
    log(trn_("imp_tested", quint64(records)).arg(rows.size()).arg(records));
    m_tested = settings;
    button(format.importButton)->setEnabled(true);
    Dialogs::instance().information(tr_(Caption_), tr_(QStringLiteral("msg_113")));
}

void ImportPage::import(const ImportFormat& format)
{
    if (job())
        return;
    if (m_vehicle.isEmpty()) {
        Dialogs::instance().warning(tr_("msg_59"), tr_("msg_72"));
        return;
    }
    if (!m_tested || !RecordChecks::operationAllowed(Rights::Operation::Create))
        return;
    int refused = 0;
    std::vector<ImportedRow> rows = fittingRows(format, *m_tested, &refused);
    // A partner that gets a role is changed.
    if (RecordImport::changesPartners(m_dataModule.connection(), rows) &&
        !RecordChecks::operationAllowed(Rights::Operation::Save))
        return;
    if (Dialogs::instance().question(tr_(Caption_), tr_(QStringLiteral("msg_115")) + m_vehicle) !=
        Dialogs::Answer::Yes)
        return;

    // The rows are written on the job's own connection; what the writing needs of the
    // settings and the language is taken here. The log lines of the writing come back in one
    // batch when it ends, the failing row's among them.
    auto lines = std::make_shared<QStringList>();
    RecordImport::Settings settings = RecordImport::Settings::current();
    const QString progressText = tr_(QStringLiteral("imp_running"));
    m_job = m_jobs.start({format.importButton + QStringLiteral("Click"), Job::Access::Writes,
                          [rows = std::move(rows), vehicle = m_vehicle, settings, lines,
                           progressText](JobContext& context) mutable -> QVariant {
                              settings.progress = [&context, &progressText](int written, int total) {
                                  context.progress(written, total, progressText);
                                  context.throwIfCancelled();
                              };
                              return RecordImport::write(context.connection(), vehicle, rows, *lines, settings);
                          }});
    setActionsEnabled(false);
    connect(m_job, &JobHandle::ended, this, [this, lines, refused](JobHandle::State state) {
        guarded("ImportPage.ended", [&] { ended(int(state), *lines, refused); });
    });
    new JobProgressDialog(*m_job, tr_(Caption_), window());
}

void ImportPage::ended(int endState, const QStringList& lines, int refused)
{
    const auto state = JobHandle::State(endState);
    const int added = state == JobHandle::State::Finished && m_job ? m_job->result().toInt() : 0;
    if (!lines.isEmpty())
        log(lines);
    if (state == JobHandle::State::Finished) {
        log(tr_("imp_finished"));
        m_tested.reset();
        // The imported rows are the program's own write: every dataset reads them and the
        // data version is remembered, so that the status dot turns red only for another
        // installation's change. A page the user is editing meanwhile keeps the edits.
        if (m_job)
            guarded(m_job->procedure().toLatin1(),
                    [&] { m_dataModule.RefreshAll(DataModule::PendingChanges::Keep); });
    } else {
        // A failure is logged and shown by the progress window under the button's name; the
        // test's buttons stay as they were, so the import can be tried again.
        if (state == JobHandle::State::Cancelled)
            log(tr_("imp_cancelled"));
        log(tr_("imp_rolled_back"));
        if (m_tested)
            button(m_choice->format().importButton)->setEnabled(true);
        button(m_choice->format().testButton)->setEnabled(true);
    }
    // A log the system refuses to write (a read-only database folder, a full disk) does not
    // undo the import: the closing message says what was imported and why the log is missing.
    std::optional<WriteRefusal> logRefused;
    try {
        saveLog();
    } catch (const WriteRefusal& refusal) {
        logRefused = refusal;
    }
    const QString where = QDir::toNativeSeparators(logPath());
    const auto ending = [&](const QString& saved, const QString& notSaved) {
        Dialogs::instance().information(tr_(Caption_),
                                        logRefused ? notSaved + QStringLiteral("\n\n") + logRefused->text() : saved);
    };
    if (state == JobHandle::State::Finished) {
        const QString addedRows = trn_("imp_done_added", quint64(added)).arg(added);
        const QString refusedRows = trn_("imp_done_refused", quint64(refused)).arg(refused);
        ending(tr_("imp_done").arg(addedRows, refusedRows, where), tr_("imp_done_nolog").arg(addedRows, refusedRows));
    } else if (state == JobHandle::State::Cancelled) {
        ending(tr_("imp_cancelled_done").arg(where), tr_("imp_cancelled_nolog"));
    } else if (logRefused) {
        tellRefusal(*logRefused);
    }
    emit importEnded();
}

void ImportPage::log(const QString& text)
{
    log(text.split(u'\n'));
}

void ImportPage::log(const QStringList& lines)
{
    // Each line as printable() shows it, so that no value read from the file (a cell, a name a
    // failure quotes) splits a line of the log or disguises itself as another.
    for (const QString& line : lines)
        m_log->appendPlainText(ImportLog::printable(line));
}

void ImportPage::saveLog()
{
    // As private as the database it tells of.
    const QString database = m_dataModule.isConnected() ? m_dataModule.connection().path() : QString();
    ImportLog::save(logPath(), logText(), database);
}
