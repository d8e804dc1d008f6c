#include "data/OpenDatabaseFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The file a name leads to, found without opening it; empty when there is none.
QString fileKey(const QString& path)
{
    if (path.isEmpty())
        return QString();
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString();
    return QStringLiteral("%1:%2").arg(quint64(status.st_dev)).arg(quint64(status.st_ino));
#else
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical.toCaseFolded();
#endif
}

// Connections open and close on the jobs' threads too.
struct OpenFiles {
    QMutex mutex;
    QHash<QString, int> holds;
};

OpenFiles& openFiles()
{
    static OpenFiles files;
    return files;
}

} // namespace

OpenDatabaseFile::OpenDatabaseFile(const QString& path) : m_key(fileKey(path))
{
    if (m_key.isEmpty())
        return;
    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    ++files.holds[m_key];
}

OpenDatabaseFile::~OpenDatabaseFile()
{
    if (m_key.isEmpty())
        return;
    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    const auto held = files.holds.find(m_key);
    if (held != files.holds.end() && --held.value() <= 0)
        files.holds.erase(held);
}

bool OpenDatabaseFile::inUse(const QString& path)
{
    const QString key = fileKey(path);
    if (key.isEmpty())
        return false;
    OpenFiles& files = openFiles();
    const QMutexLocker lock(&files.mutex);
    return files.holds.contains(key);
}
