#include "data/OneStatement.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DatasetSnapshot.h"
#include "data/Job.h"
#include "data/JobContext.h"
#include "data/RunningTotals.h"
#include "data/SqliteStatement.h"
#include "strings/Catalogue.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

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

// Whether the statement is a VACUUM, which SQLite's authorizer is asked nothing about as it
// compiles: its program, as EXPLAIN of the same statement lists it, runs SQLite's Vacuum
// operation.
bool vacuums(sqlite3* db, sqlite3_stmt* statement)
{
    const QByteArray explain = QByteArrayLiteral("EXPLAIN ") + sqlite3_sql(statement);
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, explain.constData(), int(explain.size()), &raw, nullptr);
    const StatementHandle listing(raw);
    if (prepared != SQLITE_OK || !listing)
        throw sqliteError(db);
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(listing.get())) == SQLITE_ROW) {
        const auto* operation = reinterpret_cast<const char*>(sqlite3_column_text(listing.get(), 1));
        if (operation && std::strcmp(operation, "Vacuum") == 0)
            return true;
    }
    if (stepped != SQLITE_DONE)
        throw sqliteError(db);
    return false;
}

// Whether the statement runs inside a transaction that Cancel rolls back, by SQLite's own reading
// of it: every statement that does not only read, but for those that SQLite runs only outside a
// transaction or differently inside one. Those are transaction control (BEGIN IMMEDIATE writes
// by SQLite's count), PRAGMA, ATTACH and DETACH, which SQLite asked the gate about as it compiled
// the statement (`asked`), and VACUUM. None of these stores a value that a long call of a
// function makes.
bool writesInTransaction(sqlite3* db, sqlite3_stmt* statement, quint64 asked)
{
    if (sqlite3_stmt_readonly(statement))
        return false;
    for (const int action : {SQLITE_TRANSACTION, SQLITE_SAVEPOINT, SQLITE_PRAGMA, SQLITE_ATTACH, SQLITE_DETACH})
        if (asked & (quint64(1) << action))
            return false;
    return !vacuums(db, statement);
}

// Takes away the files that the statement's attachments made (VACUUM INTO's target) when what it
// did is not kept; a file that was there before stays as it is.
void removeMadeFiles(const std::vector<AttachedDatabase>& attached)
{
    for (const AttachedDatabase& database : attached)
        if (database.made())
            QFile::remove(database.path);
}

// The failure of a statement while SQLite attached a file (ATTACH, VACUUM INTO's target): the
// attached file's, told as its refusal naming it, not as the database's. A Cancel (SQLite's
// interruption), a lack of memory and the gate's own refusal of the attachment stay what they
// are.
std::optional<WriteRefusal> attachFailure(const StatementGate::Scope& gate, int code, const QString& message)
{
    const StatementGate::Scope::State& asked = gate.state();
    const int primary = code & 0xff;
    if (!asked.attachingLast || asked.attached.empty() || primary == SQLITE_INTERRUPT || primary == SQLITE_NOMEM
        || primary == SQLITE_AUTH)
        return std::nullopt;
    const AttachedDatabase& file = asked.attached.back();
    if (file.named && file.path.isEmpty())
        return std::nullopt; // a database in memory: no file failed
    if (file.path.isEmpty())
        return refusedError(tr_("sql_attach_failed_unnamed").arg(message));
    return refusedError(tr_("sql_attach_failed").arg(QDir::toNativeSeparators(file.path), message));
}

// Whether SQLite's code tells of a file it could not write: no room, a write or a sync that
// failed, a file it could not make or may only read.
bool writeFailure(int code)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_FULL || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY)
        return true;
    return code == SQLITE_IOERR_WRITE || code == SQLITE_IOERR_FSYNC || code == SQLITE_IOERR_DIR_FSYNC
           || code == SQLITE_IOERR_TRUNCATE || code == SQLITE_IOERR_CLOSE || code == SQLITE_IOERR_DELETE;
}

// The failure of VACUUM INTO while it writes its copy: the statement attached the copy as it ran
// (an ATTACH statement is asked about as it compiles), and only reads the database, so what
// could not be written is the copy, told as its refusal naming it.
std::optional<WriteRefusal> copyFailure(const StatementGate::Scope& gate, quint64 compiled, int code,
                                        const QString& message)
{
    const StatementGate::Scope::State& asked = gate.state();
    if (asked.attached.empty() || (compiled & (quint64(1) << SQLITE_ATTACH)) || !writeFailure(code))
        return std::nullopt;
    const AttachedDatabase& copy = asked.attached.back();
    if (copy.path.isEmpty())
        return std::nullopt;
    return refusedError(tr_("sql_copy_failed").arg(QDir::toNativeSeparators(copy.path), message));
}

} // namespace

OneStatement::Result OneStatement::exec(Connection& connection, const QString& sql)
{
    return run(connection, sql, nullptr, nullptr);
}

OneStatement::Result OneStatement::run(Connection& connection, const QString& sql, const JobContext* job,
                                       StatementGate::Scope* gate)
{
    sqlite3* db = connection.handle();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int prepared = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail);
    // What SQLite asked the gate as it compiled the statement (the scope is the statement's).
    const quint64 compiled = gate ? gate->state().actionsAsked : 0;
    // The statement goes before its transaction ends.
    std::optional<Transaction> transaction;
    StatementHandle statement(raw);
    if (prepared != SQLITE_OK)
        throw sqliteError(prepared, QString::fromUtf8(sqlite3_errmsg(db)), connection.path());
    if (!statement)
        throw databaseError(QStringLiteral("No statement to run"));
    Result result;
    result.inTransaction =
        job && sqlite3_get_autocommit(db) && writesInTransaction(db, statement.get(), compiled);
    if (result.inTransaction)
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
            if (gate) {
                removeMadeFiles(gate->state().attached);
                if (std::optional<WriteRefusal> refusal = attachFailure(*gate, code, message))
                    throw *refusal;
                if (std::optional<WriteRefusal> refusal = copyFailure(*gate, compiled, code, message))
                    throw *refusal;
            }
            throw sqliteError(code, message, connection.path());
        }
    }
    // Under a gate, what the statement left of triggers and references is looked at before
    // it is kept.
    if (gate)
        gate->checkSchemaChange();
    statement.reset();
    if (transaction) {
        // Cancel asked while the statement ran, also while SQLite was inside one call that it
        // does not interrupt: nothing it wrote is kept. So also when Cancel comes before SQLite
        // begins to write the commit (its commit hook asks): the commit turns into a rollback.
        // Once it has begun, the job writes to the end, its progress window saying so.
        job->commit(*transaction, tr_("sql_writing"));
    } else {
        connection.announceCommitted();
    }

    const QByteArray rest = tail ? QByteArray(tail, int(text.constData() + text.size() - tail)) : QByteArray();
    if (holdsStatement(db, rest))
        result.notRun = QString::fromUtf8(rest).trimmed();
    return result;
}

OneStatement::Result OneStatement::console(JobContext& context, const QString& sql, StatementGate::Kind gate)
{
    Connection& connection = context.connection();
    Result result;
    StatementGate::run(connection, gate, [&](StatementGate::Scope& scope) {
        StatementGate::boundedMaking(connection, [&] { result = run(connection, sql, &context, &scope); });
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
