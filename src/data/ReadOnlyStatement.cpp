/*
 * Decides whether a typed statement may run as a read, and opens a dataset on it. refusal()
 * compiles the text under the reading gate, then checks in order: the gate's refusal, a compile
 * error, an empty text, text behind the statement, writing, and no result columns. reopen() asks
 * refusal() first, then installs a reader so that every later read of the dataset also runs under
 * the gate, through the runner when one is given. readBy() turns a cancelled job into a
 * WriteRefusal.
 */
#include "data/ReadOnlyStatement.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/Job.h"
#include "data/SqliteStatement.h"
#include "data/StatementGate.h"
#include "strings/Catalogue.h"

#include <QByteArray>

#include <sqlite3.h>

namespace ReadOnlyStatement {

QString refusal(const Connection& connection, const QString& sql)
{
    sqlite3* db = connection.handle();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    QString refused;
    int prepared = SQLITE_OK;
    QString message;
    int code = SQLITE_OK;
    {
        // The gate covers only the compile. The error text and extended code are taken inside the
        // block, right after sqlite3_prepare_v2, before another call can replace them.
        const StatementGate::Scope gate(connection, StatementGate::Kind::Reading);
        prepared = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail);
        message = QString::fromUtf8(sqlite3_errmsg(db));
        code = sqlite3_extended_errcode(db);
        refused = gate.refusal();
    }
    // Finalizes the compiled statement on every return and throw below. A null statement is a
    // no-op for sqlite3_finalize.
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } statement{raw};
    // The gate's refusal is reported before any compile error, so a text the gate stopped gives
    // its reason rather than SQLite's.
    if (!refused.isEmpty())
        return refused;
    if (prepared != SQLITE_OK)
        throw sqliteError(code, message, connection.path());
    // SQLITE_OK with no statement means the text held only blanks or comments.
    if (!raw)
        return tr_("sql_refused_empty");
    if (!SqliteStatement::holdsNothing(tail))
        return tr_("sql_refused_several");
    if (!sqlite3_stmt_readonly(raw))
        return tr_("sql_refused_write");
    if (sqlite3_column_count(raw) == 0)
        return tr_("sql_refused_norows");
    return QString();
}

void readBy(const Runner& runner, const std::function<void(const Connection& connection)>& read,
            const QString& captionId)
{
    try {
        runner(read);
    } catch (const JobCancelled&) {
        // Cancelling becomes the sql_cancelled refusal under the page's caption.
        throw WriteRefusal(captionId, QStringLiteral("sql_cancelled"));
    }
}

QString reopen(DataModule& dataModule, const QString& dataset, const QString& sql, const QVariantList& params,
               const Runner& runner)
{
    QString why = refusal(dataModule.connection(), sql);
    if (!why.isEmpty())
        return why;
    Dataset& ds = dataModule.dataset(dataset);
    ds.setStatement(sql, params);
    // The rows are read under the gate too, also when they are read again later, so that
    // what it hides stays hidden.
    ds.setReader([runner, &dataModule](const QString& statement, const QVariantList& values) {
        std::shared_ptr<const DatasetSnapshot> rows;
        const auto read = [&](const Connection& connection) {
            StatementGate::bounded(connection, [&] {
                const StatementGate::Scope gate(connection, StatementGate::Kind::Reading);
                rows = DatasetSnapshot::read(connection.handle(), statement, values);
            });
        };
        if (runner)
            readBy(runner, read);
        else
            read(dataModule.connection());
        return rows;
    });
    try {
        ds.open();
    } catch (const AppError& error) {
        // Only a Refused error, such as a cancelled read, is returned as text, with the dataset
        // closed. Any other error propagates.
        if (error.className() != ErrorClass::Refused)
            throw;
        ds.close();
        return error.message();
    }
    // This is always empty here, since a refusal returned earlier.
    return why;
}

} // namespace ReadOnlyStatement
