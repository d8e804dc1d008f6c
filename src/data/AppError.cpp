/*
 * Builds the program's errors. WriteRefusal's constructors fill a catalogue message. sqliteError
 * sorts a SQLite result code into an error class by its primary code, the low byte, and checks the
 * disk's free room to tell a full disk from other I/O or open failures. damageCode picks out the
 * same primary codes for faults of the file or the machine.
 */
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
    // Each argument replaces the lowest-numbered %n still left, so "%1 of %2" with {"3","5"} gives
    // "3 of 5".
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
    // Walks up to the nearest folder that exists, since the file or its folder may not exist yet.
    // It stops at the root or at an empty path.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir() && !QDir(folder).isRoot())
        folder = QFileInfo(folder).absolutePath();
    const QStorageInfo disk(folder);
    // When the disk cannot be examined the answer is no, so the error is sorted by its code alone.
    if (!disk.isValid() || !disk.isReady())
        return false;
    constexpr qint64 JournalRoom = 1024 * 1024;
    return disk.bytesAvailable() < JournalRoom;
}

bool damageCode(int resultCode)
{
    // Extended codes keep the primary code in the low byte. For example, SQLITE_IOERR_WRITE is
    // SQLITE_IOERR | (3<<8), and masking gives SQLITE_IOERR back.
    const int primary = resultCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR || primary == SQLITE_NOMEM;
}

AppError sqliteError(int resultCode, const QString& message, const QString& databasePath)
{
    const int primary = resultCode & 0xff;
    const auto sorted = [&](QLatin1StringView errorClass) {
        return AppError(errorClass, message, resultCode, databasePath);
    };
    // Locked (not busy) is this connection's own doing: a statement of its own still reads the
    // table, which no other installation can change.
    if (primary == SQLITE_BUSY)
        return sorted(ErrorClass::DatabaseBusy);
    if (primary == SQLITE_FULL)
        return sorted(ErrorClass::DiskFull);
    // This check comes before the damage and I/O checks, so an I/O error on a nearly full disk is
    // reported as DiskFull, not DiskFailure.
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && !databasePath.isEmpty() && diskFullAt(databasePath))
        return sorted(ErrorClass::DiskFull);
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return sorted(ErrorClass::DatabaseDamaged);
    if (primary == SQLITE_IOERR)
        return sorted(ErrorClass::DiskFailure);
    if (primary == SQLITE_NOMEM)
        return sorted(ErrorClass::OutOfMemory);
    return sorted(ErrorClass::DatabaseError);
}

AppError sqliteError(sqlite3* db)
{
    const char* file = sqlite3_db_filename(db, "main");
    return sqliteError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)),
                       file ? QString::fromUtf8(file) : QString());
}
