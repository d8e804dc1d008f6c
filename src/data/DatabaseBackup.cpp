#include "data/DatabaseBackup.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/JobContext.h"
#include "data/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// The files SQLite keeps beside a database while it is open.
const char* const sideFileSuffixes[] = {"-journal", "-wal", "-shm"};

QString canonicalOrPlanned(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

std::filesystem::path nativePath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

struct FinishBackup {
    void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};

// The temporary copy and its side files, removed unless the copy took the target's place.
class TemporaryCopy {
public:
    // A file left there by an earlier copy is overwritten by this one.
    explicit TemporaryCopy(QString path) : m_path(std::move(path)) {}
    ~TemporaryCopy()
    {
        if (!m_kept)
            remove();
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    const QString& path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    void remove() const
    {
        QFile::remove(m_path);
        for (const char* suffix : sideFileSuffixes)
            QFile::remove(m_path + QLatin1String(suffix));
    }

    QString m_path;
    bool m_kept = false;
};

AppError copyError(sqlite3* db, int code, const QString& path)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    return sqliteError(code, QStringLiteral("The backup copy \"%1\" failed: %2").arg(QDir::toNativeSeparators(path), message),
                       path);
}

} // namespace

namespace DatabaseBackup {

bool sameFile(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    return canonicalOrPlanned(a).compare(canonicalOrPlanned(b), sensitivity) == 0;
}

QString temporaryPath(const QString& target)
{
    return QFileInfo(target).absoluteFilePath() + QStringLiteral(".part");
}

void copy(Connection& source, const QString& target,
          const std::function<void(int remaining, int pageCount)>& afterStep)
{
    if (sameFile(source.path(), target))
        throw AppError(ErrorClass::InvalidArgument,
                       QStringLiteral("The backup cannot replace the open database \"%1\"")
                           .arg(QDir::toNativeSeparators(target)));
    TemporaryCopy temporary(temporaryPath(target));
    const QByteArray temporaryName = QFile::encodeName(temporary.path());

    sqlite3* rawCopy = nullptr;
    const int opened =
        sqlite3_open_v2(temporaryName.constData(), &rawCopy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, CloseDatabase> copyDb(rawCopy);
    if (opened != SQLITE_OK)
        throw copyError(rawCopy, opened, temporary.path());
    Connection::harden(copyDb.get());

    {
        std::unique_ptr<sqlite3_backup, FinishBackup> backup(
            sqlite3_backup_init(copyDb.get(), "main", source.handle(), "main"));
        if (!backup)
            throw copyError(copyDb.get(), sqlite3_extended_errcode(copyDb.get()), temporary.path());
        for (;;) {
            const int stepped = sqlite3_backup_step(backup.get(), pagesPerStep);
            if (stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED)
                QThread::msleep(busyWaitMs);
            else if (stepped != SQLITE_OK && stepped != SQLITE_DONE)
                break; // finish() tells the failure
            afterStep(sqlite3_backup_remaining(backup.get()), sqlite3_backup_pagecount(backup.get()));
            if (stepped == SQLITE_DONE)
                break;
        }
        const int finished = sqlite3_backup_finish(backup.release());
        if (finished != SQLITE_OK)
            throw copyError(copyDb.get(), finished, temporary.path());
    }

    // Only a sound copy replaces what the user had at the target.
    {
        SqliteStatement check(copyDb.get(), QStringLiteral("PRAGMA integrity_check"));
        const QString verdict = check.step() ? check.value(0).toString() : QString();
        if (verdict != QLatin1String("ok") || check.step())
            throw AppError(ErrorClass::DatabaseError,
                           QStringLiteral("The backup copy \"%1\" did not pass the integrity check: %2")
                               .arg(QDir::toNativeSeparators(temporary.path()), verdict));
    }
    const int closed = sqlite3_close(copyDb.get());
    if (closed != SQLITE_OK)
        throw copyError(copyDb.get(), closed, temporary.path());
    (void)copyDb.release();

    // The side files of an earlier database at the target would be read with the new one.
    for (const char* suffix : sideFileSuffixes) {
        const QString side = target + QLatin1String(suffix);
        if (QFileInfo::exists(side) && !QFile::remove(side))
            throw AppError(ErrorClass::InOutError,
                           QStringLiteral("The backup cannot replace \"%1\": \"%2\" is in use")
                               .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(side)));
    }
    std::error_code failure;
    std::filesystem::rename(nativePath(temporary.path()), nativePath(target), failure);
    if (failure)
        throw AppError(ErrorClass::InOutError, QStringLiteral("The backup cannot replace \"%1\": %2")
                                                   .arg(QDir::toNativeSeparators(target),
                                                        QString::fromLocal8Bit(failure.message().c_str())));
    temporary.keep();
}

Job job(const QString& target)
{
    return {QLatin1String(procedureName), Job::Access::Reads, [target](JobContext& context) -> QVariant {
                copy(context.connection(), target, [&context](int remaining, int pageCount) {
                    context.progress(pageCount - remaining, pageCount);
                    context.throwIfCancelled();
                });
                return QVariant();
            }};
}

} // namespace DatabaseBackup
