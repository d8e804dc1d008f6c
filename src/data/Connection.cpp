#include "data/Connection.h"
#include "data/AppError.h"
#include "data/RunningTotals.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"
#include "data/WriteCollector.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("trovadex-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString errorText(const QSqlError& e)
{
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.text();
    return text;
}

// The failure of a statement, told apart by SQLite's result code (a locked database, a full
// disk).
AppError statementError(const QSqlError& e, const QString& path)
{
    return sqliteError(e.nativeErrorCode().toInt(), errorText(e), path);
}

} // namespace

Connection::Connection(const QString& path, Access access) : m_name(nextConnectionName()), m_path(path)
{
    if (!QFileInfo(path).isFile())
        throw databaseError(QStringLiteral("Database file not found: %1").arg(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // The driver must not create a missing file; the check above and these options keep it so.
    const bool readOnly = access == Access::ReadOnly || access == Access::Immutable;
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=500");
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    if (access == Access::Immutable) {
        QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        uri.setQuery(QStringLiteral("immutable=1"));
        db.setDatabaseName(QString::fromUtf8(uri.toEncoded()));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    } else {
        db.setDatabaseName(path);
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        const QString msg = errorText(db.lastError());
        const int code = db.lastError().nativeErrorCode().toInt();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw sqliteError(code, msg, path);
    }
    try {
        harden(handle());
        if (access == Access::ReadWrite)
            exec(QStringLiteral("pragma journal_mode=wal;"));
        exec(QStringLiteral("pragma busy_timeout=500;"));
        exec(QStringLiteral("pragma foreign_keys = 1;"));
        // Pages re-read a vehicle's rows scattered over large tables after each save: a larger
        // page cache and memory-mapped reads keep that from going to the file every time.
        exec(QStringLiteral("pragma cache_size = -32768;"));
        exec(QStringLiteral("pragma mmap_size = 268435456;"));
        m_totals = std::make_unique<RunningTotals>(handle());
        if (!readOnly)
            m_collector = std::make_unique<WriteCollector>(handle(), m_totals.get());
    } catch (...) {
        m_collector.reset();
        m_totals.reset();
        {
            QSqlDatabase d = QSqlDatabase::database(m_name, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

Connection::~Connection()
{
    m_collector.reset();
    m_totals.reset();
    {
        QSqlDatabase d = QSqlDatabase::database(m_name, false);
        if (d.isOpen()) {
            if (m_txDepth > 0)
                QSqlQuery(d).exec(QStringLiteral("ROLLBACK"));
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::harden(sqlite3* handle)
{
    int now = -1;
    if (sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, &now) != SQLITE_OK || now != 0)
        throw databaseError(QStringLiteral("The full-text tokenizer function could not be switched off"));
}

QSqlDatabase Connection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

sqlite3* Connection::handle() const
{
    const QVariant v = db().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw databaseError(QStringLiteral("No SQLite handle on the connection"));
    return *static_cast<sqlite3* const*>(v.data());
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw statementError(q.lastError(), m_path);
    // Dates, date-times and Booleans go in their stored forms, never as the driver's own.
    for (const QVariant& p : params)
        q.addBindValue(StoredFormat::bindable(p));
    if (!q.exec()) {
        RunningTotals::stepFailed(handle());
        if (m_txDepth == 0 && m_collector)
            m_collector->discardPending();
        throw statementError(q.lastError(), m_path);
    }
    if (m_txDepth == 0)
        announceCommitted();
    return q;
}

QSqlQuery Connection::query(const QString& sql, const QVariantList& params) const
{
    {
        // Prepared once on the same connection to ask SQLite itself; one statement only.
        const SqliteStatement check(handle(), sql);
        if (!sqlite3_stmt_readonly(check.get()))
            throw databaseError(QStringLiteral("Only a statement that reads is allowed here: %1").arg(sql));
    }
    return exec(sql, params);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q = exec(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

void Connection::restoreAuthorizer() const
{
    if (m_collector)
        m_collector->installAuthorizer();
    else
        sqlite3_set_authorizer(handle(), nullptr, nullptr);
}

int Connection::changes() const
{
    return sqlite3_changes(handle());
}

qint64 Connection::totalChanges() const
{
    return sqlite3_total_changes64(handle());
}

qint64 Connection::dataVersion() const
{
    return scalar(QStringLiteral("pragma data_version;")).toLongLong();
}

void Connection::onTransactionEnd(std::function<void(bool committed)> callback)
{
    if (m_txDepth == 0)
        throw databaseError(QStringLiteral("No transaction is open"));
    m_txEndCallbacks.push_back(std::move(callback));
}

void Connection::setCommitListener(CommitListener listener)
{
    m_commitListener = std::move(listener);
}

void Connection::announceCommitted() const
{
    if (!m_collector || !m_collector->hasCommitted())
        return;
    const CommitNotice notice = m_collector->takeCommitted();
    if (m_commitListener && !notice.isEmpty())
        m_commitListener(notice);
}

void Connection::setCommitGate(std::function<bool()> gate)
{
    if (m_collector)
        m_collector->setCommitGate(std::move(gate));
}

void Connection::finishTransaction(bool committed)
{
    m_txFailed = false;
    if (!committed && m_collector)
        m_collector->discardAll();
    std::vector<std::function<void(bool)>> callbacks;
    callbacks.swap(m_txEndCallbacks);
    for (const auto& callback : callbacks) {
        try {
            callback(committed);
        } catch (...) {
            // Bookkeeping only; the transaction itself has ended either way.
        }
    }
    if (committed)
        announceCommitted();
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    if (m_connection.m_txDepth == 0) {
        m_connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
        m_outermost = true;
        m_connection.m_txFailed = false;
    }
    ++m_connection.m_txDepth;
}

Transaction::~Transaction()
{
    if (!m_done) {
        // An inner level that ends without commit dooms the whole operation.
        m_connection.m_txFailed = true;
        --m_connection.m_txDepth;
        if (m_outermost) {
            try {
                m_connection.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // The transaction is gone already (SQLite rolls back on some errors).
            }
            m_connection.finishTransaction(false);
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_outermost && m_connection.m_txFailed)
        throw databaseError(QStringLiteral("A part of the operation failed; nothing was written"));
    if (m_outermost)
        m_connection.exec(QStringLiteral("COMMIT"));
    m_done = true;
    --m_connection.m_txDepth;
    if (m_outermost)
        m_connection.finishTransaction(true);
}
