#include "data/SchemaUpgradeBackup.h"

#include "data/AppError.h"
#include "data/Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>
#include <unistd.h>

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

bool sameBytes(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    constexpr qint64 Chunk = 1 << 20;
    while (!first.atEnd()) {
        const QByteArray x = first.read(Chunk);
        if (x.isEmpty() || x != second.read(Chunk))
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
            for (int n = 1; QFileInfo::exists(name(n)); ++n)
                if (sameBytes(name(n), source))
                    return name(n);
            QFile from(source);
            if (!from.open(QIODevice::ReadOnly))
                throw databaseError(from.errorString());
            PartialCopy copy(name(1));
            constexpr qint64 Chunk = 1 << 20;
            while (!from.atEnd()) {
                const QByteArray bytes = from.read(Chunk);
                if (bytes.isEmpty() || copy.file().write(bytes) != bytes.size())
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
