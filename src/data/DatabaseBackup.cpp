#include "data/DatabaseBackup.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/FileWrite.h"
#include "data/JobContext.h"
#include "data/SqliteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    // A file left there by an earlier copy goes first: one that another copy still writes
    // once that copy lets go of it (`waiting` hears every wait), one left by a copy that was
    // killed at once.
    TemporaryCopy(QString path, const std::function<void()>& waiting) : m_path(std::move(path))
    {
        waitWhileWritten(waiting);
        remove();
    }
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
    void waitWhileWritten(const std::function<void()>& waiting) const
    {
        if (!QFileInfo::exists(m_path))
            return;
        sqlite3* raw = nullptr;
        const int opened = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        const std::unique_ptr<sqlite3, CloseDatabase> earlier(raw);
        if (opened != SQLITE_OK)
            return; // no database: nobody writes it
        for (;;) {
            const int begun = sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            if (begun == SQLITE_OK)
                sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            if ((begun & 0xff) != SQLITE_BUSY && (begun & 0xff) != SQLITE_LOCKED)
                return;
            QThread::msleep(DatabaseBackup::busyWaitMs);
            waiting();
        }
    }

    void remove() const
    {
        QFile::remove(m_path);
        for (const char* suffix : sideFileSuffixes)
            QFile::remove(m_path + QLatin1String(suffix));
    }

    QString m_path;
    bool m_kept = false;
};

// Makes the empty file with the permissions of the file `like`, before SQLite opens it, so
// that the copy is never readable by more users than the database is. A folder that refuses
// the file is the user's choice of `target`: the refusal names it.
void createLike(const QString& path, const QString& like, const QString& target)
{
#ifdef Q_OS_UNIX
    struct stat source {};
    if (::stat(QFile::encodeName(like).constData(), &source) != 0)
        return; // SQLite makes the file with its own permissions
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw FileWrite::refusal(target, QString::fromLocal8Bit(std::strerror(errno)));
    const int why = FileWrite::givePermissionsOf(fd, like);
    ::close(fd);
    if (why != 0)
        throw FileWrite::refusal(target, QString::fromLocal8Bit(std::strerror(why)));
#else
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw FileWrite::refusal(target, file.errorString());
    file.close();
    QFile::setPermissions(path, QFile::permissions(like));
#endif
}

// The source's one read transaction for the whole copy (unless its caller holds one): every
// step reads the same snapshot of the file, whatever others commit meanwhile.
class Snapshot {
public:
    explicit Snapshot(sqlite3* db) : m_db(db)
    {
        if (!sqlite3_get_autocommit(m_db))
            return;
        if (sqlite3_exec(m_db, "BEGIN; SELECT count(*) FROM sqlite_schema;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const int code = sqlite3_extended_errcode(m_db);
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            if (!sqlite3_get_autocommit(m_db))
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw sqliteError(code, QStringLiteral("The backup cannot read the database: %1").arg(message),
                              QString::fromUtf8(sqlite3_db_filename(m_db, "main")));
        }
        m_own = true;
    }
    ~Snapshot()
    {
        if (m_own)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    sqlite3* m_db;
    bool m_own = false;
};

// A failure of the copy, sorted by the file it concerns. The copy reads the database and writes
// the temporary file beside the user's target (`db` is its handle): a read SQLite found failing
// or corrupt, with no error on the temporary file, is the database's, told as sqliteError sorts
// it; memory that ran out is the machine's; anything else concerns the target (a disk that
// fails or is full, a share that loses its lock) and is the plain refusal that names it.
[[noreturn]] void throwCopyError(sqlite3* db, int failed, const QString& target, const QString& database)
{
    // The handle keeps the extended code of what a call returned by its primary code.
    const int code = db && (sqlite3_extended_errcode(db) & 0xff) == (failed & 0xff) ? sqlite3_extended_errcode(db) : failed;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    const int primary = code & 0xff;
    if (primary == SQLITE_NOMEM)
        throw sqliteError(code, message);
    int targetErrno = 0;
    if (db)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &targetErrno);
    const bool reading = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || code == SQLITE_IOERR_READ ||
                         code == SQLITE_IOERR_SHORT_READ;
    if (reading && targetErrno == 0)
        throw sqliteError(code, QStringLiteral("The backup cannot read the database: %1").arg(message), database);
    throw FileWrite::refusal(target, targetErrno != 0 ? qt_error_string(targetErrno) : message);
}

// Runs a step on the temporary copy's handle (the check of the copy) with its failure sorted
// as throwCopyError sorts it.
template <class Step>
void onCopy(sqlite3* db, const QString& target, const QString& database, Step&& step)
{
    try {
        std::forward<Step>(step)();
    } catch (const WriteRefusal&) {
        throw;
    } catch (const AppError& e) {
        if (e.sqliteCode() == 0)
            throw;
        throwCopyError(db, e.sqliteCode(), target, database);
    }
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
    // While another copy writes the temporary file, this one waits, telling how far it is.
    const int sourcePages = std::max(1, int(source.scalar(QStringLiteral("PRAGMA page_count")).toLongLong()));
    TemporaryCopy temporary(temporaryPath(target), [&] { afterStep(sourcePages, sourcePages); });
    const QByteArray temporaryName = QFile::encodeName(temporary.path());
    createLike(temporary.path(), source.path(), target);

    sqlite3* rawCopy = nullptr;
    const int opened =
        sqlite3_open_v2(temporaryName.constData(), &rawCopy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, CloseDatabase> copyDb(rawCopy);
    if (opened != SQLITE_OK)
        throwCopyError(rawCopy, opened, target, source.path());
    Connection::harden(copyDb.get());

    int pageCount = 0;
    {
        const Snapshot snapshot(source.handle());
        std::unique_ptr<sqlite3_backup, FinishBackup> backup(
            sqlite3_backup_init(copyDb.get(), "main", source.handle(), "main"));
        if (!backup)
            throwCopyError(copyDb.get(), sqlite3_extended_errcode(copyDb.get()), target, source.path());
        for (;;) {
            const int stepped = sqlite3_backup_step(backup.get(), pagesPerStep);
            if (stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED)
                QThread::msleep(busyWaitMs);
            else if (stepped != SQLITE_OK && stepped != SQLITE_DONE)
                break; // finish() tells the failure
            pageCount = sqlite3_backup_pagecount(backup.get());
            afterStep(sqlite3_backup_remaining(backup.get()), pageCount);
            if (stepped == SQLITE_DONE)
                break;
        }
        const int finished = sqlite3_backup_finish(backup.release());
        if (finished != SQLITE_OK)
            throwCopyError(copyDb.get(), finished, target, source.path());
    }

    // Only a sound copy replaces what the user had at the target. (SQLite's check runs inside
    // one step of its own: a cancel meanwhile is heard when it ends.)
    onCopy(copyDb.get(), target, source.path(), [&] {
        SqliteStatement check(copyDb.get(), QStringLiteral("PRAGMA quick_check"));
        const QString verdict = check.step() ? check.value(0).toString() : QString();
        if (verdict != QLatin1String("ok") || check.step())
            throw AppError(ErrorClass::DatabaseError,
                           QStringLiteral("The backup copy \"%1\" did not pass the quick check: %2")
                               .arg(QDir::toNativeSeparators(temporary.path()), verdict));
    });
    afterStep(0, pageCount);
    const int closed = sqlite3_close(copyDb.get());
    if (closed != SQLITE_OK)
        throwCopyError(copyDb.get(), closed, target, source.path());
    (void)copyDb.release();

    // The side files of an earlier database at the target would be read with the new one.
    // One the system keeps is that file's refusal, as a target it refuses is.
    for (const char* suffix : sideFileSuffixes) {
        QFile side(target + QLatin1String(suffix));
        if (side.exists() && !side.remove())
            throw FileWrite::refusal(side.fileName(), side.errorString());
    }
    std::error_code failure;
    std::filesystem::rename(nativePath(temporary.path()), nativePath(target), failure);
    if (failure)
        throw FileWrite::refusal(target, QString::fromLocal8Bit(failure.message().c_str()));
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
