#include "data/DatabaseFile.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <memory>

namespace {

const char* const WorkingDatabase = "database/Trovadex.db3";
const char* const TemplateDatabase = "database/Trovadex-template.db3";
const char* const ConfigName = "Trovadex.ini";

QString beside(const QString& programFolder, const char* relative)
{
    return QDir(programFolder).filePath(QLatin1String(relative));
}

DatabaseFileCheck refused(const QString& message)
{
    DatabaseFileCheck check;
    check.message = message;
    return check;
}

bool writable(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isWritable())
        return false;
    // The write-ahead journal lives beside the file.
    const QFileInfo shm(path + QStringLiteral("-shm"));
    return QFileInfo(file.absolutePath()).isWritable() || (shm.exists() && shm.isWritable());
}

// A file in the write-ahead journal with no log beside it is open nowhere (every connection
// keeps the log while it is open) and its log is empty: read as it stands, without a lock
// and without making the log and its index beside it, which a read-only connection could
// not remove again. Any other file is read through the ordinary read-only connection.
Connection::Access lookAccess(const QString& path, const QByteArray& header)
{
    const bool walFile = header.size() >= 20 && header.at(18) == 2 && header.at(19) == 2;
    if (walFile && !QFileInfo::exists(path + QStringLiteral("-wal")))
        return Connection::Access::Immutable;
    return Connection::Access::ReadOnly;
}

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

} // namespace

FileLocations FileLocations::standard(const QString& programFolder)
{
    return {programFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)};
}

bool FileLocations::portable() const
{
    // A folder of either name counts too, so that a broken portable file is reported, not
    // silently replaced by the user's.
    return QFileInfo::exists(beside(programFolder, WorkingDatabase)) || QFileInfo::exists(beside(programFolder, ConfigName));
}

QString FileLocations::configFile() const
{
    return portable() ? beside(programFolder, ConfigName) : QDir(userConfigFolder).filePath(QLatin1String(ConfigName));
}

QString FileLocations::databaseFile() const
{
    return portable() ? beside(programFolder, WorkingDatabase) : QDir(userDataFolder).filePath(QStringLiteral("Trovadex.db3"));
}

QString FileLocations::templateFile() const
{
    return beside(programFolder, TemplateDatabase);
}

QString FileLocations::runtimeFolder() const
{
    return portable() ? programFolder : userDataFolder;
}

QString FileLocations::dialogFolder(const QString& databaseFile) const
{
    const QFileInfo program(programFolder);
    if (program.isDir() && program.isWritable())
        return programFolder;
    return QFileInfo(databaseFile).absolutePath();
}

void FileLocations::createDatabaseFromTemplate() const
{
    const QString target = databaseFile();
    if (QFileInfo::exists(target))
        return;
    const auto fail = [&](const QString& why) {
        return AppError(ErrorClass::InOutError,
                        QStringLiteral("The database %1 could not be created from %2: %3").arg(target, templateFile(), why));
    };
    if (!QFileInfo(templateFile()).isFile())
        throw fail(QStringLiteral("the template is missing"));
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        throw fail(QStringLiteral("its folder cannot be created"));
    // Copied under a name of its own (another start may be copying at the same moment) and
    // renamed, so that neither a half copy nor a copy over a file that appeared meanwhile
    // can happen. The template is only read as a file, never opened as a database.
    QFile from(templateFile());
    if (!from.open(QIODevice::ReadOnly))
        throw fail(from.errorString());
    QTemporaryFile temp(target + QStringLiteral(".XXXXXX.new"));
    if (!temp.open())
        throw fail(QStringLiteral("the copy could not be written (%1)").arg(temp.errorString()));
    while (!from.atEnd()) {
        const QByteArray bytes = from.read(1 << 20);
        if (bytes.isEmpty() || temp.write(bytes) != bytes.size())
            throw fail(QStringLiteral("the copy could not be written (%1)").arg(temp.errorString()));
    }
    if (!temp.flush())
        throw fail(QStringLiteral("the copy could not be written (%1)").arg(temp.errorString()));
    temp.close();
    // QFile::rename never replaces an existing file.
    if (QFile::rename(temp.fileName(), target)) {
        temp.setAutoRemove(false);
        return;
    }
    if (!QFileInfo::exists(target))
        throw fail(QStringLiteral("the copy could not be renamed"));
}

DatabaseFileCheck checkDatabaseFile(const QString& path)
{
    const QString unchanged = tr_("dbfile_unchanged");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(tr_("dbfile_unreadable")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray header = file.read(100);
    file.close();
    if (header.isEmpty())
        return refused(tr_("dbfile_empty")
                           .arg(QDir::toNativeSeparators(path), unchanged));
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return refused(tr_("dbfile_notdatabase")
                           .arg(QDir::toNativeSeparators(path), unchanged));

    const QString readOnly = tr_("dbfile_readonly")
                                 .arg(QDir::toNativeSeparators(path), unchanged);
    DatabaseFileCheck check;
    try {
        const Connection connection(path, lookAccess(path, header));
        check.version = readDbVersion(connection);
        if (check.version.isOk() && check.version.number == SchemaUpgrade::currentVersion)
            check.needsRepair = SchemaUpgrade::needsRepair(connection);
    } catch (const AppError& e) {
        if (e.className() == ErrorClass::DatabaseBusy) {
            DatabaseFileCheck busy = refused(tr_("dbfile_busy").arg(QDir::toNativeSeparators(path)));
            busy.busy = true;
            return busy;
        }
        if (e.className() == ErrorClass::DiskFull)
            return refused(tr_("dbfile_diskfull").arg(QDir::toNativeSeparators(path)));
        // A file in the write-ahead journal cannot even be read where its journal cannot be made.
        if (!writable(path))
            return refused(readOnly);
        return refused(tr_("dbfile_notreadable")
                           .arg(QDir::toNativeSeparators(path), e.message(), unchanged));
    }
    if (!check.version.isOk())
        return refused(check.version.message());
    if (!writable(path))
        return refused(readOnly);
    check.accepted = true;
    return check;
}

UpgradeResult upgradeDatabaseFile(const QString& path)
{
    Connection connection(path, Connection::Access::KeepJournal);
    return SchemaUpgrade::run(connection);
}

bool databaseFileBusy(const QString& path)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    if (opened != SQLITE_OK)
        return false; // not ours to wait for: the next look says what is wrong
    Connection::harden(db.get());
    // No busy time-out: the answer is for now.
    const int rc = sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return true;
    sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}
