#pragma once
// The one-statement runner of the SQL page's ExecSQL and of the compaction: the first statement
// of a text is compiled and stepped to its end on a connection of its own to the database file
// (a job's, with the pragmas of every connection: write-ahead journal, busy time-out, foreign
// keys), each step's result checked. What the statement wrote reaches the data module's commit
// notice as the main connection's writes do (the job's connection announces its commits), so
// the pages and figures follow it. The text behind the first statement is not run; the result
// says what it was, so the caller can tell the user.
//
// ExecSQL runs a statement that writes rows or the schema (INSERT, UPDATE, DELETE, REPLACE,
// CREATE, DROP, ALTER, ANALYZE, REINDEX) inside a transaction of the job's connection and
// commits it only when the user has not cancelled before the commit begins. SQLite looks at
// Cancel between the steps of a statement's program, never inside one call of a function, so a
// statement that spends its time in one call (hex(randomblob(n)), replace() of a long text) ends
// only after Cancel; its writes are then rolled back and the job ends as cancelled. Once SQLite
// begins to write the commit (which takes a moment for a large write and is not interrupted),
// the job writes to the end, its progress window saying so with Cancel off; a Cancel that was
// on its way then finds the statement written, which the caller tells. Every other statement
// runs as typed, committing by itself as before: transaction control, VACUUM and PRAGMA (SQLite
// refuses BEGIN, VACUUM, a change of the journal mode and a checkpoint inside a transaction),
// ATTACH and DETACH, and what only reads; none of these stores a value that a long call of a
// function makes. Which kind a statement is, is SQLite's own reading of it: what its authorizer
// was asked as it compiled the statement, and for VACUUM the statement's program; never its
// text's first word.
//
// A file that the statement made by attaching it (VACUUM INTO's target) is taken away again
// when the statement fails or is cancelled. A failure while SQLite attaches a file (ATTACH,
// VACUUM INTO onto a file that is no database) is that file's, told as a refusal naming it,
// not as damage of the database.
//
// The SQL page also reads and compiles the texts typed on it on a connection of its own: what
// a text sets on its connection (a pragma such as locking_mode=EXCLUSIVE or foreign_keys=0, a
// transaction it opens, a file it attaches) goes with that connection and never reaches the
// window's, which every page and every other installation rely on.
#include "data/StatementGate.h"

#include <QString>
#include <QVariantList>

#include <memory>

class Connection;
class DataModule;
class DatasetSnapshot;
class JobContext;

class OneStatement {
public:
    struct Result {
        // The rest of the text when it holds another statement (trimmed); empty when the
        // first statement was the text's only one.
        QString notRun;
        // Whether the statement ran in a transaction of its own that ExecSQL committed (one
        // that writes rows or the schema), or as typed.
        bool inTransaction = false;
    };

    // On the caller's connection (a job's, on its thread), in autocommit: its writes go to the
    // connection's commit listener, after the commit. Throws AppError when the text holds no
    // statement that compiles, or a step fails (the statement's own writes are then rolled back
    // by SQLite).
    static Result exec(Connection& connection, const QString& sql);
    // The SQL page's ExecSQL, on the job's connection: the same under the console's gate
    // (StatementGate::run: what it refuses is thrown as a refusal), the values the statement
    // makes bounded (StatementGate::boundedMaking), a statement that writes inside a
    // transaction: throws JobCancelled, with nothing written, when the user cancelled before
    // its commit began.
    static Result console(JobContext& context, const QString& sql, StatementGate::Kind gate);

    // Why the SQL page does not run the text's first statement, in words for whoever typed it;
    // empty when it may run. Compiled under the gate on a read-only connection of its own to
    // the data module's file: what the gate refuses is told as it refuses it, a statement that
    // does not compile (a typo, an unknown table or column) in the database's own words, one
    // that only SQLite's defensive mode keeps from compiling as a statement that would damage
    // the file, a text without a statement as such; with `showsRows` (Run) a text of several
    // statements is refused, and one that returns no rows or writes is sent to ExecSQL. A file
    // whose schema cannot be read is thrown as SQLite reports it (ErrorClass::DatabaseDamaged).
    static QString fault(const DataModule& dataModule, const QString& sql, StatementGate::Kind gate, bool showsRows);

    // The rows of a statement that only reads (DatasetSnapshot::read), read on the caller's
    // connection (a read-only one of its own, a job's) under the gate, its values bounded.
    static std::shared_ptr<const DatasetSnapshot> read(const Connection& connection, const QString& sql,
                                                       const QVariantList& values, StatementGate::Kind gate);

private:
    // exec(), and with a job and its gate (console) a statement that writes in a transaction
    // that Cancel rolls back.
    static Result run(Connection& connection, const QString& sql, const JobContext* job,
                      StatementGate::Scope* gate);
};
