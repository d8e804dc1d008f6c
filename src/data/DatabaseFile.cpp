#include "data/DatabaseFile.h"
#include "data/AppError.h"
#include "data/Connection.h"
#include "strings/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const char* const WorkingDatabase = "database/Trovadex.db3";
const char* const TemplateDatabase = "database/Trovadex-template.db3";
const char* const ConfigName = "Trovadex.ini";

// The file beside the executable when one stands there (a folder of that name included, so
// that a broken portable file is reported, not silently replaced), else the one in the
// user's folder.
QString besideOr(const QString& programFolder, const char* relative, const QString& userFolder, const QString& name)
{
    const QString beside = QDir(programFolder).filePath(QLatin1String(relative));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir(userFolder).filePath(name);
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

} // namespace

FileLocations FileLocations::standard(const QString& programFolder)
{
    return {programFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)};
}

QString FileLocations::configFile() const
{
    return besideOr(programFolder, ConfigName, userConfigFolder, QLatin1String(ConfigName));
}

QString FileLocations::databaseFile() const
{
    return besideOr(programFolder, WorkingDatabase, userDataFolder, QStringLiteral("Trovadex.db3"));
}

QString FileLocations::templateFile() const
{
    return QDir(programFolder).filePath(QLatin1String(TemplateDatabase));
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
    // Copied under a temporary name and renamed, so that neither a half copy nor a copy over a
    // file that appeared meanwhile can happen.
    const QString temp = target + QStringLiteral(".new");
    QFile::remove(temp);
    if (!QFile::copy(templateFile(), temp))
        throw fail(QStringLiteral("the copy could not be written"));
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (QFileInfo::exists(target) || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        if (!QFileInfo::exists(target))
            throw fail(QStringLiteral("the copy could not be renamed"));
    }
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
        const Connection connection(path, Connection::Access::ReadOnly);
        check.version = readDbVersion(connection);
        if (check.version.isOk() && check.version.number == SchemaUpgrade::currentVersion)
            check.needsRepair = SchemaUpgrade::needsRepair(connection);
    } catch (const AppError& e) {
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
