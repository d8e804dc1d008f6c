#pragma once
// The authorizers under which the statements that users type are compiled and run, so that
// what a user may not do is refused by SQLite itself, whatever the text looks like:
//
//   Reading        the query maker's Test, a stored report's Run, the search page's Query:
//                  only reads; no transaction control, ATTACH or DETACH, no pragma that sets a
//                  value; only the harmless functions of a report or a search (arithmetic,
//                  text, dates, aggregates, window functions), every other function refused.
//   Console        the SQL page of a user who is no administrator: any statement, except
//                  writes to the users' table (the accounts and their rights: ADMINISTRATOR,
//                  ACCESSMODULE, ACCESSLEVEL), dropping or altering it, triggers (whose body
//                  would later write with another user's rights), writes to the schema table
//                  and switching the schema writable.
//   Administrator  the SQL page of an administrator: any statement.
//
// Under every gate USERS.PASSWORD reads as NULL, also where a statement only compares it or
// copies it into another column, and fts3_tokenizer() is refused: it shows and replaces code
// addresses of the process.
//
//   StatementGate::Scope gate(connection, StatementGate::Kind::Reading);
//   ... prepare and step on connection.handle() ...
//   if (!gate.refusal().isEmpty()) tell the user
#include <QString>

#include <functional>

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

    struct State {
        Kind kind;
        const char* refusedId = nullptr;
        QString refusedName;
    };

private:
    const Connection& m_connection;
    State m_state;
};

// Runs `work` with the gate on the connection. A failure that the gate's refusal caused (SQLite
// reports "not authorized") is thrown as a refusal (ERefused) with the gate's text; any other
// failure as it was.
void run(const Connection& connection, Kind kind, const std::function<void()>& work);

// Writes the changes of a dataset that a typed statement read (its cells edited in place) in
// one transaction, under the gate: what the gate refuses is thrown as a refusal and nothing
// is written.
void applyUpdates(Connection& connection, Dataset& dataset, Kind kind);

} // namespace StatementGate
