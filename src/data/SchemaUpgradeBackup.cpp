#include "data/SchemaUpgradeBackup.h"

#include "data/AppError.h"
#include "data/Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace SchemaUpgradeBackup {

namespace {

struct UpgradeDbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, UpgradeDbCloser>;

SqliteHandle openRaw(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    SqliteHandle handle(db);
    if (rc != SQLITE_OK)
        throw databaseError(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
    Connection::harden(db);
    sqlite3_busy_timeout(db, 500);
    return handle;
}

// The connection's database file as SQLite holds it open. Its bytes are read through SQLite's
// own descriptor: a descriptor of our own, closed after the copy, would end every lock the
// process holds on the file, the open transaction's among them, and let another installation
// write to the file (or, in the write-ahead journal, take itself for the last one and remove
// the log) while the upgrade goes on.
class HeldFile {
public:
    explicit HeldFile(const Connection& c)
    {
        if (sqlite3_file_control(c.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK || !m_file
            || !m_file->pMethods)
            throw databaseError(QStringLiteral("the open database file cannot be read"));
    }

    qint64 size() const
    {
        sqlite3_int64 size = 0;
        const int rc = m_file->pMethods->xFileSize(m_file, &size);
        if (rc != SQLITE_OK)
            throw databaseError(QString::fromUtf8(sqlite3_errstr(rc)));
        return size;
    }

    // The `length` bytes at `offset`, all within size().
    QByteArray read(qint64 offset, qint64 length) const
    {
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        const int rc = m_file->pMethods->xRead(m_file, bytes.data(), int(length), offset);
        if (rc != SQLITE_OK)
            throw databaseError(QString::fromUtf8(sqlite3_errstr(rc)));
        return bytes;
    }

private:
    sqlite3_file* m_file = nullptr;
};

constexpr qint64 CopyChunk = 1 << 20;

// Whether the file `copy` holds the bytes of the held file.
bool sameBytes(const QString& copy, const HeldFile& source)
{
    QFile file(copy);
    const qint64 size = source.size();
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    for (qint64 offset = 0; offset < size; offset += CopyChunk) {
        const qint64 length = std::min(CopyChunk, size - offset);
        if (file.read(length) != source.read(offset, length))
            return false;
    }
    return true;
}

// A new file beside the copy's final name, readable by its owner only from the start (the
// copy holds every record, passwords' hashes included), renamed into place once complete, so
// that an interrupted copy never stands under the name of a copy.
class PartialCopy {
public:
    explicit PartialCopy(const QString& finalName) : m_file(finalName + QStringLiteral(".XXXXXX.part"))
    {
        if (!m_file.open())
            throw databaseError(m_file.errorString());
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ~PartialCopy()
    {
        if (!m_done)
            QFile::remove(m_file.fileName());
    }
    PartialCopy(const PartialCopy&) = delete;
    PartialCopy& operator=(const PartialCopy&) = delete;

    QTemporaryFile& file() { return m_file; }
    QString path() const { return m_file.fileName(); }

    // Makes the copy durable and gives it the first free name of `names`; never replaces a file.
    QString finish(const std::function<QString(int)>& names)
    {
        m_file.flush();
        if (::fsync(m_file.handle()) != 0)
            throw databaseError(QStringLiteral("the copy could not be written to the disk"));
        m_file.setAutoRemove(false);
        m_file.close();
        for (int n = 1; n < 1000; ++n) {
            const QString target = names(n);
            if (QFileInfo::exists(target))
                continue;
            if (QFile::rename(m_file.fileName(), target)) {
                m_done = true;
                return target;
            }
        }
        throw databaseError(QStringLiteral("the copy could not be given a free name beside %1").arg(names(1)));
    }

private:
    QTemporaryFile m_file;
    bool m_done = false;
};

} // namespace

// Copies the file beside itself before the first write, as the transaction that the first
// step holds finds it. No other connection can write meanwhile, so the file's own bytes are
// the file as it was, header and journal mode included, unless committed pages still stand in
// a write-ahead log that another installation keeps from being checkpointed: then SQLite's
// online backup copies the records (`exact` false). A copy of this version with the same bytes
// that an interrupted attempt left is the copy: a file gets one per version.
QString backUp(const Connection& c, int version, bool& exact)
{
    const QString source = QFileInfo(c.path()).absoluteFilePath();
    const auto name = [&](int n) {
        return n == 1 ? QStringLiteral("%1.v%2.bak").arg(source, QString::number(version))
                      : QStringLiteral("%1.v%2.%3.bak").arg(source, QString::number(version), QString::number(n));
    };
    const bool wal = c.scalar(QStringLiteral("pragma journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    exact = !wal || QFileInfo(source + QStringLiteral("-wal")).size() == 0;
    QString error;
    try {
        if (exact) {
            const HeldFile from(c);
            for (int n = 1; QFileInfo::exists(name(n)); ++n)
                if (sameBytes(name(n), from))
                    return name(n);
            PartialCopy copy(name(1));
            const qint64 size = from.size();
            for (qint64 offset = 0; offset < size; offset += CopyChunk) {
                const QByteArray bytes = from.read(offset, std::min(CopyChunk, size - offset));
                if (copy.file().write(bytes) != bytes.size())
                    throw databaseError(copy.file().errorString());
            }
            return copy.finish(name);
        }
        // A reader of its own feeds the online backup (the writing connection may not).
        PartialCopy copy(name(1));
        copy.file().close();
        {
            const SqliteHandle from = openRaw(source, SQLITE_OPEN_READONLY);
            const SqliteHandle to = openRaw(copy.path(), SQLITE_OPEN_READWRITE);
            sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
            if (!backup)
                throw databaseError(QString::fromUtf8(sqlite3_errmsg(to.get())));
            const int rc = sqlite3_backup_step(backup, -1);
            if (rc != SQLITE_DONE)
                error = QString::fromUtf8(sqlite3_errstr(rc));
            if (sqlite3_backup_finish(backup) != SQLITE_OK && error.isEmpty())
                error = QString::fromUtf8(sqlite3_errmsg(to.get()));
            if (!error.isEmpty())
                throw databaseError(error);
        }
        if (!copy.file().open())
            throw databaseError(copy.file().errorString());
        return copy.finish(name);
    } catch (const AppError& e) {
        error = e.message();
    }
    throw databaseError(QStringLiteral("the copy of the file could not be written beside it as %1 (%2)").arg(name(1), error));
}

// Before the first write: a file in the write-ahead journal whose log this connection can
// empty into the file gets a byte copy. Another installation that reads the file keeps the
// log; then the copy is one of the records (backUp).
void checkpointForCopy(Connection& c)
{
    if (c.scalar(QStringLiteral("pragma journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return;
    try {
        c.exec(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
    } catch (const AppError&) {
        // Another installation holds the log; the copy takes the records instead.
    }
}

} // namespace SchemaUpgradeBackup
