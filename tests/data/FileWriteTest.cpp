// Writing a file as private as another one: the file gets that file's permissions whatever the
// umask, it never holds another user's rights the other file does not give (it is made its
// owner's alone, and a file it replaces passes on nothing), and a write the system refuses
// leaves neither the file nor a temporary one.
#include "data/Connection.h"
#include "data/FileWrite.h"
#include "data/export/SpreadsheetFile.h"
#include "data/export/SpreadsheetTable.h"
#include "support/DatabaseLocks.h"
#include "support/TempDatabase.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 0777;
}

struct PrivateCase {
    const char* name;
    mode_t like;   // 0: no such file
    mode_t umask;  // the process's while it writes
    mode_t before; // the file it replaces; 0: none
    mode_t expected;
};

void PrintTo(const PrivateCase& c, std::ostream* out)
{
    *out << c.name;
}

class FileWritePrivate : public ::testing::TestWithParam<PrivateCase> {};

TEST_P(FileWritePrivate, TakesThePermissionsOfTheFileItIsLike)
{
    const PrivateCase& c = GetParam();
    QTemporaryDir dir;
    const QString like = dir.filePath(QStringLiteral("data.db"));
    if (c.like != 0) {
        TestFiles::writeAll(like, "db");
        ASSERT_EQ(::chmod(QFile::encodeName(like).constData(), c.like), 0);
    }
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    if (c.before != 0) {
        TestFiles::writeAll(path, "before");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
    }
    const mode_t umaskBefore = ::umask(c.umask);
    FileWrite::privateLike(path, "line\n", like);
    ::umask(umaskBefore);
    EXPECT_EQ(TestFiles::readAll(path), QByteArray("line\n"));
    EXPECT_EQ(modeOf(path), c.expected);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.like != 0 ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FileWritePrivate,
    ::testing::Values(PrivateCase{"OwnerOnly", 0600, 022, 0, 0600}, PrivateCase{"GroupReads", 0640, 022, 0, 0640},
                      PrivateCase{"GroupReadsUnderAStrictUmask", 0640, 077, 0, 0640},
                      PrivateCase{"OverAFileEveryoneReads", 0600, 022, 0644, 0600},
                      PrivateCase{"WithoutTheOtherFile", 0, 022, 0644, 0600}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileWriteTest, ARefusedPrivateWriteLeavesNoFile)
{
    QTemporaryDir dir;
    const QString like = dir.filePath(QStringLiteral("data.db"));
    TestFiles::writeAll(like, "db");
    // A folder stands where the file goes.
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("log.txt")));
    EXPECT_THROW(FileWrite::privateLike(path, "line\n", like), WriteRefusal);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.db")});
}

// A file the user names that is the database the program has open (the database chosen as
// the target of an export, a command file, a saved attachment) is never written: a file put in
// its place would take the database away from under every installation that works on it. The
// refusal names it; the database stays the same file, sound, its locks held, and no temporary
// file is left beside it.
struct OpenDatabaseWriteCase {
    const char* name;
    std::function<void(const QString& path)> write;
};

void PrintTo(const OpenDatabaseWriteCase& c, std::ostream* out)
{
    *out << c.name;
}

class FileWriteOpenDatabase : public ::testing::TestWithParam<OpenDatabaseWriteCase> {};

TEST_P(FileWriteOpenDatabase, IsRefusedAndTheDatabaseStays)
{
    TempDatabase db;
    const Connection window(db.path());
    ASSERT_EQ(window.scalar(QStringLiteral("pragma quick_check")).toString(), QStringLiteral("ok"));
    const Connection::FileIdentity before = Connection::FileIdentity::at(db.path());
    const QStringList files = QDir(QFileInfo(db.path()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    try {
        GetParam().write(db.path());
        ADD_FAILURE() << "the open database was written over";
    } catch (const WriteRefusal& refusal) {
        EXPECT_EQ(refusal.text(), QStringLiteral("The file \"%1\" could not be written: it is the database file the "
                                                 "program is working on")
                                      .arg(QDir::toNativeSeparators(db.path())));
    }
    EXPECT_EQ(Connection::FileIdentity::at(db.path()), before);
    EXPECT_EQ(QDir(QFileInfo(db.path()).absolutePath()).entryList(QDir::Files | QDir::Hidden), files);
    EXPECT_TRUE(DatabaseLocks::held(db.path()));
    EXPECT_EQ(window.scalar(QStringLiteral("pragma quick_check")).toString(), QStringLiteral("ok"));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FileWriteOpenDatabase,
    ::testing::Values(OpenDatabaseWriteCase{"Whole", [](const QString& path) { FileWrite::whole(path, "SELECT 1;"); }},
                      OpenDatabaseWriteCase{"PrivateLike",
                                            [](const QString& path) { FileWrite::privateLike(path, "log\n", path); }},
                      OpenDatabaseWriteCase{"Spreadsheet",
                                            [](const QString& path) {
                                                SpreadsheetFile::write(
                                                    SpreadsheetTable::fromRows({QStringLiteral("NAME")}, {},
                                                                               SpreadsheetDateStyle::DayMonthYear),
                                                    path);
                                            }}),
    [](const ::testing::TestParamInfo<OpenDatabaseWriteCase>& info) { return std::string(info.param.name); });

} // namespace
