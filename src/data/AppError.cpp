#include "data/AppError.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <sqlite3.h>

WriteRefusal::WriteRefusal(QString captionId, QString textId, const QString& text, Kind kind)
    : AppError(QString(ErrorClass::Refused), text), m_captionId(std::move(captionId)), m_textId(std::move(textId)),
      m_kind(kind)
{
}

namespace {

QString filledIn(QString text, const QStringList& args)
{
    for (const QString& arg : args)
        text = text.arg(arg);
    return text;
}

} // namespace

WriteRefusal::WriteRefusal(QString captionId, const QString& textId, Kind kind, const QStringList& args)
    : WriteRefusal(std::move(captionId), textId, filledIn(tr_(textId), args), kind)
{
}

WriteRefusal refusedError(const QString& message)
{
    return WriteRefusal(QStringLiteral("msg_1"), QString(), message, WriteRefusal::Kind::Warning);
}

bool diskFullAt(const QString& path)
{
    // The folder decides: the journal files are made beside the database.
    QString folder = QFileInfo(path).absolutePath();
    while (!folder.isEmpty() && !QFileInfo(folder).isDir() && !QDir(folder).isRoot())
        folder = QFileInfo(folder).absolutePath();
    const QStorageInfo disk(folder);
    if (!disk.isValid() || !disk.isReady())
        return false;
    constexpr qint64 JournalRoom = 1024 * 1024;
    return disk.bytesAvailable() < JournalRoom;
}

bool damageCode(int resultCode)
{
    const int primary = resultCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR || primary == SQLITE_NOMEM;
}

AppError sqliteError(int resultCode, const QString& message, const QString& databasePath)
{
    const int primary = resultCode & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return AppError(ErrorClass::DatabaseBusy, message, resultCode);
    if (primary == SQLITE_FULL)
        return AppError(ErrorClass::DiskFull, message, resultCode);
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && !databasePath.isEmpty() && diskFullAt(databasePath))
        return AppError(ErrorClass::DiskFull, message, resultCode);
    if (damageCode(resultCode))
        return AppError(ErrorClass::DatabaseDamaged, message, resultCode);
    return AppError(ErrorClass::DatabaseError, message, resultCode);
}
