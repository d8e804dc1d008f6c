#include "data/OpenDatabaseFile.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <utility>

namespace {

using FileKey = std::pair<quint64, quint64>; // device, inode

// Connections open and close on the jobs' threads too.
struct OpenFiles {
    QMutex mutex;
    std::map<FileKey, int> holds;
};

OpenFiles& openFiles()
{
    static OpenFiles files;
    return files;
}

FileKey keyOf(const Connection::FileIdentity& file)
{
    return {file.device, file.inode};
}

} // namespace

OpenDatabaseFile::OpenDatabaseFile(const Connection::FileIdentity& file) : m_file(file)
{
    if (!m_file.known())
        return;
    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    ++files.holds[keyOf(m_file)];
}

OpenDatabaseFile::~OpenDatabaseFile()
{
    if (!m_file.known())
        return;
    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    const auto held = files.holds.find(keyOf(m_file));
    if (held != files.holds.end() && --held->second <= 0)
        files.holds.erase(held);
}

bool OpenDatabaseFile::inUse(const QString& path)
{
    const Connection::FileIdentity file = Connection::FileIdentity::at(path);
    if (!file.known())
        return false;
    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    return files.holds.count(keyOf(file)) > 0;
}
