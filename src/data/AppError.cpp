#include "data/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <sqlite3.h>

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

AppError sqliteError(int resultCode, const QString& message, const QString& databasePath)
{
    const int primary = resultCode & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return AppError(ErrorClass::DatabaseBusy, message);
    if (primary == SQLITE_FULL)
        return AppError(ErrorClass::DiskFull, message);
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && !databasePath.isEmpty() && diskFullAt(databasePath))
        return AppError(ErrorClass::DiskFull, message);
    return databaseError(message);
}
