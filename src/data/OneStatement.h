#pragma once
// The one-statement runner of the SQL page's ExecSQL and of the compaction: the first statement
// of a text is compiled and stepped to its end on a connection of its own to the database file
// (opened by the file's absolute path, with the pragmas of every connection: write-ahead
// journal, busy time-out, foreign keys), each step's result checked. What the statement wrote
// reaches the data module's commit notice as the main connection's writes do, so the pages and
// figures follow it. The text behind the first statement is not run; the result says what it
// was, so the caller can tell the user.
//
// The SQL page also reads and compiles the texts typed on it on a connection of its own: what
// a text sets on its connection (a pragma such as locking_mode=EXCLUSIVE or foreign_keys=0, a
// transaction it opens, a file it attaches) goes with that connection and never reaches the
// window's, which every page and every other installation rely on.
#include "data/StatementGate.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class Connection;
class DataModule;
class DatasetSnapshot;

class OneStatement {
public:
    struct Result {
        // The rest of the text when it holds another statement (trimmed); empty when the
        // first statement was the text's only one.
        QString notRun;
    };

    // On a connection of its own to the data module's file, on the window's thread, under the
    // gate when one is given (StatementGate::run: what it refuses is thrown as a refusal); its
    // writes are announced before this returns. Throws AppError when the file cannot be
    // opened, the text holds no statement that compiles, or a step fails (the statement's own
    // writes are then rolled back by SQLite).
    static Result exec(DataModule& dataModule, const QString& sql,
                       std::optional<StatementGate::Kind> gate = std::nullopt);
    // The same on a connection the caller opened (a job's, on its thread); its writes go to
    // that connection's commit listener.
    static Result exec(Connection& connection, const QString& sql);

    // The database's own words when the text's first statement does not compile on this
    // connection (a typo, an unknown table or column): a fault of the statement, told to whoever
    // typed it. Empty when it compiles or the text holds no statement.
    static QString compileFault(const Connection& connection, const QString& sql);
    // The same on a read-only connection of its own to the data module's file.
    static QString compileFault(const DataModule& dataModule, const QString& sql);

    // The rows of a statement that only reads (DatasetSnapshot::read), read on a read-only
    // connection of its own to the data module's file, under the gate, its values bounded.
    static std::shared_ptr<const DatasetSnapshot> read(const DataModule& dataModule, const QString& sql,
                                                       const QVariantList& values, StatementGate::Kind gate);
};
