/*
 * Makes the special name in the constructor and, if that worked, starts one watch thread for it.
 * For the pipe, the thread is a writer that comes after a delay; for the /dev/zero link, it is a
 * monitor of this process's resident memory. Both threads wait through ended(), so the
 * destructor's setting of m_ended under the mutex, followed by notify_all, wakes them at once and
 * the join does not wait out a delay.
 */
#include "support/EndlessSource.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

constexpr int lateWriterAfterMs = 2000;
constexpr long long memoryGrowthLimit = 512LL * 1024 * 1024;

long long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    // statm's second field is resident pages, e.g. 1000 pages of 4096 bytes gives 4096000.
    return resident * ::sysconf(_SC_PAGESIZE);
}

} // namespace

EndlessSource::EndlessSource(Kind kind, QString path, QByteArray late) : m_path(std::move(path)), m_late(std::move(late))
{
    const QByteArray name = QFile::encodeName(m_path);
    if (kind == Kind::PipeWithoutWriter) {
        // mkfifo fails when the name already exists; made() is then false and no thread starts.
        m_made = ::mkfifo(name.constData(), 0600) == 0;
        if (m_made)
            m_watch = std::thread([this] { sendLate(); });
    } else {
        m_made = ::symlink("/dev/zero", name.constData()) == 0;
        if (m_made)
            m_watch = std::thread([this] { watchMemory(); });
    }
}

EndlessSource::~EndlessSource()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ended = true;
    }
    m_ending.notify_all();
    if (m_watch.joinable())
        m_watch.join();
}

bool EndlessSource::ended(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers spurious wakeups and an end that came before the wait began.
    return m_ending.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_ended; });
}

void EndlessSource::sendLate()
{
    // An object ended within the first two seconds never sends.
    if (ended(lateWriterAfterMs))
        return;
    const QByteArray name = QFile::encodeName(m_path);
    // Opening a pipe to write without waiting succeeds only while something holds it open to
    // read.
    for (;;) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            // A short write counts as not sent.
            const bool sent = ::write(fd, m_late.constData(), std::size_t(m_late.size())) == m_late.size();
            ::close(fd);
            m_sent = sent;
            return;
        }
        // With no reader yet the open fails; it retries every 50 ms until the object ends.
        if (ended(50))
            return;
    }
}

void EndlessSource::watchMemory()
{
    const long long before = residentBytes();
    while (!ended(10)) {
        // Sampled every 10 ms. The growth is measured from the size when watching began, not as an
        // absolute size.
        if (residentBytes() - before > memoryGrowthLimit) {
            std::fprintf(stderr, "\n%s is being read on without end: the process is ended.\n",
                         QFile::encodeName(m_path).constData());
            std::fflush(stderr);
            // _Exit skips destructors and exit handlers, so the process stops at once with code 3.
            std::_Exit(3);
        }
    }
}
