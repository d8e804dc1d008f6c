#include "data/OneStatement.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DatasetSnapshot.h"
#include "data/JobContext.h"
#include "data/RunningTotals.h"
#include "data/SqliteStatement.h"
#include "strings/Catalogue.h"

#include <QByteArray>
#include <QFileInfo>

#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <optional>

namespace {

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Whether the text holds a statement: blanks, comments and lone semicolons hold none. A text
// that does not compile holds one (it would have been run otherwise).
bool holdsStatement(sqlite3* db, const QByteArray& text)
{
    const char* rest = text.constData();
    const char* end = rest + text.size();
    while (rest < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int prepared = sqlite3_prepare_v2(db, rest, int(end - rest), &raw, &tail);
        const StatementHandle statement(raw);
        if (prepared != SQLITE_OK || statement)
            return true;
        if (!tail || tail <= rest)
            return false;
        rest = tail;
    }
    return false;
}

// Whether it was SQLite's defensive mode alone that kept the text from compiling (a write to
// SQLite's inner tables): compiled again under the same gate without it, it compiles.
bool refusedAsDamaging(const Connection& own, const QByteArray& text, StatementGate::Kind gate)
{
    const StatementGate::Scope scope(own, gate);
    sqlite3* db = own.handle();
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr);
    sqlite3_finalize(raw);
    return prepared == SQLITE_OK && scope.refusal().isEmpty();
}

// Whether the text begins with the word (in any case), as a whole word.
bool beginsWithWord(const char* text, const char* word)
{
    const std::size_t length = std::strlen(word);
    if (sqlite3_strnicmp(text, word, int(length)) != 0)
        return false;
    const auto after = static_cast<unsigned char>(text[length]);
    return !(std::isalnum(after) || after == '_');
}

// Whether the statement writes rows or the schema, which it may do inside a transaction: an
// INSERT, UPDATE, DELETE or REPLACE (also behind WITH), CREATE, DROP, ALTER, ANALYZE, REINDEX.
// Not transaction control (BEGIN IMMEDIATE writes by SQLite's count), VACUUM or PRAGMA, which
// SQLite runs only outside a transaction or differently inside one, nor what only reads.
bool writesInTransaction(sqlite3_stmt* statement)
{
    if (sqlite3_stmt_readonly(statement))
        return false;
    const char* text = SqliteStatement::skipNothing(sqlite3_sql(statement));
    for (const char* word : {"INSERT", "UPDATE", "DELETE", "REPLACE", "WITH", "CREATE", "DROP", "ALTER", "ANALYZE",
                             "REINDEX"})
        if (beginsWithWord(text, word))
            return true;
    return false;
}

} // namespace

OneStatement::Result OneStatement::exec(Connection& connection, const QString& sql)
{
    return run(connection, sql, nullptr);
}

OneStatement::Result OneStatement::run(Connection& connection, const QString& sql, const JobContext* job)
{
    sqlite3* db = connection.handle();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int prepared = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail);
    // The statement goes before its transaction ends.
    std::optional<Transaction> transaction;
    StatementHandle statement(raw);
    if (prepared != SQLITE_OK)
        throw sqliteError(prepared, QString::fromUtf8(sqlite3_errmsg(db)), connection.path());
    if (!statement)
        throw databaseError(QStringLiteral("No statement to run"));
    if (job && sqlite3_get_autocommit(db) && writesInTransaction(statement.get()))
        transaction.emplace(connection);

    for (;;) {
        const int stepped = sqlite3_step(statement.get());
        if (stepped == SQLITE_DONE)
            break;
        if (stepped != SQLITE_ROW) {
            RunningTotals::stepFailed(db);
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            const int code = sqlite3_extended_errcode(db);
            statement.reset();
            // In its transaction nothing of the statement is kept. Outside one, what committed
            // is told all the same: a failed statement has committed nothing (SQLite rolled it
            // back) unless it ended in ON CONFLICT FAIL, which keeps what it wrote before.
            if (!transaction)
                connection.announceCommitted();
            throw sqliteError(code, message, connection.path());
        }
    }
    // Under a gate, what the statement left of triggers and references is looked at before
    // it is kept.
    StatementGate::checkSchemaChange(connection);
    statement.reset();
    if (transaction) {
        // Cancel asked while the statement ran, also while SQLite was inside one call that it
        // does not interrupt: nothing it wrote is kept.
        job->throwIfCancelled();
        transaction->commit();
    } else {
        connection.announceCommitted();
    }

    Result result;
    const QByteArray rest = tail ? QByteArray(tail, int(text.constData() + text.size() - tail)) : QByteArray();
    if (holdsStatement(db, rest))
        result.notRun = QString::fromUtf8(rest).trimmed();
    return result;
}

OneStatement::Result OneStatement::console(JobContext& context, const QString& sql, StatementGate::Kind gate)
{
    Connection& connection = context.connection();
    Result result;
    StatementGate::run(connection, gate, [&] {
        StatementGate::boundedMaking(connection, [&] { result = run(connection, sql, &context); });
    });
    return result;
}

QString OneStatement::fault(const DataModule& dataModule, const QString& sql, StatementGate::Kind gate, bool showsRows)
{
    const Connection own(QFileInfo(dataModule.connection().path()).absoluteFilePath(), Connection::Access::ReadOnly,
                         dataModule.connection().identity());
    sqlite3* db = own.handle();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int prepared = SQLITE_OK;
    int code = SQLITE_OK;
    QString refused;
    QString message;
    {
        const StatementGate::Scope scope(own, gate);
        prepared = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail);
        message = QString::fromUtf8(sqlite3_errmsg(db));
        code = sqlite3_extended_errcode(db);
        refused = scope.refusal();
    }
    const StatementHandle statement(raw);
    if (!refused.isEmpty())
        return refused;
    if (prepared != SQLITE_OK) {
        // A schema that cannot be read is damage of the file, not a fault of the text.
        if (damageCode(code))
            throw sqliteError(code, message, own.path());
        if (refusedAsDamaging(own, text, gate))
            return tr_("sql_refused_corrupting");
        return tr_("sql_fault").arg(message);
    }
    if (!statement)
        return tr_("sql_refused_empty");
    // Run shows the rows of one statement (ExecSQL runs the first and tells what it left),
    // read on a connection that cannot write.
    if (showsRows && !SqliteStatement::holdsNothing(tail))
        return tr_("sql_refused_several");
    if (showsRows && (sqlite3_column_count(raw) == 0 || !sqlite3_stmt_readonly(raw)))
        return tr_("sql_run_norows");
    return QString();
}

std::shared_ptr<const DatasetSnapshot> OneStatement::read(const Connection& connection, const QString& sql,
                                                          const QVariantList& values, StatementGate::Kind gate)
{
    std::shared_ptr<const DatasetSnapshot> rows;
    StatementGate::bounded(connection, [&] {
        StatementGate::run(connection, gate, [&] { rows = DatasetSnapshot::read(connection.handle(), sql, values); });
    });
    return rows;
}
