#include "data/Connection.h"
#include "data/AppError.h"
#include "data/OpenDatabaseFile.h"
#include "data/RunningTotals.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"
#include "data/WriteCollector.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>

#include <optional>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

using FileIdentity = Connection::FileIdentity;

// Where the file is now that a descriptor of this process still holds (SQLite's, of a
// connection that has it open), seen through the names the system gives the descriptors: its
// path, or an empty text once it is deleted; nothing when no descriptor holds it, or where the
// system gives no such names. The file itself is never opened.
std::optional<QString> heldFileNow(const FileIdentity& identity)
{
#ifdef Q_OS_LINUX
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return std::nullopt;
    std::optional<QString> found;
    while (const dirent* entry = ::readdir(descriptors)) {
        const QByteArray link = QByteArrayLiteral("/proc/self/fd/") + entry->d_name;
        struct stat info {};
        if (entry->d_name[0] == '.' || ::stat(link.constData(), &info) != 0 || quint64(info.st_dev) != identity.device ||
            quint64(info.st_ino) != identity.inode)
            continue;
        if (info.st_nlink == 0) {
            found = QString();
            break;
        }
        char target[4096];
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        if (length > 0 && length < qsizetype(sizeof target)) {
            found = QFile::decodeName(QByteArray(target, int(length)));
            break;
        }
    }
    ::closedir(descriptors);
    return found;
#else
    Q_UNUSED(identity);
    return std::nullopt;
#endif
}

WriteRefusal fileRefusal(const char* textId, const QString& path, const QString& now = QString())
{
    QStringList names{QDir::toNativeSeparators(path)};
    if (!now.isEmpty())
        names << QDir::toNativeSeparators(now);
    return WriteRefusal(QStringLiteral("msg_7"), QLatin1String(textId), WriteRefusal::Kind::Warning, names);
}

// A file that is no longer under its name: moved (to where) or deleted, where a connection of
// the program still holds it; else the one or the other.
WriteRefusal goneRefusal(const QString& path, const FileIdentity& identity)
{
    if (identity.known()) {
        if (const std::optional<QString> now = heldFileNow(identity)) {
            if (now->isEmpty())
                return fileRefusal("dbfile_deleted", path);
            return fileRefusal("dbfile_moved", path, *now);
        }
    }
    return fileRefusal("dbfile_gone", path);
}

// Whether a connection of this access writes to its file.
bool writesToFile(Connection::Access access)
{
    return access == Connection::Access::ReadWrite || access == Connection::Access::KeepJournal;
}

} // namespace

Connection::FileIdentity Connection::FileIdentity::at(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return {quint64(info.st_dev), quint64(info.st_ino)};
#else
    Q_UNUSED(path);
#endif
    return {};
}

Connection::Connection(const QString& path, Access access) : Connection(path, access, FileIdentity{})
{
}

Connection::Connection(const QString& path, Access access, const FileIdentity& sameFileAs)
    : m_name(nextConnectionName()), m_path(path), m_access(access)
{
    const auto gone = [&] { return goneRefusal(path, sameFileAs.known() ? sameFileAs : OpenDatabaseFile::openedAs(path)); };
    const QFileInfo file(path);
    if (!file.exists())
        throw gone();
    if (!file.isFile())
        throw databaseError(QStringLiteral("No database file: %1").arg(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // The driver must not create a missing file, not even one that goes after the look above:
    // a connection that writes names its file as a URI that opens it for writing only where it
    // is.
    const bool readOnly = !writesToFile(access);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=500");
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    if (access == Access::ReadOnly) {
        db.setDatabaseName(path);
    } else {
        QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
        uri.setQuery(access == Access::Immutable ? QStringLiteral("immutable=1") : QStringLiteral("mode=rw"));
        db.setDatabaseName(QString::fromUtf8(uri.toEncoded()));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    }
    db.setConnectOptions(options);
    if (!db.open()) {
        const QString msg = errorText(db.lastError());
        const int code = db.lastError().nativeErrorCode().toInt();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        if (!QFileInfo::exists(path))
            throw gone();
        // Opened by name before (the window's connection, a job's beside it), the file has
        // since been closed to this user.
        if (!QFileInfo(path).isReadable())
            throw fileRefusal("dbfile_nowunreadable", path);
        throw sqliteError(code, msg, path);
    }
    try {
        harden(handle());
        // The file SQLite opened, unless it went from its name meanwhile.
        int moved = 0;
        sqlite3_file_control(handle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved);
        if (moved)
            throw gone();
        m_identity = FileIdentity::at(path);
        m_openFile = std::make_unique<OpenDatabaseFile>(path, m_identity);
        if (sameFileAs.known() && m_identity.known() && m_identity != sameFileAs)
            throw fileRefusal("dbfile_replaced", path);
        // SQLite opens a file it may not write to for reading only.
        if (writesToFile(access) && sqlite3_db_readonly(handle(), "main") == 1)
            throw fileRefusal("dbfile_nowreadonly", path);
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
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        m_openFile.reset();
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
    m_openFile.reset();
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

void Connection::requireWritableInPlace() const
{
    int moved = 0;
    if (sqlite3_file_control(handle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        if (QFileInfo::exists(m_path))
            throw fileRefusal("dbfile_replaced", m_path);
        throw goneRefusal(m_path, m_identity);
    }
    const QFileInfo file(m_path);
    if (!file.isReadable())
        throw fileRefusal("dbfile_nowunreadable", m_path);
    if (!file.isWritable())
        throw fileRefusal("dbfile_nowreadonly", m_path);
}

void Connection::throwStatementError(const QSqlError& error) const
{
    const int code = error.nativeErrorCode().toInt();
    // A connection that writes and is refused the write: its file went from its name or was
    // made read-only (SQLite tells a moved file so too); else a fault of SQLite's side files.
    if ((code & 0xff) == SQLITE_READONLY && writesToFile(m_access)) {
        requireWritableInPlace();
        throw fileRefusal("dbfile_nowreadonly", m_path);
    }
    throw sqliteError(code, errorText(error), m_path);
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& params) const
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throwStatementError(q.lastError());
    // Dates, date-times and Booleans go in their stored forms, never as the driver's own.
    for (const QVariant& p : params)
        q.addBindValue(StoredFormat::bindable(p));
    if (!q.exec()) {
        RunningTotals::stepFailed(handle());
        if (m_txDepth == 0 && m_collector)
            m_collector->discardPending();
        throwStatementError(q.lastError());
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
        // Nothing is written to a file that went from its name or was made read-only: the
        // operation is refused before it begins, and the page keeps what it holds.
        if (writesToFile(m_connection.m_access))
            m_connection.requireWritableInPlace();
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
