// The online backup: one consistent snapshot copied while another connection writes without a
// pause, the open database never its target, the copy as private as the database, a temporary
// file left by a killed copy removed, and a copy that fails or is cancelled leaving neither a
// temporary file nor a changed target behind.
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

// Runs DatabaseBackup::copy from a read-only Connection into a target inside a temporary folder,
// then judges the result from the target's bytes, the path temporaryPath gives for that target,
// and the folder listing. The progress callback gets the pages still to copy and the page count,
// and it is where each test acts while the copy runs: a writer commits, the temporary file's
// permissions are read, or Cancelled is thrown. Cancelled has no other use, so a throw of it can
// only come from a test's own callback. The fixture owns one TempDatabase as the source and one
// QTemporaryDir for targets.
struct Cancelled {};

class DatabaseBackupTest : public ::testing::Test {
protected:
    // Every target lies inside the fixture's temporary folder and goes with it. The default name
    // is the one the cancel test expects to find as the folder's only file.
    QString target(const char* name = "backup.db3") const { return dir.filePath(QLatin1String(name)); }

    TempDatabase db;
    QTemporaryDir dir;
};

TEST_F(DatabaseBackupTest, ACopyMadeWhileAnotherConnectionWritesIsOneSnapshotAndFinishes)
{
    // The writer has full access and keeps committing during the copy, while the read-only source
    // opened below is what the backup reads.
    Connection writer(db.path());
    // Three hundred vehicles plus a 12 MB blob make the file span more than three steps of pages,
    // which the page-count check below relies on.
    for (int i = 0; i < 300; ++i)
        Builders::addVehicle(writer, {.idName = QStringLiteral("CAR-%1").arg(i)});
    // A stored file of 12 MB: the copy takes several steps.
    Builders::insertRow(writer, QStringLiteral("DOCUMENT"), {{"NAME", "Scan"}, {"FILE", QByteArray(12 << 20, 'x')}});
    Connection source(db.path(), Connection::Access::ReadOnly);
    int steps = 0;
    int written = 0;
    int lastRemaining = -1;
    int lastCount = 0;

    // Each call counts a step, keeps the last report and commits one LATE row before returning, so
    // a commit lands between every two steps.
    DatabaseBackup::copy(source, target(), [&](int remaining, int pageCount) {
        ++steps;
        lastRemaining = remaining;
        lastCount = pageCount;
        // Another installation commits after every step: the copy neither stops nor starts
        // again, and takes what the file held when it began.
        Builders::addVehicle(writer, {.idName = QStringLiteral("LATE-%1").arg(written++)});
    });

    EXPECT_EQ(lastRemaining, 0);
    // More than three steps' worth of pages means the commits really fell in the middle of the
    // copy.
    EXPECT_GT(lastCount, 3 * DatabaseBackup::pagesPerStep);
    // One pass, and the report after the check: no step taken twice.
    EXPECT_GE(steps, lastCount / DatabaseBackup::pagesPerStep + 1);
    EXPECT_LE(steps, lastCount / DatabaseBackup::pagesPerStep + 2);
    EXPECT_FALSE(QFileInfo::exists(DatabaseBackup::temporaryPath(target())));
    Connection copy(target(), Connection::Access::ReadOnly);
    // The target is a whole database that passes the integrity check.
    EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'DBVERSION'")).toString(),
              QStringLiteral("36"));
    // Every row committed before the copy is there, and none of the LATE rows committed during it,
    // so the copy holds the file as it stood when it began.
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE WHERE IDNAME LIKE 'CAR-%'")).toInt(), 300);
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE WHERE IDNAME LIKE 'LATE-%'")).toInt(), 0);
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT length(FILE) FROM DOCUMENT WHERE NAME = 'Scan'")).toInt(), 12 << 20);
    // At least three commits landed mid-copy, and the writer sees exactly as many LATE rows as it
    // wrote, so none of its writes was lost.
    EXPECT_GE(written, 3);
    EXPECT_EQ(writer.scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE WHERE IDNAME LIKE 'LATE-%'")).toInt(), written);
}

TEST_F(DatabaseBackupTest, TheCopyIsAsPrivateAsTheDatabaseAndAKilledCopysFileGoes)
{
    // Two source modes, owner only and owner plus group read. Each round plants a stale temporary
    // file and journal before copying.
    for (const auto mode : {QFile::ReadOwner | QFile::WriteOwner,
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup}) {
        ASSERT_TRUE(QFile::setPermissions(db.path(), mode));
        // What a copy that was killed left behind, readable by everyone.
        const QString part = DatabaseBackup::temporaryPath(target());
        // 8192 filler bytes stand for a half-written copy and are not a database.
        TestFiles::writeAll(part, QByteArray(8192, 'k'));
        TestFiles::writeAll(part + QStringLiteral("-journal"), "stale");
        // The stale file is readable by group and others, wider than either source mode, so a copy
        // that kept its permissions would fail the checks.
        ASSERT_TRUE(QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        Connection source(db.path(), Connection::Access::ReadOnly);
        QFile::Permissions during;
        // Reads the temporary file's permissions while the copy is still in progress.
        DatabaseBackup::copy(source, target(), [&](int, int) { during = QFile::permissions(part); });
        const auto own = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                         | QFile::WriteOther | QFile::ReadUser | QFile::WriteUser;
        // The user bits describe the running user rather than the file and are masked off. What
        // remains, read and write for owner, group and others, must equal the source mode both
        // during the copy and on the finished target.
        EXPECT_EQ(during & own & ~(QFile::ReadUser | QFile::WriteUser), mode);
        EXPECT_EQ(QFile::permissions(target()) & own & ~(QFile::ReadUser | QFile::WriteUser), mode);
        // Neither the planted file nor its journal is left.
        EXPECT_FALSE(QFileInfo::exists(part));
        EXPECT_FALSE(QFileInfo::exists(part + QStringLiteral("-journal")));
        Connection copy(target(), Connection::Access::ReadOnly);
        EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    }
}

TEST_F(DatabaseBackupTest, ACancelHeardAfterTheCheckOfTheCopyStopsIt)
{
    Connection writer(db.path());
    // Eight megabytes make the copy take several steps.
    Builders::insertRow(writer, QStringLiteral("DOCUMENT"), {{"NAME", "Scan"}, {"FILE", QByteArray(8 << 20, 'x')}});
    TestFiles::writeAll(target(), "an older backup");
    Connection source(db.path(), Connection::Access::ReadOnly);
    bool copied = false;
    // The callback throws on the call after the one that reported zero pages remaining, so the
    // cancel comes once every page is in the temporary file.
    EXPECT_THROW(DatabaseBackup::copy(source, target(),
                                      [&](int remaining, int) {
                                          // Heard again once every page is copied and checked.
                                          if (copied)
                                              throw Cancelled{};
                                          copied = remaining == 0;
                                      }),
                 Cancelled);
    // copied is only true after a zero report, so an earlier throw would fail here.
    EXPECT_TRUE(copied);
    // Even with every page copied, the older target keeps its bytes: it is replaced only after the
    // final report returns.
    EXPECT_EQ(TestFiles::readAll(target()), QByteArray("an older backup"));
    EXPECT_FALSE(QFileInfo::exists(DatabaseBackup::temporaryPath(target())));
}

TEST_F(DatabaseBackupTest, TheOpenDatabaseIsNeverTheTarget)
{
    Connection source(db.path(), Connection::Access::ReadOnly);
    // Kept to show at the end that no attempt wrote into the source.
    const QByteArray before = TestFiles::readAll(db.path());
    const QFileInfo file(db.path());
    // The same file however it is spelt.
    for (const QString& spelling : {db.path(), file.absolutePath() + QStringLiteral("/./") + file.fileName(),
                                    file.absolutePath() + QStringLiteral("/../") + QFileInfo(file.absolutePath()).fileName()
                                        + QLatin1Char('/') + file.fileName()}) {
        EXPECT_TRUE(DatabaseBackup::sameFile(db.path(), spelling)) << spelling.toStdString();
        // A copy onto any spelling throws AppError instead of writing.
        EXPECT_THROW(DatabaseBackup::copy(source, spelling, [](int, int) {}), AppError) << spelling.toStdString();
    }
    EXPECT_FALSE(DatabaseBackup::sameFile(db.path(), target()));
    EXPECT_EQ(TestFiles::readAll(db.path()), before);
}

TEST_F(DatabaseBackupTest, ACancelledCopyLeavesTheTargetAsItWasAndNoTemporaryFile)
{
    TestFiles::writeAll(target(), "an older backup");
    Connection source(db.path(), Connection::Access::ReadOnly);

    // Throws at the very first report.
    EXPECT_THROW(DatabaseBackup::copy(source, target(), [](int, int) { throw Cancelled{}; }), Cancelled);

    EXPECT_EQ(TestFiles::readAll(target()), QByteArray("an older backup"));
    EXPECT_FALSE(QFileInfo::exists(DatabaseBackup::temporaryPath(target())));
    // Only the old backup remains in the folder: no temporary file, journal or log.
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
    // The old backup is written while the folder is still writable.
    TestFiles::writeAll(lockedTarget, "an older backup");
    // The temporary folder and locked keep write for the owner only, while others may read and
    // enter but not create files, so the copy cannot make its temporary file.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner
                                                                                   | QFile::ExeOwner | QFile::ReadOther
                                                                                   | QFile::ExeOther));

    // The lambda's code is the outcome, spelt out in the failure message below. Zero needs a
    // WriteRefusal that names the target and leaves no temporary file.
    const int result = asUnprivilegedUser([&] {
        try {
            Connection source(db.path(), Connection::Access::ReadOnly);
            DatabaseBackup::copy(source, lockedTarget, [](int, int) {});
            return 1;
        } catch (const WriteRefusal& refusal) {
            // The system's refusal, told in plain words with the chosen file.
            if (!refusal.text().contains(QDir::toNativeSeparators(lockedTarget)))
                return 4;
        } catch (...) {
            return 2;
        }
        // Reached only after a refusal that names the target.
        return QFileInfo::exists(DatabaseBackup::temporaryPath(lockedTarget)) ? 3 : 0;
    });

    EXPECT_EQ(result, 0) << "1: the copy went through, 2: no refusal, 3: a temporary file was left, "
                            "4: the refusal does not name the file";
    EXPECT_EQ(TestFiles::readAll(lockedTarget), QByteArray("an older backup"));
    // Owner write is given back so QTemporaryDir can remove the folders.
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
