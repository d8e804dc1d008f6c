#pragma once
// The authorizers under which the statements that users type are compiled and run, so that
// what a user may not do is refused by SQLite itself, whatever the text looks like:
//
//   Reading        the query maker's Test, a stored report's Run, the search page's Query:
//                  only reads; no transaction control, ATTACH or DETACH, no pragma that sets a
//                  value; only the harmless functions of a report or a search (arithmetic,
//                  text, dates, aggregates, window functions), every other function refused.
//   Console        the SQL page of a user who is no administrator: any statement, except
//                  writes to what the administrator owns: the users' table (the accounts and
//                  their rights: ADMINISTRATOR, ACCESSMODULE, ACCESSLEVEL), the login log (LOG)
//                  and the security switches among the SETTINGS rows (SecuritySwitches),
//                  which every installation reads at its start; dropping, altering or indexing
//                  those tables; triggers (whose body would later write with another user's
//                  rights); tables, indexes and views made, dropped or altered (rows added to
//                  or taken from the schema table, ALTER TABLE); ATTACH and DETACH (also VACUUM
//                  INTO's).
//   Administrator  the SQL page of an administrator: any statement but those below.
//
// Under both SQL page gates the SETTINGS rows that the program alone writes and every start
// reads (ProgramOwnedRows: the schema and program versions of the file) are kept from every
// statement. Rows are kept by temporary triggers that the scope puts on a connection that can
// write, and takes away again; recursive triggers are on while the scope lives, so that the
// rows a REPLACE deletes to make room meet them too. The table SETTINGS keeps its shape (no
// index, trigger, ALTER TABLE or DROP TABLE on it), and no trigger made under these gates
// writes SETTINGS, USERS, LOG or sqlite_sequence: a trigger fires later on the connection of
// every installation, where no gate holds (checkSchemaChange). sqlite_sequence, SQLite's record of
// the last key it gave each table, is written by SQLite alone (an insert into a table with
// AUTOINCREMENT, and the drop or rename of such a table): a statement that writes it itself
// is refused.
//
// Under every gate SQLite's defensive mode is on, so that no statement deliberately damages
// the file for every installation: the settings it ignores (the schema version set by hand, a
// writable schema table, the journal switched off) are refused with a plain message, and
// SQLite refuses a write to its inner tables (the shadow tables of a full-text index) itself.
// USERS.PASSWORD reads as NULL, also where a statement only compares it or copies it into
// another column; fts3_tokenizer() is refused (it shows and replaces code addresses of the
// process), and so are the pragmas that set what holds for the whole process rather than for
// the statement's connection (SQLite's memory limits, which every connection of the program
// would then meet and a hard one of which is never raised again, the folders of its files, its
// worker threads).
//
//   StatementGate::Scope gate(connection, StatementGate::Kind::Reading);
//   ... prepare and step on connection.handle() ...
//   if (!gate.refusal().isEmpty()) tell the user
#include "data/AttachedDatabase.h"

#include <QString>

#include <functional>
#include <vector>

class AppError;
class Connection;
class Dataset;

namespace StatementGate {

enum class Kind { Reading, Console, Administrator };

// The gate is on the connection while the scope lives; then the connection's own authorizer
// is back. Scopes do not nest on one connection.
class Scope {
public:
    Scope(const Connection& connection, Kind kind);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // The catalogue text of the first thing the gate refused (a function's refusal names the
    // function); empty while nothing was refused.
    QString refusal() const;
    // Takes a failure of a statement run under the gate as the refusal it stands for: the
    // failure a guard of rows caused, and a switch of the journal mode that found the file
    // held open.
    void noteFailure(const AppError& failure);
    // Looks at the triggers after a statement run under the gate, before its transaction
    // commits: when the statement changed the schema (a table, view, index or trigger made,
    // altered or dropped), the statements that fire each trigger of the connection (an insert,
    // a delete and the updates of every column of its table or view) are compiled, so that
    // SQLite codes the bodies of the triggers and of the triggers they fire in turn, and a body
    // that writes SETTINGS, USERS, LOG or sqlite_sequence is thrown as a refusal that names its
    // trigger. Every trigger is looked at, not only one the statement made: a body that named a
    // table not there yet is coded once it is. A table whose foreign key names SETTINGS as its
    // parent is refused too: every change of the program's to SETTINGS would fail.
    void checkSchemaChange();

    struct State {
        explicit State(Kind gateKind) : kind(gateKind) {}
        Kind kind;
        const char* refusedId = nullptr;
        QString refusedName;
        bool switchesJournal = false; // the statement sets journal_mode
        // What the statement does to the schema: the drop (SQLITE_DROP_TABLE) or change
        // (SQLITE_ALTER_TABLE) of a table, with which SQLite writes sqlite_sequence itself; and
        // whether it makes, alters or drops anything, after which checkSchemaChange looks at the
        // triggers. Both are the statement's until checkSchemaChange.
        int tableChange = 0;
        bool changesSchema = false;
        // checkSchemaChange compiles the statements that fire the triggers.
        bool checkingTriggers = false;
        // What SQLite asked the gate while the scope lived, as it compiled and ran statements:
        // each action code (bit n: SQLITE_* code n), the databases attached in the order asked
        // (ATTACH, and VACUUM INTO's target, attached while the statement runs), and whether
        // the last thing asked was an attachment (one that failed is asked nothing after it).
        quint64 actionsAsked = 0;
        std::vector<AttachedDatabase> attached;
        bool attachingLast = false;
    };
    const State& state() const { return m_state; }

private:
    const Connection& m_connection;
    State m_state;
    bool m_guardsRows = false;
    int m_defensiveBefore = 0;
    int m_recursiveBefore = 0;
};

// Runs `work` with the gate on the connection. A failure that the gate's refusal caused (SQLite
// reports "not authorized") is thrown as a refusal (ERefused) with the gate's text; any other
// failure as it was.
void run(const Connection& connection, Kind kind, const std::function<void()>& work);
// The same, `work` given the scope, to read what SQLite asked the gate and to look at what a
// statement made (Scope::checkSchemaChange).
void run(const Connection& connection, Kind kind, const std::function<void(Scope& gate)>& work);

// The longest text or blob, in bytes, that a query a user typed or keeps may make or read
// (SQLite's own limit is a gigabyte, which one printf() fills for a minute).
inline constexpr int valueLimit = 8 * 1024 * 1024;

// Runs `work` with no value on the connection longer than valueLimit (SQLITE_LIMIT_LENGTH,
// and the functions that keep to it: BoundedFunctions), and the connection's own limit back
// afterwards: a statement that would make or read a longer one stops at once, thrown as a
// refusal that names the limit. For the queries users type or keep (the reading gate's, the
// SQL page's Run), what stops them is sorted by SQLite's code: any other failure the statement
// itself causes (a constraint, malformed JSON, an overflow) is the user's to correct too,
// thrown as a refusal in the database's words, and a check of the program's own as a refusal in
// its words; a busy database, a full disk and a damaged file or failing disk or memory
// (ErrorClass::DatabaseDamaged, logged where it is reported) keep their class.
void bounded(const Connection& connection, const std::function<void()>& work);

// The same for the values that printf(), format() and the aggregates that join values make
// (BoundedFunctions), while the connection keeps its own limit (SQLite's) for the rest, which
// a refusal then names: for the SQL page's ExecSQL, which reads and rewrites rows that may hold
// a longer stored file.
void boundedMaking(const Connection& connection, const std::function<void()>& work);

// Writes the changes of a dataset that a typed statement read (its cells edited in place) in
// one transaction, under the gate: what the gate refuses is thrown as a refusal and nothing
// is written.
void applyUpdates(Connection& connection, Dataset& dataset, Kind kind);

} // namespace StatementGate
