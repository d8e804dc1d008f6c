// Writing a file as private as another one: the file gets that file's permissions whatever the
// umask, it never holds another user's rights the other file does not give (it is made its
// owner's alone, and a file it replaces passes on nothing), and a write the system refuses
// leaves neither the file nor a temporary one.
#include "data/FileWrite.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
