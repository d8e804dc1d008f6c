#include "data/AttachedDatabase.h"

#include <QByteArray>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Whether the program's SQLite reads a name that begins with "file:" as a URI.
bool urisTaken()
{
    return sqlite3_compileoption_used("USE_URI") != 0;
}

// The path a URI names, as SQLite reads it: "file:" then an optional authority ("//", empty or
// "localhost"), the path up to "?" or "#", percent-decoded; its parameters mode=memory and
// vfs=memdb make it a database in memory. Empty when it names no file.
QString uriPath(const QByteArray& uri)
{
    QByteArray rest = uri.mid(5);
    if (rest.startsWith("//")) {
        const qsizetype slash = rest.indexOf('/', 2);
        const QByteArray authority = rest.mid(2, slash < 0 ? -1 : slash - 2);
        if (!authority.isEmpty() && authority != "localhost")
            return QString();
        rest = slash < 0 ? QByteArray() : rest.mid(slash);
    }
    const qsizetype fragment = rest.indexOf('#');
    if (fragment >= 0)
        rest.truncate(fragment);
    const qsizetype query = rest.indexOf('?');
    const QByteArray path = QByteArray::fromPercentEncoding(query < 0 ? rest : rest.left(query));
    if (query >= 0) {
        for (const QByteArray& parameter : rest.mid(query + 1).split('&')) {
            const qsizetype equals = parameter.indexOf('=');
            const QByteArray key = QByteArray::fromPercentEncoding(parameter.left(equals));
            const QByteArray value =
                QByteArray::fromPercentEncoding(equals < 0 ? QByteArray() : parameter.mid(equals + 1));
            if ((key == "mode" && value == "memory") || (key == "vfs" && value == "memdb"))
                return QString();
        }
    }
    if (path == ":memory:")
        return QString();
    return QString::fromUtf8(path);
}

} // namespace

AttachedDatabase AttachedDatabase::asked(const char* name)
{
    AttachedDatabase attached;
    if (!name)
        return attached;
    attached.named = true;
    const QByteArray text(name);
    const QString path = urisTaken() && text.startsWith("file:") ? uriPath(text) : QString::fromUtf8(text);
    if (path.isEmpty() || path == QLatin1String(":memory:"))
        return attached;
    const QFileInfo file(path);
    attached.path = file.absoluteFilePath();
    // A link counts as something there, also one that leads nowhere yet.
    attached.existed = file.exists() || file.isSymLink();
    return attached;
}

bool AttachedDatabase::made() const
{
    return !existed && !path.isEmpty() && QFileInfo(path).isFile();
}
