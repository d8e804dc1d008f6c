#pragma once
// One SQLite connection through Qt's driver, with the pragmas every connection of the
// program sets (write-ahead journal, 500 ms busy time-out, foreign keys on). A read-only
// connection looks at a file without changing a byte of it (its journal mode stays).
#include "data/CommitNotice.h"

// A connection that keeps the journal writes without switching the file's journal mode (the
// schema upgrade: a file whose upgrade fails stays in the mode it had). An immutable one reads
// a file that nothing has open and nothing writes, without a lock and without making the
// journal files beside it.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
class OpenDatabaseFile;
class RunningTotals;
class WriteCollector;

class Connection {
public:
    enum class Access { ReadWrite, ReadOnly, KeepJournal, Immutable };

    // The file a connection has open, by the system's numbers for it (none where the system
    // gives none): what tells it apart from another file put under the same name later.
    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        bool known() const { return inode != 0; }
        bool operator==(const FileIdentity&) const = default;
        // The file under the name now, asked of the system by its name (which opens nothing);
        // none when nothing is there.
        static FileIdentity at(const QString& path);
    };

    // Opens an existing file (never creates one, not even when it goes at the moment it is
    // opened) and sets the pragmas. A file that is not there is a refusal (WriteRefusal) that
    // says what became of it where this program had it open (moved, deleted); one that is
    // opened to be written but can only be read (made read-only while the program runs) is a
    // refusal too. Throws AppError otherwise.
    explicit Connection(const QString& path, Access access = Access::ReadWrite);
    // The same, for the file that another connection of the program has open (a job's
    // connection beside the window's, which has `sameFileAs`): another file under the name (the
    // first one moved or deleted and another put there) is refused as well.
    Connection(const QString& path, Access access, const FileIdentity& sameFileAs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // What every handle of the program switches off, also the raw ones opened beside a
    // Connection (backup copies, checks): the two-argument fts3_tokenizer(), with which a
    // statement replaces a function pointer of the process. Throws AppError when it cannot.
    static void harden(sqlite3* handle);

    const QString& path() const { return m_path; }
    // The file this connection has open.
    const FileIdentity& identity() const { return m_identity; }

    // Before a write: throws the plain refusal (WriteRefusal) that names the file and says what
    // became of it since it was opened, when it is no longer under its name (moved, renamed,
    // deleted, replaced by another file) or can no longer be written (made read-only). Asks the
    // system by the file's name and SQLite, never by opening the file.
    void requireWritableInPlace() const;
    QSqlDatabase db() const;
    // The raw handle of the same connection, for the calls Qt has no wrapper for.
    sqlite3* handle() const;

    // Prepares, binds the values in order (in their stored forms, StoredFormat::bindable)
    // and executes. Throws AppError on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {}) const;
    // The reading call beside exec(): one statement that only reads (sqlite3_stmt_readonly),
    // with its values bound as exec() binds them. A statement that would write, or more than
    // one statement, is refused before anything runs. Throws AppError.
    QSqlQuery query(const QString& sql, const QVariantList& params = {}) const;
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    // The connection's own authorizer back on handle(), after a caller compiled a statement
    // under a guard of its own (ReadOnlyStatement).
    void restoreAuthorizer() const;
    // Rows changed by the last write statement of this connection.
    int changes() const;
    // Rows this connection has inserted, updated or deleted since it was opened.
    qint64 totalChanges() const;
    // "pragma data_version": moves when another connection commits to the file.
    qint64 dataVersion() const;
    // The sums of vehicles' rows this connection keeps up to date as it writes (RunningTotals).
    RunningTotals& totals() const { return *m_totals; }

    bool inTransaction() const { return m_txDepth > 0; }
    // Runs once when the open transaction ends: with true after its commit, with false after
    // its rollback. Lets a helper that joined a caller's transaction undo its in-memory
    // bookkeeping when the caller's operation fails later. Throws outside a transaction.
    void onTransactionEnd(std::function<void(bool committed)> callback);

    // The commit notice: the connection notes every row its statements write (WriteCollector);
    // once the operation's outermost transaction has committed, the listener hears what it
    // wrote, once. A rolled-back operation announces nothing. A statement outside a
    // transaction is announced as soon as it has run.
    using CommitListener = std::function<void(const CommitNotice& notice)>;
    void setCommitListener(CommitListener listener);
    // Hands what has committed to the listener now. exec() and the transactions do it
    // themselves; a caller that runs statements on handle() directly, outside a transaction
    // (a one-statement handle), calls it after them.
    void announceCommitted() const;

    // Asked at the start of each commit of the connection, before SQLite writes anything of it
    // (its commit hook): false turns the commit into a rollback, and the COMMIT fails. Empty:
    // every commit goes ahead. A connection that cannot write has no commits to ask about.
    void setCommitGate(std::function<bool()> gate);

private:
    friend class Transaction;
    void finishTransaction(bool committed);
    // The failure of a statement, sorted by SQLite's code; a write refused because the file
    // can no longer be written is told as requireWritableInPlace tells it.
    [[noreturn]] void throwStatementError(const QSqlError& error) const;
    std::vector<std::function<void(bool)>> m_txEndCallbacks;
    // The file noted as open in the process while the connection holds it.
    std::unique_ptr<OpenDatabaseFile> m_openFile;
    std::unique_ptr<RunningTotals> m_totals;
    std::unique_ptr<WriteCollector> m_collector; // read-write connections only
    CommitListener m_commitListener;
    QString m_name;
    QString m_path;
    Access m_access;
    FileIdentity m_identity;
    int m_txDepth = 0;
    bool m_txFailed = false;
};

// One user operation that writes: BEGIN IMMEDIATE on the outermost level, joined by the
// helpers that the operation calls. The outermost commit() commits; destruction without
// commit() rolls the whole operation back.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    bool isOutermost() const { return m_outermost; }

private:
    Connection& m_connection;
    bool m_outermost = false;
    bool m_done = false;
};
