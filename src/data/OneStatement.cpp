#include "data/OneStatement.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DatasetSnapshot.h"
#include "data/RunningTotals.h"

#include <QByteArray>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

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

// A connection of its own to the data module's file, by the file's absolute path.
std::unique_ptr<Connection> ownConnection(const DataModule& dataModule, Connection::Access access)
{
    return std::make_unique<Connection>(QFileInfo(dataModule.connection().path()).absoluteFilePath(), access);
}

} // namespace

OneStatement::Result OneStatement::exec(Connection& connection, const QString& sql)
{
    sqlite3* db = connection.handle();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int prepared = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail);
    StatementHandle statement(raw);
    if (prepared != SQLITE_OK)
        throw sqliteError(prepared, QString::fromUtf8(sqlite3_errmsg(db)), connection.path());
    if (!statement)
        throw databaseError(QStringLiteral("No statement to run"));

    for (;;) {
        const int stepped = sqlite3_step(statement.get());
        if (stepped == SQLITE_DONE)
            break;
        if (stepped != SQLITE_ROW) {
            RunningTotals::stepFailed(db);
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            const int code = sqlite3_extended_errcode(db);
            statement.reset();
            // What committed is told all the same: a failed statement has committed nothing
            // (SQLite rolled it back) unless it ended in ON CONFLICT FAIL, which keeps what
            // it wrote before.
            connection.announceCommitted();
            throw sqliteError(code, message, connection.path());
        }
    }
    statement.reset();
    connection.announceCommitted();

    Result result;
    const QByteArray rest = tail ? QByteArray(tail, int(text.constData() + text.size() - tail)) : QByteArray();
    if (holdsStatement(db, rest))
        result.notRun = QString::fromUtf8(rest).trimmed();
    return result;
}

QString OneStatement::compileFault(const Connection& connection, const QString& sql)
{
    sqlite3* db = connection.handle();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr);
    const StatementHandle statement(raw);
    return prepared == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
}

QString OneStatement::compileFault(const DataModule& dataModule, const QString& sql)
{
    return compileFault(*ownConnection(dataModule, Connection::Access::ReadOnly), sql);
}

std::shared_ptr<const DatasetSnapshot> OneStatement::read(const DataModule& dataModule, const QString& sql,
                                                          const QVariantList& values, StatementGate::Kind gate)
{
    const std::unique_ptr<Connection> own = ownConnection(dataModule, Connection::Access::ReadOnly);
    std::shared_ptr<const DatasetSnapshot> rows;
    StatementGate::bounded(*own, [&] {
        StatementGate::run(*own, gate, [&] { rows = DatasetSnapshot::read(own->handle(), sql, values); });
    });
    return rows;
}

OneStatement::Result OneStatement::exec(DataModule& dataModule, const QString& sql,
                                       std::optional<StatementGate::Kind> gate)
{
    const std::unique_ptr<Connection> connection = ownConnection(dataModule, Connection::Access::ReadWrite);
    Connection& own = *connection;
    CommitNotice written;
    own.setCommitListener([&written](const CommitNotice& notice) { written.merge(notice); });
    try {
        Result result;
        if (gate)
            StatementGate::run(own, *gate, [&] { result = exec(own, sql); });
        else
            result = exec(own, sql);
        dataModule.announce(written);
        return result;
    } catch (...) {
        dataModule.announce(written);
        throw;
    }
}
