// A backup that fails is told by the file that failed. The copy's target failing (a disk that
// fails a write or a sync, a full disk) is the target's plain message, naming it: nothing is
// logged and the database is not called damaged. The database failing under the copy's reads is
// a disk failure of the database, logged and told with its name and "try again". Either way no
// file is left at the target and no restart follows.
#include "settings/BackupRun.h"

#include "data/DatabaseBackup.h"
#include "shell/ErrorLog.h"
#include "support/FailingDisk.h"
#include "support/LoggedInDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Failing { Target, Database };

struct BackupFaultCase {
    const char* name;
    Failing file;
    FailingDisk::Failure failure;
    const char* reason; // SQLite's words for it
};

class BackupRunFaultTest : public LoggedInDatabase, public ::testing::WithParamInterface<BackupFaultCase> {
protected:
    QTemporaryDir folder;
};

TEST_P(BackupRunFaultTest, IsToldByTheFileThatFailed)
{
    const BackupFaultCase& c = GetParam();
    const QString target = folder.filePath(QStringLiteral("backup.db3"));
    FailingDisk disk;
    disk.fail(c.file == Failing::Target ? target : db.path(), c.failure);
    BackupRun backup(dm, windowJobs, folder.path());
    QSignalSpy restarts(&backup, &BackupRun::restartNeeded);
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();

    dialogs.expect(Kind::Information, QString()).expectFile(Kind::SaveFile, target).expect(Kind::Information, QString());
    if (c.file == Failing::Target)
        dialogs.expect(Kind::Error, QStringLiteral("The database backup has failed! The database stays as it was.\n"
                                                   "The file \"%1\" could not be written: %2")
                                        .arg(QDir::toNativeSeparators(target), QLatin1String(c.reason)));
    else
        dialogs.expect(Kind::Error, QStringLiteral("read or wrote the database file %1 (")
                                        .arg(QDir::toNativeSeparators(db.path())));
    backup.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.pending() == 0 && !windowJobs.isBusy(); }, 30000));
    QCoreApplication::processEvents();

    EXPECT_GT(disk.failures(), 0);
    const QString told = dialogs.shown().back().text;
    EXPECT_FALSE(told.contains(QStringLiteral("may be damaged"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("The disk that holds the database is full"))) << told.toStdString();
    if (c.file == Failing::Target) {
        EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize) << "the target's failure is no fault to log";
    } else {
        EXPECT_TRUE(told.contains(QStringLiteral("Try again"))) << told.toStdString();
        EXPECT_EQ(ErrorLog::ErrClass, ErrorClass::DiskFailure);
        EXPECT_GT(QFileInfo(ErrorLog::fileName()).size(), logSize);
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(DatabaseBackup::temporaryPath(target)));
    EXPECT_EQ(restarts.size(), 0);
}

std::string faultName(const ::testing::TestParamInfo<BackupFaultCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BackupRunFaultTest,
    ::testing::Values(BackupFaultCase{"TargetWrite", Failing::Target, FailingDisk::Failure::Write, "disk I/O error"},
                      BackupFaultCase{"TargetSync", Failing::Target, FailingDisk::Failure::Sync, "disk I/O error"},
                      BackupFaultCase{"TargetFull", Failing::Target, FailingDisk::Failure::Full, "database or disk is full"},
                      BackupFaultCase{"DatabaseRead", Failing::Database, FailingDisk::Failure::Read, ""}),
    faultName);

// A side file of an earlier database at the target that the system keeps (here a folder stands
// under its name) is that file's plain message, naming it: nothing logged, the target not
// replaced, no restart.
TEST_F(BackupRunFaultTest, ASideFileAtTheTargetThatStaysIsThatFilesMessage)
{
    const QString target = folder.filePath(QStringLiteral("backup.db3"));
    const QString side = target + QStringLiteral("-wal");
    ASSERT_TRUE(QDir().mkpath(QDir(side).filePath(QStringLiteral("kept"))));
    BackupRun backup(dm, windowJobs, folder.path());
    QSignalSpy restarts(&backup, &BackupRun::restartNeeded);
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();

    dialogs.expect(Kind::Information, QString())
        .expectFile(Kind::SaveFile, target)
        .expect(Kind::Information, QString())
        .expect(Kind::Error, QStringLiteral("The database backup has failed! The database stays as it was.\n"
                                            "The file \"%1\" could not be written: ")
                                 .arg(QDir::toNativeSeparators(side)));
    backup.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.pending() == 0 && !windowJobs.isBusy(); }, 30000));
    QCoreApplication::processEvents();

    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(DatabaseBackup::temporaryPath(target)));
    EXPECT_TRUE(QFileInfo(side).isDir());
    EXPECT_EQ(restarts.size(), 0);
}

} // namespace
