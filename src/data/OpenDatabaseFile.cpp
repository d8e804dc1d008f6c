/*
 * Keeps one list for the whole process, under one mutex, of the files held open, each with the
 * absolute name it was opened by. Each object adds its pair when built and takes one matching pair
 * away when destroyed, so two objects for the same file leave two entries, and the file stays
 * listed until both are gone. inUse matches by the file alone, openedAs by the name alone.
 */
#include "data/OpenDatabaseFile.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

namespace {

// One entry per living object; equal entries may stand side by side.
struct Held {
    QString path;
    Connection::FileIdentity file;
};

// Connections open and close on the jobs' threads too; a process holds a few at a time.
struct OpenFiles {
    QMutex mutex;
    std::vector<Held> held;
};

OpenFiles& openFiles()
{
    static OpenFiles files;
    return files;
}

} // namespace

OpenDatabaseFile::OpenDatabaseFile(const QString& path, const Connection::FileIdentity& file)
    : m_path(QFileInfo(path).absoluteFilePath()), m_file(file)
{
    // An unknown identity is never listed, so the destructor skips it by the same test.
    if (!m_file.known())
        return;
    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    files.held.push_back({m_path, m_file});
}

OpenDatabaseFile::~OpenDatabaseFile()
{
    if (!m_file.known())
        return;
    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    // Only the first matching entry goes, so each of two objects with the same name and file takes
    // away one entry.
    const auto held = std::find_if(files.held.begin(), files.held.end(),
                                   [this](const Held& h) { return h.file == m_file && h.path == m_path; });
    if (held != files.held.end())
        files.held.erase(held);
}

bool OpenDatabaseFile::inUse(const QString& path)
{
    // The file under that name now; a name with nothing behind it, or no numbers, counts as not in
    // use.
    const Connection::FileIdentity file = Connection::FileIdentity::at(path);
    if (!file.known())
        return false;
    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    // Compares the file only, so another name leading to it through a link matches as well.
    return std::any_of(files.held.begin(), files.held.end(), [&file](const Held& h) { return h.file == file; });
}

Connection::FileIdentity OpenDatabaseFile::openedAs(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    // The name must equal the absolute one it was opened by; the first such entry gives the file,
    // and none gives an empty identity.
    const auto held =
        std::find_if(files.held.begin(), files.held.end(), [&absolute](const Held& h) { return h.path == absolute; });
    return held != files.held.end() ? held->file : Connection::FileIdentity{};
}
