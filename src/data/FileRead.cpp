#include "data/FileRead.h"

#include "data/JobContext.h"
#include "data/OpenDatabaseFile.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <new>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileRead {

namespace {

// The bytes read at once: a piece comes in well under a second even from a slow network folder.
constexpr qint64 readPiece = 64 * 1024;
// How long a source that sends slowly is waited for before `between` is asked again.
constexpr int slowSourceWaitMs = 100;

// Appends up to one piece to `bytes` by `readInto` (which returns the bytes read, 0 at the end,
// -1 when nothing came). Returns what `readInto` returned.
template <class ReadInto>
qint64 appendPiece(QByteArray& bytes, ReadInto&& readInto)
{
    const qsizetype had = bytes.size();
    bytes.resize(had + readPiece);
    const qint64 got = readInto(bytes.data() + had, readPiece);
    bytes.resize(had + std::max<qint64>(got, 0));
    return got;
}

#ifdef Q_OS_UNIX

class OpenDescriptor {
public:
    explicit OpenDescriptor(int fd) : m_fd(fd) {}
    ~OpenDescriptor() { ::close(m_fd); }
    OpenDescriptor(const OpenDescriptor&) = delete;
    OpenDescriptor& operator=(const OpenDescriptor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Refuses what `status` says is nothing the reading takes.
void refuseKind(const QString& path, const struct stat& status, Takes takes)
{
    if (S_ISDIR(status.st_mode))
        throw refusal(path, qt_error_string(EISDIR));
    if (S_ISREG(status.st_mode) || (takes == Takes::RegularFileOrPipe && S_ISFIFO(status.st_mode)))
        return;
    throw refusal(path, tr_("file_notregular"));
}

QByteArray readWhole(const QString& path, const Between& between, Takes takes)
{
    const QByteArray name = QFile::encodeName(path);
    // What the name is, before it is opened: opening a device may already do something.
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0)
        throw refusal(path, qt_error_string(errno));
    refuseKind(path, status, takes);
    // Not blocking: a pipe opens at once, also before anything writes to it, so that its
    // waiting is done below where `between` is asked.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw refusal(path, qt_error_string(errno));
    const OpenDescriptor file(fd);
    if (::fstat(fd, &status) != 0)
        throw refusal(path, qt_error_string(errno));
    refuseKind(path, status, takes);
    const bool regular = S_ISREG(status.st_mode);
    const qint64 size = regular ? qint64(status.st_size) : 0;

    QByteArray bytes;
    for (;;) {
        if (!regular) {
            pollfd ready{fd, POLLIN, 0};
            const int polled = ::poll(&ready, 1, slowSourceWaitMs);
            if (polled < 0 && errno != EINTR)
                throw refusal(path, qt_error_string(errno));
            if (polled <= 0) {
                if (between)
                    between(bytes.size(), size);
                continue;
            }
        }
        int failure = 0;
        const qint64 got = appendPiece(bytes, [fd, &failure](char* into, qint64 room) {
            const qint64 n = qint64(::read(fd, into, std::size_t(room)));
            failure = n < 0 ? errno : 0;
            return n;
        });
        if (got == 0)
            break;
        if (got < 0) {
            if (failure == EINTR || failure == EAGAIN || failure == EWOULDBLOCK)
                continue;
            throw refusal(path, qt_error_string(failure));
        }
        if (between)
            between(bytes.size(), size);
    }
    return bytes;
}

#else

QByteArray readWhole(const QString& path, const Between& between, Takes takes)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isDir() && !info.isFile())
        throw refusal(path, tr_("file_notregular"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw refusal(path, file.errorString());
    if (takes == Takes::RegularFile && file.isSequential())
        throw refusal(path, tr_("file_notregular"));
    const qint64 size = file.isSequential() ? 0 : file.size();
    QByteArray bytes;
    for (;;) {
        const qint64 got = appendPiece(bytes, [&file](char* into, qint64 room) { return file.read(into, room); });
        if (got == 0)
            break;
        if (got < 0)
            throw refusal(path, file.errorString());
        if (between)
            between(bytes.size(), size);
    }
    return bytes;
}

#endif

} // namespace

WriteRefusal refusal(const QString& path, const QString& reason)
{
    return WriteRefusal(QStringLiteral("msg_122"), QStringLiteral("file_notread"), WriteRefusal::Kind::Error,
                        {QDir::toNativeSeparators(path), reason});
}

WriteRefusal noMemory(const QString& path)
{
    return refusal(path, tr_("file_nomemory"));
}

QByteArray whole(const QString& path, const Between& between, Takes takes)
{
    // The database the program works on is never opened beside SQLite: closing the reading's
    // descriptor would end the process's locks on it.
    if (OpenDatabaseFile::inUse(path))
        throw refusal(path, tr_("file_isdatabase"));
    // What was read is let go before the refusal is made.
    try {
        return readWhole(path, between, takes);
    } catch (const std::bad_alloc&) {
        throw noMemory(path);
    }
}

Between reporting(JobContext& context, const QString& text)
{
    context.progress(0, 0, text);
    return [&context, text](qint64 read, qint64 size) {
        context.progress(read, size, text);
        context.throwIfCancelled();
    };
}

Between atMost(const QString& path, qint64 largest, const QString& tooLarge, Between then)
{
    return [path, largest, tooLarge, then = std::move(then)](qint64 read, qint64 size) {
        if (read > largest || size > largest)
            throw refusal(path, tooLarge);
        if (then)
            then(read, size);
    };
}

QString text(const QString& path, qint64 largest, const QString& tooLarge)
{
    const QByteArray bytes = whole(path, atMost(path, largest, tooLarge));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(bytes);
    if (utf8.hasError() || bytes.contains('\0'))
        throw refusal(path, tr_("file_nottext"));
    return decoded;
}

} // namespace FileRead
