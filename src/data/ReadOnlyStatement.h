#pragma once
// The gate of the statements a user types or keeps for reading (the query maker's Test, a
// stored report's Run, the search page's Query): one statement, nothing but blanks and
// comments behind it, that only reads and returns columns. SQLite's own read-only flag lets a
// transaction's BEGIN, ATTACH, DETACH and some pragmas that set a value through, so the text
// is also compiled under an authorizer that refuses those and every write. A refused text is
// not run at all. USERS.PASSWORD reads as NULL through the gate.
#include <QString>
#include <QVariantList>

class Connection;
class DataModule;

namespace ReadOnlyStatement {

// Why the text may not be run here (a catalogue text), or an empty text when it may. Throws
// AppError when SQLite cannot compile it (a syntax error, an unknown column).
QString refusal(const Connection& connection, const QString& sql);

// The named dataset of the data module reopened on the text, when the gate lets it through;
// otherwise nothing is run and the refusal is returned.
QString reopen(DataModule& dataModule, const QString& dataset, const QString& sql,
               const QVariantList& params = {});

} // namespace ReadOnlyStatement
