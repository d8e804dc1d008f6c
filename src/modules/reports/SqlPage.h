#pragma once
// The SQL page: a free SQL console on the open database. Run shows a statement's rows in a
// grid that can be edited in place when they come from one table; Save and Delete Row write
// those edits back in one transaction each, finding every row by its ID (or, in a table
// without one, by the values read) so that a row changed meanwhile is a conflict and nothing
// is written. ExecSQL runs the first statement of the text on the one-statement runner and
// says so when text behind it was not run. Commands are kept in ".sql" files in the folder
// "sql" among the program's run-time files (the user's data folder, or beside the program
// when it is portable).
//
// Everything the page runs, writes back or reads runs under the console's gate
// (StatementGate): for a user who is no administrator what the administrator owns is read
// only (the users' table, which holds the accounts and their rights, the login log and the
// security switches of SETTINGS), and so is what would write it later (triggers, the schema
// table); the rows that the program alone writes and every start reads (the schema and
// program versions of the file) are read only for everyone, and so is whatever would damage
// the file (SQLite's defensive mode); the password hashes read as NULL for everyone; no user
// sets what holds for the whole program (a memory limit of SQLite's). What stops a statement
// is sorted by SQLite's code: the statement's own faults are plain warnings, damage of the file
// is logged and told as such. The typed text is compiled, read and run on connections of its
// own (OneStatement), never on the window's, and Run and ExecSQL run as jobs, off the window's
// thread, behind a progress window whose Cancel stops the statement: what ExecSQL writes is
// kept only when it ended before Cancel (OneStatement::console), and a cancelled statement of
// either button is told under the page's caption. A statement that returns no rows is sent
// from Run to ExecSQL. No value that Run reads may be longer than StatementGate::valueLimit;
// ExecSQL keeps SQLite's limit for what it reads and rewrites (rows that may hold a longer
// stored file), while what it makes (printf(), the aggregates that join values) keeps to
// valueLimit.
//
// Open reads a command file of UTF-8 text into the editor: a file larger than
// largestCommandFile is refused before the rest of it is read, and so is one that is no text
// (a zero byte, bytes that are no UTF-8), each by name and reason.
//
// Edits typed into the grid stay until Save writes them or the user lets them go: a refused
// Save keeps them (Save stays on), and leaving the page (Main, another module, Exit) asks the
// record pages' unsaved-data question about them. A logout leaves the page as a fresh start
// shows it: the next user does not see the last one's statement, file or rows.
//
// The page of the module "sql", registered in app/ModulePages.cpp.
#include "pages/record/ToolPage.h"

class DataModule;
class JobRunner;
class QLabel;
class QPlainTextEdit;
class RecordGrid;

class SqlPage : public ToolPage {
    Q_OBJECT
public:
    // The object name of the tool that saves the command into the file it was opened from.
    static inline const QString SaveFile_ = QStringLiteral("btnSaveSQLCommand");
    // The most bytes a command file that Open takes may hold: a statement that one types and
    // edits, with room to spare. The editor lays out a text of this size in a fraction of a
    // second even as one line; a megabyte on one line holds the window for seconds.
    static constexpr qint64 largestCommandFile = 256 * 1024;

    SqlPage(DataModule& dataModule, JobRunner& jobs, QWidget* parent = nullptr);

    RecordGrid* grid() const { return m_grid; }
    // The folder the command files are kept in (made when missing): "sql" in the folder of the
    // program's run-time files unless set.
    QString commandFolder() const;
    void setCommandFolder(const QString& folder) { m_folder = folder; }

    bool prepare() override;
    // The statement, the command file's name and the rows go with the user who logged out.
    void loggedOut() override;

public slots:
    void btnRunSQLClick();
    void btnClearSQLClick();
    void btnUpdateSQLClick();
    void btnSaveSQLClick();
    void btnDeleteSQLClick();
    void btnRunExecSQLClick();
    void btnOpenSQLCommandClick();
    void btnSaveSQLCommandClick();
    void btnSaveAsSQLCommandClick();

protected:
    bool mayLeave() override;

private:
    // Whether the text's statement may run (Run: and shows rows); false after telling the
    // user why not.
    bool mayRun(const QString& sql, bool showsRows) const;
    void run();
    // Writes the grid's pending edits; false (after saying why) when the rows cannot be written.
    bool applyEdits();
    void writeCommandFile(const QString& path);

    DataModule& m_dataModule;
    JobRunner& m_jobs;
    QPlainTextEdit* m_command = nullptr;
    QLabel* m_file = nullptr;
    RecordGrid* m_grid = nullptr;
    QString m_folder;
};
