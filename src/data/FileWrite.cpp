/*
 * Writes whole files so that a failure leaves any earlier file of that name as it was. whole()
 * uses QSaveFile. privateLike() does too on other systems, but on Unix it writes a temporary file
 * and renames it over the target. Both writers first refuse the database file the program holds
 * open, and each failure becomes a refusal naming the native path and the system's reason.
 */
#include "data/FileWrite.h"
#include "data/OpenDatabaseFile.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileWrite {

WriteRefusal refusal(const QString& path, const QString& reason)
{
    return WriteRefusal(QStringLiteral("msg_122"), QStringLiteral("file_notwritten"), WriteRefusal::Kind::Error,
                        {QDir::toNativeSeparators(path), reason});
}

void refuseTheOpenDatabase(const QString& path)
{
    if (OpenDatabaseFile::inUse(path))
        throw refusal(path, tr_("file_isdatabase"));
}

void whole(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode)
{
    refuseTheOpenDatabase(path);
    QSaveFile file(path);
    // A short write or a failed commit throws; the uncommitted QSaveFile is then discarded, and
    // errorString() supplies the reason.
    if (!file.open(QIODevice::WriteOnly | mode) || file.write(bytes) != bytes.size() || !file.commit())
        throw refusal(path, file.errorString());
}

#ifdef Q_OS_UNIX

int givePermissionsOf(int fd, const QString& like)
{
    struct stat source {};
    if (::stat(QFile::encodeName(like).constData(), &source) != 0)
        return errno;
    // Only the read, write and execute bits of owner, group and others are copied, so setuid,
    // setgid and sticky bits of `like` are dropped.
    return ::fchmod(fd, source.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) == 0 ? 0 : errno;
}

void privateLike(const QString& path, const QByteArray& bytes, const QString& like, QIODevice::OpenMode)
{
    // A temporary file beside the target is made readable and writable by its owner alone;
    // it takes the target's place once complete (a line end is the same in text on this
    // system, so the mode changes nothing).
    refuseTheOpenDatabase(path);
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        throw refusal(path, file.errorString());
    const int why = like.isEmpty() ? 0 : givePermissionsOf(file.handle(), like);
    // ENOENT means `like` is gone, so the file keeps the owner-only mode QTemporaryFile created it
    // with.
    if (why != 0 && why != ENOENT)
        throw refusal(path, qt_error_string(why));
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw refusal(path, file.errorString());
    ::fsync(file.handle()); // where the system can
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw refusal(path, qt_error_string(errno));
    // Auto-removal is turned off only once the rename has succeeded, so any earlier throw lets the
    // destructor delete the temporary file.
    file.setAutoRemove(false);
}

#else

void privateLike(const QString& path, const QByteArray& bytes, const QString& like, QIODevice::OpenMode mode)
{
    refuseTheOpenDatabase(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode) ||
        (!like.isEmpty() && QFile::exists(like) && !file.setPermissions(QFile::permissions(like))) ||
        file.write(bytes) != bytes.size() || !file.commit())
        throw refusal(path, file.errorString());
}

#endif

} // namespace FileWrite
