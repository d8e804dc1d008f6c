#pragma once
// A name that gives no regular file, for the tests of the actions that read a file the user
// chose: a named pipe that nothing writes to, or a link to /dev/zero. Should an action read it
// after all, the test still ends, and fails: a writer comes to the pipe after two seconds,
// sends `late` and closes it, so that the action ends with those bytes instead of its refusal;
// a reading that has taken half a gigabyte more than the process had ends the process with a
// message, before it takes the machine's memory.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

class EndlessSource {
public:
    enum class Kind { PipeWithoutWriter, ZeroDevice };

    EndlessSource(Kind kind, QString path, QByteArray late = "late");
    ~EndlessSource();
    EndlessSource(const EndlessSource&) = delete;
    EndlessSource& operator=(const EndlessSource&) = delete;

    // Whether the name was made.
    bool made() const { return m_made; }
    // Whether the late writer came to the pipe, which it can only while something holds the
    // pipe open to read it.
    bool lateWriterSent() const { return m_sent; }

private:
    void sendLate();
    void watchMemory();
    // Waits up to `ms` for the end of the object; true when it has come.
    bool ended(int ms);

    QString m_path;
    QByteArray m_late;
    bool m_made = false;
    std::atomic<bool> m_sent{false};
    std::mutex m_mutex;
    std::condition_variable m_ending;
    bool m_ended = false;
    std::thread m_watch;
};

inline void PrintTo(EndlessSource::Kind kind, std::ostream* out)
{
    *out << (kind == EndlessSource::Kind::PipeWithoutWriter ? "PipeWithoutWriter" : "ZeroDevice");
}
