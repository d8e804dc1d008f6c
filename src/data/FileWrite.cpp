#include "data/FileWrite.h"

#include <QDir>
#include <QSaveFile>

namespace FileWrite {

WriteRefusal refusal(const QString& path, const QString& reason)
{
    return WriteRefusal(QStringLiteral("msg_122"), QStringLiteral("file_notwritten"), WriteRefusal::Kind::Error,
                        {QDir::toNativeSeparators(path), reason});
}

void whole(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode) || file.write(bytes) != bytes.size() || !file.commit())
        throw refusal(path, file.errorString());
}

} // namespace FileWrite
