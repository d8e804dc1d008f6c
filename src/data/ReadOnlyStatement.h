#pragma once
// The gate of the statements a user types or keeps for reading (the query maker's Test, a
// stored report's Run, the search page's Query): one statement, nothing but blanks and
// comments behind it, that only reads and returns columns. SQLite's own read-only flag lets a
// transaction's BEGIN, ATTACH, DETACH and some pragmas that set a value through, so the text
// is also compiled under the reading gate (StatementGate), which refuses those, every write
// and every function that is not a report's or a search's. A refused text is not run at all.
// USERS.PASSWORD reads as NULL through the gate.
//
// Such a statement may read for a long time (a recursive WITH, a join of large tables): the
// page hands a runner that reads on a connection of its own, off the window's thread, with
// the user's Cancel. No value it makes or reads may be longer than StatementGate::valueLimit.
#include <QString>
#include <QVariantList>

#include <functional>

class Connection;
class DataModule;

namespace ReadOnlyStatement {

// Why the text may not be run here (a catalogue text), or an empty text when it may. Throws
// AppError when SQLite cannot compile it (a syntax error, an unknown column).
QString refusal(const Connection& connection, const QString& sql);

// Runs `read` with a read-only connection of its own to the database file and returns once it
// has ended; rethrows what `read` threw, and throws JobCancelled when the user stopped it.
using Runner = std::function<void(const std::function<void(const Connection& connection)>& read)>;

// Reads through the runner; a read the user cancelled is thrown as the refusal that says so,
// under the caption of the page that reads (a catalogue id).
void readBy(const Runner& runner, const std::function<void(const Connection& connection)>& read,
            const QString& captionId = QStringLiteral("msg_1"));

// The named dataset of the data module reopened on the text, when the gate lets it through;
// otherwise nothing is run and the refusal is returned. Every read of its rows, also a later
// one, is made through the runner (none: on the data module's connection, here); a read the
// user cancels leaves the dataset closed and returns the text that says so.
QString reopen(DataModule& dataModule, const QString& dataset, const QString& sql, const QVariantList& params = {},
               const Runner& runner = {});

} // namespace ReadOnlyStatement
