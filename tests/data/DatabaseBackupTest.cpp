// The online backup: a complete, sound copy while another connection writes, the open database
// never its target, and a copy that fails or is cancelled leaving neither a temporary file nor a
// changed target behind.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseBackup.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"
#include "support/UnprivilegedUser.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Cancelled {};

class DatabaseBackupTest : public ::testing::Test {
protected:
    QString target(const char* name = "backup.db3") const { return dir.filePath(QLatin1String(name)); }

    TempDatabase db;
    QTemporaryDir dir;
};

TEST_F(DatabaseBackupTest, ACopyMadeWhileAnotherConnectionWritesIsCompleteAndSound)
{
    Connection writer(db.path());
    for (int i = 0; i < 300; ++i)
        Builders::addVehicle(writer, {.idName = QStringLiteral("CAR-%1").arg(i)});
    Connection source(db.path(), Connection::Access::ReadOnly);
    int steps = 0;
    int written = 0;
    int lastRemaining = -1;
    int lastCount = 0;

    DatabaseBackup::copy(source, target(), [&](int remaining, int pageCount) {
        ++steps;
        lastRemaining = remaining;
        lastCount = pageCount;
        // Writes in the middle of the copy: it starts again and takes them along.
        if (written < 3 && steps % 2 == 0)
            Builders::addVehicle(writer, {.idName = QStringLiteral("LATE-%1").arg(written++)});
    });

    EXPECT_EQ(written, 3);
    EXPECT_EQ(lastRemaining, 0);
    EXPECT_GT(lastCount, DatabaseBackup::pagesPerStep);
    EXPECT_GT(steps, lastCount / DatabaseBackup::pagesPerStep);
    EXPECT_FALSE(QFileInfo::exists(DatabaseBackup::temporaryPath(target())));
    Connection copy(target(), Connection::Access::ReadOnly);
    EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'DBVERSION'")).toString(),
              QStringLiteral("36"));
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE")).toInt(), 303);
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE WHERE IDNAME LIKE 'LATE-%'")).toInt(), 3);
}

TEST_F(DatabaseBackupTest, TheOpenDatabaseIsNeverTheTarget)
{
    Connection source(db.path(), Connection::Access::ReadOnly);
    const QByteArray before = TestFiles::readAll(db.path());
    const QFileInfo file(db.path());
    // The same file however it is spelt.
    for (const QString& spelling : {db.path(), file.absolutePath() + QStringLiteral("/./") + file.fileName(),
                                    file.absolutePath() + QStringLiteral("/../") + QFileInfo(file.absolutePath()).fileName()
                                        + QLatin1Char('/') + file.fileName()}) {
        EXPECT_TRUE(DatabaseBackup::sameFile(db.path(), spelling)) << spelling.toStdString();
        EXPECT_THROW(DatabaseBackup::copy(source, spelling, [](int, int) {}), AppError) << spelling.toStdString();
    }
    EXPECT_FALSE(DatabaseBackup::sameFile(db.path(), target()));
    EXPECT_EQ(TestFiles::readAll(db.path()), before);
}

TEST_F(DatabaseBackupTest, ACancelledCopyLeavesTheTargetAsItWasAndNoTemporaryFile)
{
    TestFiles::writeAll(target(), "an older backup");
    Connection source(db.path(), Connection::Access::ReadOnly);

    EXPECT_THROW(DatabaseBackup::copy(source, target(), [](int, int) { throw Cancelled{}; }), Cancelled);

    EXPECT_EQ(TestFiles::readAll(target()), QByteArray("an older backup"));
    EXPECT_FALSE(QFileInfo::exists(DatabaseBackup::temporaryPath(target())));
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{QStringLiteral("backup.db3")});
}

TEST_F(DatabaseBackupTest, AFolderThatCannotBeWrittenFailsAndLeavesTheTargetAsItWas)
{
    // The source where the unprivileged user may read it (its journal beside it included), the
    // target in a folder that only root may write to.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                          | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QString sourceFolder = QFileInfo(db.path()).absolutePath();
    ASSERT_TRUE(QFile::setPermissions(sourceFolder, everyone));
    ASSERT_TRUE(QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                     | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("locked"))));
    const QString lockedTarget = dir.filePath(QStringLiteral("locked/backup.db3"));
    TestFiles::writeAll(lockedTarget, "an older backup");
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner
                                                                                   | QFile::ExeOwner | QFile::ReadOther
                                                                                   | QFile::ExeOther));

    const int result = asUnprivilegedUser([&] {
        try {
            Connection source(db.path(), Connection::Access::ReadOnly);
            DatabaseBackup::copy(source, lockedTarget, [](int, int) {});
            return 1;
        } catch (const AppError&) {
        } catch (...) {
            return 2;
        }
        return QFileInfo::exists(DatabaseBackup::temporaryPath(lockedTarget)) ? 3 : 0;
    });

    EXPECT_EQ(result, 0) << "1: the copy went through, 2: not an AppError, 3: a temporary file was left";
    EXPECT_EQ(TestFiles::readAll(lockedTarget), QByteArray("an older backup"));
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
