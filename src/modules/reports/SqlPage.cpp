#include "modules/reports/SqlPage.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/JobContext.h"
#include "data/OneStatement.h"
#include "data/ReadOnlyStatement.h"
#include "data/StatementGate.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/SpreadsheetExport.h"
#include "shell/CaptionRegistry.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

namespace {

const QString SqlResult_ = QStringLiteral("qrySql");
const QString Commands_ = QStringLiteral("sql_commands");
// The caption of the page's own messages.
const QString Caption_ = QStringLiteral("msg_122");
// What the command file's label shows while the command comes from no file.
const QString NoFile_ = QStringLiteral("...");

ToolPageDecl sqlDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome19");
    d.tools = {PageTool::button(QStringLiteral("btnRunSQL"), QStringLiteral("sql_run")),
               PageTool::button(QStringLiteral("btnClearSQL"), QStringLiteral("sql_clear")),
               PageTool::button(QStringLiteral("btnUpdateSQL"), QStringLiteral("sql_updaterun")),
               PageTool::button(QStringLiteral("btnSaveSQL"), QStringLiteral("sql_save")),
               PageTool::button(QStringLiteral("btnDeleteSQL"), QStringLiteral("sql_deleterow")),
               PageTool::button(QStringLiteral("btnRunExecSQL"), QStringLiteral("sql_exec")),
               PageTool::button(QStringLiteral("btnOpenSQLCommand"), QStringLiteral("sql_openfile")).inGroup(Commands_),
               PageTool::button(SqlPage::SaveFile_, QStringLiteral("sql_savefile")).inGroup(Commands_),
               PageTool::button(QStringLiteral("btnSaveAsSQLCommand"), QStringLiteral("sql_saveasfile")).inGroup(Commands_)};
    return d;
}

StatementGate::Kind consoleGate()
{
    return Session::instance().isAdmin() ? StatementGate::Kind::Administrator : StatementGate::Kind::Console;
}

// Runs `work` under the console's gate of the logged-in user.
void gated(const Connection& connection, const std::function<void()>& work)
{
    StatementGate::run(connection, consoleGate(), work);
}

// The users' table, which the console of a user who is no administrator only reads.
bool usersTable(const QString& table)
{
    return table.compare(QLatin1String("USERS"), Qt::CaseInsensitive) == 0;
}

} // namespace

SqlPage::SqlPage(DataModule& dataModule, JobRunner& jobs, QWidget* parent)
    : ToolPage(sqlDecl(), parent), m_dataModule(dataModule), m_jobs(jobs)
{
    setObjectName(QStringLiteral("tab6"));
    m_command = new QPlainTextEdit;
    m_command->setObjectName(QStringLiteral("sqlcommand"));
    m_command->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    addRow(Commands_, QString(), m_command);
    m_file = new QLabel(NoFile_);
    m_file->setObjectName(QStringLiteral("sqlcom"));
    addRow(Commands_, QString(), m_file);
    button(SaveFile_)->setEnabled(false);

    m_grid = new RecordGrid(dataModule.dataset(SqlResult_));
    m_grid->setObjectName(QStringLiteral("DBGrid5"));
    m_grid->gridModel()->setMarkCurrentRow(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The cell of the selected column in the selected row: white on red.
    m_grid->setStyleSheet(QStringLiteral("QTableView#DBGrid5::item:selected { color: #FFFFFF; background: #FF0000; }"));
    addExportEntry(m_grid, QStringLiteral("MenuItemSqlExport"), dataModule.dataset(SqlResult_), m_jobs);
    addBody(m_grid, 1);
    // Edits typed into the grid are asked about before the page is left, as a record page's.
    keepEditsOf(dataModule.dataset(SqlResult_));
    // Cells change in place only where the rows can be written back (one table's columns),
    // never a password hash (it reads as NULL here), and in the users' table only for an
    // administrator.
    connect(&dataModule.dataset(SqlResult_), &Dataset::reset, this, [this] {
        const Dataset& ds = m_dataModule.dataset(SqlResult_);
        QStringList editable;
        const bool users = usersTable(ds.table());
        if (ds.isOpen() && !ds.table().isEmpty() && (!users || Session::instance().isAdmin()))
            for (int c = 0; c < ds.columnCount(); ++c)
                if (!ds.columnType(c).isEmpty() && !ds.isBlobColumn(c)
                    && !(users && ds.columnName(c).compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0))
                    editable.append(ds.columnName(c));
        m_grid->gridModel()->setEditableColumns(editable);
    });

    onTool(QStringLiteral("btnRunSQL"), [this] { btnRunSQLClick(); });
    onTool(QStringLiteral("btnClearSQL"), [this] { btnClearSQLClick(); });
    onTool(QStringLiteral("btnUpdateSQL"), [this] { btnUpdateSQLClick(); });
    onTool(QStringLiteral("btnSaveSQL"), [this] { btnSaveSQLClick(); });
    onTool(QStringLiteral("btnDeleteSQL"), [this] { btnDeleteSQLClick(); });
    onTool(QStringLiteral("btnRunExecSQL"), [this] { btnRunExecSQLClick(); });
    onTool(QStringLiteral("btnOpenSQLCommand"), [this] { btnOpenSQLCommandClick(); });
    onTool(SaveFile_, [this] { btnSaveSQLCommandClick(); });
    onTool(QStringLiteral("btnSaveAsSQLCommand"), [this] { btnSaveAsSQLCommandClick(); });
}

bool SqlPage::prepare()
{
    m_dataModule.dataset(SqlResult_).close();
    return true;
}

void SqlPage::loggedOut()
{
    m_command->clear();
    m_file->setText(NoFile_);
    button(SaveFile_)->setEnabled(false);
    m_dataModule.dataset(SqlResult_).close();
}

bool SqlPage::mayRun(const QString& sql, bool showsRows) const
{
    // A typo, or a statement on the wrong button, is the user's to correct: told, not logged.
    const QString fault = OneStatement::fault(m_dataModule, sql, consoleGate(), showsRows);
    if (fault.isEmpty())
        return true;
    Dialogs::instance().warning(tr_(Caption_), fault);
    return false;
}

void SqlPage::run()
{
    const QString sql = m_command->toPlainText();
    if (!mayRun(sql, true))
        return;
    WaitCursor wait;
    Dataset& ds = m_dataModule.dataset(SqlResult_);
    ds.setStatement(sql);
    // Read again the same way (a refresh after a commit of another page): each read a job on a
    // read-only connection of its own, with Cancel.
    ds.setReader([runner = JobProgressDialog::readRunner(m_jobs, this)](const QString& statement,
                                                                       const QVariantList& values) {
        // The gate of the user logged in now, taken here on the window's thread.
        const StatementGate::Kind gate = consoleGate();
        std::shared_ptr<const DatasetSnapshot> rows;
        ReadOnlyStatement::readBy(
            runner, [&](const Connection& connection) { rows = OneStatement::read(connection, statement, values, gate); },
            Caption_);
        return rows;
    });
    ds.open();
}

bool SqlPage::applyEdits()
{
    Dataset& ds = m_dataModule.dataset(SqlResult_);
    if (!ds.isOpen() || !ds.hasChanges())
        return true;
    if (ds.table().isEmpty()) {
        Dialogs::instance().warning(tr_(Caption_), tr_("sql_notwritable"));
        return false;
    }
    StatementGate::applyUpdates(m_dataModule.connection(), ds, consoleGate());
    m_dataModule.rememberDataVersion();
    return true;
}

void SqlPage::btnRunSQLClick()
{
    guarded("btnRunSQLClick", [&] {
        if (!m_command->toPlainText().trimmed().isEmpty())
            run();
    });
}

void SqlPage::btnClearSQLClick()
{
    guarded("btnClearSQLClick", [&] { m_command->clear(); });
}

void SqlPage::btnUpdateSQLClick()
{
    guarded("btnUpdateSQLClick", [&] {
        if (m_command->toPlainText().trimmed().isEmpty())
            return;
        // The edits of the rows on screen are written before the statement is run again.
        if (applyEdits())
            run();
    });
}

void SqlPage::btnSaveSQLClick()
{
    guarded("btnSaveSQLClick", [&] {
        Dataset& ds = m_dataModule.dataset(SqlResult_);
        if (ds.isOpen() && ds.table().isEmpty()) {
            Dialogs::instance().warning(tr_(Caption_), tr_("sql_notwritable"));
            return;
        }
        applyEdits();
    });
}

void SqlPage::btnDeleteSQLClick()
{
    guarded("btnDeleteSQLClick", [&] {
        Dataset& ds = m_dataModule.dataset(SqlResult_);
        const int row = ds.isOpen() ? ds.currentRow() : -1;
        if (row < 0)
            return;
        if (ds.table().isEmpty()) {
            Dialogs::instance().warning(tr_(Caption_), tr_("sql_notwritable"));
            return;
        }
        if (Dialogs::instance().question(tr_("msg_18"), tr_("msg_19")) != Dialogs::Answer::Yes)
            return;
        Connection& connection = m_dataModule.connection();
        gated(connection, [&] { RecordChecks::writeOrDrop(connection, ds, [&] { ds.deleteRow(row); }); });
        m_dataModule.rememberDataVersion();
    });
}

void SqlPage::btnRunExecSQLClick()
{
    guarded("btnRunExecSQLClick", [&] {
        const QString sql = m_command->toPlainText();
        if (sql.trimmed().isEmpty() || !mayRun(sql, false))
            return;
        WaitCursor wait;
        // A job on a connection of its own that writes, with Cancel: what it wrote is kept only
        // when its commit began before Cancel; its commit is announced as the window's
        // connection's are.
        Job job;
        job.procedure = QStringLiteral("btnRunExecSQLClick");
        job.access = Job::Access::Writes;
        job.work = [sql, gate = consoleGate()](JobContext& context) {
            const OneStatement::Result ran = OneStatement::console(context, sql, gate);
            return QVariant(QVariantList{ran.notRun, ran.inTransaction});
        };
        QVariantList ran;
        bool cancelledLate = false;
        try {
            ran = JobProgressDialog::runWaiting(m_jobs, std::move(job), tr_("sql_running"), this, &cancelledLate)
                      .toList();
        } catch (const JobCancelled&) {
            Dialogs::instance().warning(tr_(Caption_), tr_("sql_exec_cancelled"));
            return;
        }
        const QString notRun = ran.value(0).toString();
        // Cancel came once the statement's changes were being written, or once it had run to its
        // end: what it did is kept, and the user hears so.
        if (cancelledLate)
            Dialogs::instance().information(tr_(Caption_),
                                            tr_(ran.value(1).toBool() ? "sql_exec_written" : "sql_exec_done"));
        if (!notRun.isEmpty())
            Dialogs::instance().information(tr_(Caption_), tr_("sql_notrun").arg(notRun));
    });
}

bool SqlPage::mayLeave()
{
    m_dataModule.dataset(SqlResult_).close();
    m_dataModule.rememberDataVersion();
    return true;
}
