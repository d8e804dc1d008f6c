// Reading a file the user chose: its bytes whole, read in pieces with a report after each; a
// file the system will not read, and anything that is no regular file, is a refusal that names
// the file and the reason, before a byte is read; a reading that takes a pipe waits for it in
// short turns in which the reading can be stopped, also while its writer sends nothing; memory
// is taken as the bytes come, and a reading that runs out of it is a refusal as well; the
// database file the program has open is never read beside SQLite.
#include "data/Connection.h"
#include "data/FileRead.h"
#include "support/DatabaseLocks.h"
#include "support/MemoryLimit.h"
#include "support/TempDatabase.h"
#include "support/TestFiles.h"
#include "support/UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Thrown by a test's report to stop a reading, as a cancel does.
struct StopReading {};

// The refusal's text; error 0: no regular file.
QString refusalText(const QString& path, int error)
{
    const QString reason = error != 0 ? qt_error_string(error)
                                      : QStringLiteral("it is not a regular file, but a pipe, a device or a socket");
    return QStringLiteral("The file \"%1\" could not be read: %2").arg(QDir::toNativeSeparators(path), reason);
}

TEST(FileReadTest, AFileIsReadWholeInPiecesWithAReportAfterEach)
{
    QTemporaryDir dir;
    QByteArray bytes(300'001, Qt::Uninitialized);
    QRandomGenerator random(11);
    for (char& b : bytes)
        b = char(random.bounded(256));
    const QString path = dir.filePath(QStringLiteral("large.bin"));
    TestFiles::writeAll(path, bytes);

    std::vector<std::pair<qint64, qint64>> reports;
    EXPECT_EQ(FileRead::whole(path, [&](qint64 read, qint64 size) { reports.emplace_back(read, size); }), bytes);
    ASSERT_GE(reports.size(), 2u);
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_LT(reports[i - 1].first, reports[i].first);
    EXPECT_EQ(reports.back(), std::make_pair(qint64(bytes.size()), qint64(bytes.size())));

    const QString empty = dir.filePath(QStringLiteral("empty.sql"));
    TestFiles::writeAll(empty, QByteArray());
    EXPECT_TRUE(FileRead::whole(empty).isEmpty());
}

struct UnreadableCase {
    const char* name;
    std::function<QString(const QDir&)> make; // the path, prepared in the folder
    int error;                                // the system's reason; 0: no regular file
    FileRead::Takes takes = FileRead::Takes::RegularFile;
};

QString pipeIn(const QDir& dir)
{
    const QString pipe = dir.filePath(QStringLiteral("pipe.sql"));
    EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    return pipe;
}

void PrintTo(const UnreadableCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileReadRefusal : public ::testing::TestWithParam<UnreadableCase> {};

// Refused before a byte is read: the reading reports nothing. (A reading that went on anyway
// is stopped after a few reports, so that the test ends.)
TEST_P(FileReadRefusal, NamesTheFileAndTheReasonBeforeReading)
{
    QTemporaryDir dir;
    const QString path = GetParam().make(QDir(dir.path()));
    int reports = 0;
    const auto stopAfterAFew = [&reports](qint64, qint64) {
        if (++reports == 20)
            throw StopReading{};
    };
    try {
        FileRead::whole(path, stopAfterAFew, GetParam().takes);
        ADD_FAILURE() << "read";
    } catch (const WriteRefusal& refusal) {
        EXPECT_EQ(refusal.text(), refusalText(path, GetParam().error));
        EXPECT_EQ(refusal.captionId(), QStringLiteral("msg_122"));
        EXPECT_EQ(refusal.kind(), WriteRefusal::Kind::Error);
    } catch (const StopReading&) {
        ADD_FAILURE() << "read on";
    }
    EXPECT_EQ(reports, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileReadRefusal,
    ::testing::Values(UnreadableCase{"Gone", [](const QDir& dir) { return dir.filePath(QStringLiteral("gone.sql")); }, ENOENT},
                      UnreadableCase{"Folder",
                                     [](const QDir& dir) {
                                         dir.mkdir(QStringLiteral("folder.sql"));
                                         return dir.filePath(QStringLiteral("folder.sql"));
                                     },
                                     EISDIR},
                      UnreadableCase{"InAFileThatIsNoFolder",
                                     [](const QDir& dir) {
                                         TestFiles::writeAll(dir.filePath(QStringLiteral("plain")), "x");
                                         return dir.filePath(QStringLiteral("plain/command.sql"));
                                     },
                                     ENOTDIR},
                      UnreadableCase{"PipeWithoutWriter", pipeIn, 0},
                      UnreadableCase{"ZeroDevice", [](const QDir&) { return QStringLiteral("/dev/zero"); }, 0},
                      UnreadableCase{"NullDevice", [](const QDir&) { return QStringLiteral("/dev/null"); }, 0},
                      UnreadableCase{"LinkToADevice",
                                     [](const QDir& dir) {
                                         const QString link = dir.filePath(QStringLiteral("zero.sql"));
                                         EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), link));
                                         return link;
                                     },
                                     0},
                      UnreadableCase{"ZeroDeviceWherePipesAreTaken", [](const QDir&) { return QStringLiteral("/dev/zero"); },
                                     0, FileRead::Takes::RegularFileOrPipe},
                      UnreadableCase{"FolderWherePipesAreTaken",
                                     [](const QDir& dir) {
                                         dir.mkdir(QStringLiteral("folder.sql"));
                                         return dir.filePath(QStringLiteral("folder.sql"));
                                     },
                                     EISDIR, FileRead::Takes::RegularFileOrPipe}),
    [](const auto& info) { return std::string(info.param.name); });

// Root reads any file, so the reading runs as a user without root's rights.
TEST(FileReadTest, AFileWithoutTheRightToReadItIsARefusal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("private.sql"));
    TestFiles::writeAll(path, "SELECT 1;");
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::WriteOwner));
    const QString expected = refusalText(path, EACCES);
    const int result = asUnprivilegedUser([&] {
        try {
            FileRead::whole(path);
            return 1;
        } catch (const WriteRefusal& refusal) {
            return refusal.text() == expected ? 0 : 2;
        }
    });
    EXPECT_EQ(result, 0) << "1: the file was read, 2: the refusal did not name the file and the reason";
}

// Where a reading takes a pipe, the pipe opens at once, with no writer too, and while it sends
// nothing the reading is asked again and again whether to go on: a stop there ends it while the
// writer still holds the pipe open. What a writer sends up to its end is read whole.
TEST(FileReadTest, APipeThatHoldsBackCanBeStoppedAndOneThatEndsIsReadWhole)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.qmf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // No writer at all.
    constexpr FileRead::Takes takesPipes = FileRead::Takes::RegularFileOrPipe;
    EXPECT_THROW(FileRead::whole(pipe, [](qint64, qint64) { throw StopReading{}; }, takesPipes), StopReading);

    // A writer that sends a first part and holds the pipe open until the reading has stopped.
    QSemaphore stopped;
    std::atomic<bool> writerClosed{false};
    std::thread holding([&] {
        {
            QFile file(pipe);
            if (file.open(QIODevice::WriteOnly)) {
                file.write("first");
                file.flush();
                stopped.tryAcquire(1, 30000);
            }
        }
        writerClosed = true;
    });
    qint64 last = -1;
    EXPECT_THROW(FileRead::whole(pipe,
                                 [&](qint64 read, qint64 size) {
                                     EXPECT_EQ(size, 0);
                                     // Asked again with nothing new: the pipe holds back.
                                     if (read == 5 && read == last)
                                         throw StopReading{};
                                     last = read;
                                 },
                                 takesPipes),
                 StopReading);
    const bool stoppedWhileHeld = !writerClosed;
    stopped.release();
    holding.join();
    EXPECT_TRUE(stoppedWhileHeld);
    EXPECT_EQ(last, 5);

    // A writer that sends everything and ends.
    std::thread ending([&] {
        QFile file(pipe);
        if (file.open(QIODevice::WriteOnly))
            file.write("all of it");
    });
    EXPECT_EQ(FileRead::whole(pipe, {}, takesPipes), QByteArray("all of it"));
    ending.join();
}

struct DatabaseNameCase {
    const char* name;
    // The name the user chooses for the database file at `database`, made in its folder.
    std::function<QString(const QString& database)> choose;
};

void PrintTo(const DatabaseNameCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileReadOpenDatabase : public ::testing::TestWithParam<DatabaseNameCase> {};

// The database file the program works on, chosen to be read (attached, loaded as statements,
// imported, as a picture), under its own name or another one that leads to it: refused before
// anything opens it, so the program keeps its locks on it and another installation that closes
// the file leaves the log. Once the program has closed the file it is a file like any other.
TEST_P(FileReadOpenDatabase, IsRefusedAndKeepsTheProgramsLocks)
{
    TempDatabase db;
    const QString chosen = GetParam().choose(db.path());
    {
        const Connection window(db.path());
        window.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        ASSERT_TRUE(DatabaseLocks::held(db.path()));
        for (const FileRead::Takes takes : {FileRead::Takes::RegularFile, FileRead::Takes::RegularFileOrPipe}) {
            try {
                FileRead::whole(chosen, {}, takes);
                ADD_FAILURE() << "the open database was read";
            } catch (const WriteRefusal& refusal) {
                EXPECT_EQ(refusal.text(), QStringLiteral("The file \"%1\" could not be read: it is the database file "
                                                         "the program is working on")
                                              .arg(QDir::toNativeSeparators(chosen)));
            }
        }
        EXPECT_TRUE(DatabaseLocks::held(db.path())) << "the reading took away the locks";
        QString said;
        EXPECT_TRUE(DatabaseLocks::runInAnotherProcess(db.path(), QStringLiteral("SELECT count(*) FROM VEHICLE;"), &said))
            << said.toStdString();
        EXPECT_TRUE(QFileInfo::exists(db.path() + QStringLiteral("-wal")));
    }
    EXPECT_TRUE(FileRead::whole(chosen).startsWith(QByteArrayLiteral("SQLite format 3\0")));
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileReadOpenDatabase,
    ::testing::Values(DatabaseNameCase{"ItsOwnName", [](const QString& database) { return database; }},
                      DatabaseNameCase{"ASymbolicLink",
                                       [](const QString& database) {
                                           const QString link = database + QStringLiteral(".link");
                                           EXPECT_TRUE(QFile::link(database, link));
                                           return link;
                                       }},
                      DatabaseNameCase{"AHardLink",
                                       [](const QString& database) {
                                           const QString link = database + QStringLiteral(".same");
                                           EXPECT_EQ(::link(QFile::encodeName(database).constData(),
                                                            QFile::encodeName(link).constData()),
                                                     0);
                                           return link;
                                       }},
                      DatabaseNameCase{"APathThroughItsFolder",
                                       [](const QString& database) {
                                           const QFileInfo file(database);
                                           return file.absolutePath() + QStringLiteral("/./") + file.fileName();
                                       }}),
    [](const ::testing::TestParamInfo<DatabaseNameCase>& info) { return std::string(info.param.name); });

// Memory is taken as the file gives its bytes, not for the size it claims beforehand (a sparse
// file claims a gigabyte here): a reading that runs out of memory has read part of the file,
// and is a refusal that names the file and says so (the process's memory kept small for the
// test).
TEST(FileReadTest, AReadingThatRunsOutOfMemoryIsARefusal)
{
    if (!MemoryLimit::available())
        GTEST_SKIP() << "no limit of the address space under this build";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("claims a gigabyte.bin"));
    TestFiles::writeSparse(path, 1LL << 30);
    qint64 lastRead = 0;
    std::optional<std::string> refused;
    try {
        const MemoryLimit memory(64LL << 20);
        ASSERT_TRUE(memory.isSet());
        FileRead::whole(path, [&](qint64 read, qint64) { lastRead = read; });
    } catch (const WriteRefusal& refusal) {
        refused = refusal.text().toStdString();
    }
    ASSERT_TRUE(refused) << "the file was read whole";
    EXPECT_EQ(*refused, QStringLiteral("The file \"%1\" could not be read: there is not enough memory to hold it")
                            .arg(QDir::toNativeSeparators(path))
                            .toStdString());
    EXPECT_GT(lastRead, 0) << "memory was taken for the whole size before a byte was read";
}

} // namespace
