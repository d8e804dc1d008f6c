// The look at a database file before it is opened for writing, where the working files live,
// and the working database made from the template.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/DatabaseFile.h"
#include "data/SchemaUpgrade.h"
#include "strings/Catalogue.h"
#include "support/TempDatabase.h"
#include "support/UnprivilegedUser.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Exercises checkDatabaseFile, which returns a DatabaseFileCheck with accepted, message, version
// and needsRepair, and FileLocations, which picks where the working database and configuration
// live and copies the template into place. Refusals and write-ahead looks are parameter tables:
// each entry's make builds the file, and a shared body requires the same bytes and folder listing
// after the look. In RefusedFile, name becomes the test name and told is text the refusal must
// contain. Permission cases run as an unprivileged user and give folder write access back
// afterwards.
struct RefusedFile {
    const char* name;
    std::function<void(const QString& path)> make;
    const char* told; // a part of the message
};

class RefusedDatabaseFile : public ::testing::TestWithParam<RefusedFile> {};

} // namespace

// The look must refuse, name the reason and say the file is not changed. It must also keep that
// word: the bytes are the same and no journal or other file appears beside the file.
TEST_P(RefusedDatabaseFile, IsLeftByteIdenticalAndTheReasonIsTold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.db3"));
    GetParam().make(path);
    const QByteArray before = TestFiles::readAll(path);
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

    const DatabaseFileCheck check = checkDatabaseFile(path);

    EXPECT_FALSE(check.accepted);
    EXPECT_TRUE(check.message.contains(QString::fromUtf8(GetParam().told))) << check.message.toStdString();
    EXPECT_TRUE(check.message.contains(QStringLiteral("not changed"))) << check.message.toStdString();
    EXPECT_EQ(TestFiles::readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);
}

// Four refusals: an empty file, 4096 bytes that are not SQLite, an SQLite file without SETTINGS,
// and one whose DBVERSION 37 is above the supported 36.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDatabaseFile,
    ::testing::Values(
        RefusedFile{"ZeroLength", [](const QString& p) { TestFiles::writeAll(p, {}); }, "is empty"},
        RefusedFile{"TextFile", [](const QString& p) { TestFiles::writeAll(p, QByteArray(4096, 'x')); }, "not a database file"},
        RefusedFile{"ForeignSqlite",
                    [](const QString& p) { TestFiles::runRaw(p, "CREATE TABLE NOTES (ID INTEGER, TEXT VARCHAR);"
                                                             "INSERT INTO NOTES VALUES (1, 'mine');"); },
                    "holds no DBVERSION"},
        RefusedFile{"NewerVersion",
                    [](const QString& p) { TestFiles::runRaw(p, "CREATE TABLE SETTINGS (PARAMETER VARCHAR, VALUE VARCHAR);"
                                                             "INSERT INTO SETTINGS VALUES ('DBVERSION', '37');"); },
                    "newer than version 36"}),
    [](const ::testing::TestParamInfo<RefusedFile>& info) { return std::string(info.param.name); });

// The reason for a refused file is a catalogue text: a language switch reaches it.
TEST(DatabaseFile, TheReasonForARefusalIsToldInTheLanguageInForce)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.db3"));
    TestFiles::writeAll(text, QByteArray(4096, 'x'));
    const QString foreign = dir.filePath(QStringLiteral("foreign.db3"));
    TestFiles::runRaw(foreign, "CREATE TABLE NOTES (ID INTEGER);");
    // German texts for three catalogue keys. The not-a-database text carries %1 for the path and
    // %2 for the unchanged sentence, while the no-version text has no placeholder.
    Catalogue::setTranslation(
        {PoEntry{QStringLiteral("dbfile_notdatabase"), {}, QStringLiteral("Keine Datenbank: %1.%2")},
         PoEntry{QStringLiteral("dbfile_unchanged"), {}, QStringLiteral(" Unverändert.")},
         PoEntry{QStringLiteral("dbfile_noversion"), {}, QStringLiteral("Ohne DBVERSION.")}});
    const QString textReason = checkDatabaseFile(text).message;
    const QString foreignReason = checkDatabaseFile(foreign).message;
    // Cleared right after the two looks, so the third look below is answered in English again.
    Catalogue::clearTranslation();

    // The path appears with native separators, and the translated unchanged sentence fills %2.
    EXPECT_EQ(textReason, QStringLiteral("Keine Datenbank: %1. Unverändert.").arg(QDir::toNativeSeparators(text)));
    // Having no placeholder, the no-version text comes through exactly as translated, without the
    // unchanged sentence.
    EXPECT_EQ(foreignReason, QStringLiteral("Ohne DBVERSION."));
    EXPECT_TRUE(checkDatabaseFile(text).message.contains(QStringLiteral("not a database file")));
}

TEST(DatabaseFile, AnAcceptedFileOfAnOlderVersionIsStillUnchangedByTheLook)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.db3"));
    TestFiles::runRaw(path, "CREATE TABLE SETTINGS (PARAMETER VARCHAR, VALUE VARCHAR);"
                         "INSERT INTO SETTINGS VALUES ('DBVERSION', '21');");
    const QByteArray before = TestFiles::readAll(path);

    const DatabaseFileCheck check = checkDatabaseFile(path);

    EXPECT_TRUE(check.accepted) << check.message.toStdString();
    // The version is read from the SETTINGS row as a number.
    EXPECT_EQ(check.version.number, 21);
    EXPECT_EQ(TestFiles::readAll(path), before);
    // Still in the rollback journal: the switch to the write-ahead log comes with the open.
    EXPECT_EQ(before.at(18), 1);
    // Bytes 18 and 19 of the SQLite header are the write and read format versions, 1 for the
    // rollback journal and 2 for write-ahead logging.
    EXPECT_EQ(before.at(19), 1);
}

// make must leave the file in write-ahead mode. accepted is the answer the look must give.
struct LookCase {
    const char* name;
    std::function<void(const QString& path)> make;
    bool accepted;
};

class LookAtAWriteAheadFile : public ::testing::TestWithParam<LookCase> {};

// A file in the write-ahead journal that nothing has open (the template, a foreign file) is
// looked at without a byte of it changed and without anything made beside it: the index and
// log files that a read-only connection would make could not be removed again.
TEST_P(LookAtAWriteAheadFile, MakesNothingBesideIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("look.db3"));
    GetParam().make(path);
    const QByteArray before = TestFiles::readAll(path);
    // Byte 18 equal to 2 confirms write-ahead mode before the look, so each case tests what it
    // claims.
    ASSERT_EQ(before.at(18), 2);
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

    const DatabaseFileCheck check = checkDatabaseFile(path);

    EXPECT_EQ(check.accepted, GetParam().accepted) << check.message.toStdString();
    EXPECT_EQ(TestFiles::readAll(path), before);
    // No -wal, -shm or other file appears in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);
}

// The shipped template must be accepted, while a foreign write-ahead file and one at version 40
// are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookAtAWriteAheadFile,
    ::testing::Values(
        LookCase{"TheTemplate", [](const QString& p) { ASSERT_TRUE(QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), p)); },
                 true},
        LookCase{"ForeignSqlite",
                 [](const QString& p) { TestFiles::runRaw(p, "PRAGMA journal_mode=WAL; CREATE TABLE NOTES (ID INTEGER);"
                                                          "INSERT INTO NOTES VALUES (1);"); },
                 false},
        LookCase{"NewerVersion",
                 [](const QString& p) { TestFiles::runRaw(p, "PRAGMA journal_mode=WAL;"
                                                          "CREATE TABLE SETTINGS (PARAMETER VARCHAR, VALUE VARCHAR);"
                                                          "INSERT INTO SETTINGS VALUES ('DBVERSION', '40');"); },
                 false}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

TEST(DatabaseFile, ACurrentFileNeedsNoRepairUntilItLosesAUniqueKey)
{
    TempDatabase db;
    EXPECT_TRUE(checkDatabaseFile(db.path()).accepted);
    // A freshly made current database needs no repair.
    EXPECT_FALSE(checkDatabaseFile(db.path()).needsRepair);
    {
        // Scoped so the connection closes before the next look.
        Connection c(db.path());
        c.exec(QStringLiteral("DROP INDEX UX_LIST_VALUE"));
    }
    const DatabaseFileCheck check = checkDatabaseFile(db.path());
    EXPECT_TRUE(check.accepted);
    // Dropping the unique index UX_LIST_VALUE leaves the file accepted but marked for repair.
    EXPECT_TRUE(check.needsRepair);
}

TEST(DatabaseFile, AReadOnlyFileIsRefusedWithWhatTheUserCanDo)
{
    TempDatabase db;
    const QString folder = QFileInfo(db.path()).absolutePath();
    // Readable by everyone, writable by nobody but root: the folder and the file.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                  | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    ASSERT_TRUE(QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = TestFiles::readAll(db.path());

    // Code 1 means the file was accepted, and code 2 means the message lacks what happened or what
    // to do.
    const int result = asUnprivilegedUser([&] {
        const DatabaseFileCheck check = checkDatabaseFile(db.path());
        if (check.accepted)
            return 1;
        if (!check.message.contains(QStringLiteral("read-only")) || !check.message.contains(QStringLiteral("choose another")))
            return 2;
        return 0;
    });

    EXPECT_EQ(result, 0) << "1: accepted, 2: the message does not say what happened and what to do";
    EXPECT_EQ(TestFiles::readAll(db.path()), before);
    // Owner write is given back so the database and folder can be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class FileLocationsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The program, user data and user config folders are passed in that order, as the second
    // FileLocations below also shows.
    FileLocations files{dir.filePath(QStringLiteral("bin")), dir.filePath(QStringLiteral("data")),
                        dir.filePath(QStringLiteral("config"))};

    void SetUp() override
    {
        // The database folder beside the program must exist before the template copy and before
        // tests write files there.
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin/database"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), files.templateFile()));
    }
    // Resolves a path relative to the program folder.
    QString beside(const char* relative) const { return QDir(files.programFolder).filePath(QLatin1String(relative)); }
};

TEST_F(FileLocationsTest, FilesBesideTheExecutableAreUsedElseTheUserFolders)
{
    EXPECT_EQ(files.databaseFile(), dir.filePath(QStringLiteral("data/Trovadex.db3")));
    EXPECT_EQ(files.configFile(), dir.filePath(QStringLiteral("config/Trovadex.ini")));
    // Presence alone decides: a one-byte file that is no database and an empty ini are enough to
    // move both answers.
    TestFiles::writeAll(beside("database/Trovadex.db3"), "x");
    TestFiles::writeAll(beside("Trovadex.ini"), "");
    EXPECT_EQ(files.databaseFile(), beside("database/Trovadex.db3"));
    EXPECT_EQ(files.configFile(), beside("Trovadex.ini"));
    // The template has a name of its own, so a working database beside the executable never
    // collides with it.
    EXPECT_NE(QFileInfo(files.templateFile()).fileName(), QStringLiteral("Trovadex.db3"));
}

// A portable installation keeps both files beside the executable: a working database there
// brings the configuration there too, and a configuration there the database.
TEST_F(FileLocationsTest, AFileBesideTheExecutableMakesBothFilesPortable)
{
    // A configuration in the user folder alone leaves the installation not portable.
    ASSERT_TRUE(QDir().mkpath(files.userConfigFolder));
    TestFiles::writeAll(QDir(files.userConfigFolder).filePath(QStringLiteral("Trovadex.ini")), "[Settings]\n");
    EXPECT_FALSE(files.portable());
    // A database beside the executable makes it portable, and the configuration follows even
    // though a user copy exists.
    TestFiles::writeAll(beside("database/Trovadex.db3"), "x");
    EXPECT_TRUE(files.portable());
    EXPECT_EQ(files.configFile(), beside("Trovadex.ini"));
    EXPECT_EQ(files.databaseFile(), beside("database/Trovadex.db3"));
    // With only the configuration beside the executable, the database is still taken from beside
    // it.
    QFile::remove(beside("database/Trovadex.db3"));
    TestFiles::writeAll(beside("Trovadex.ini"), "");
    EXPECT_TRUE(files.portable());
    EXPECT_EQ(files.databaseFile(), beside("database/Trovadex.db3"));
}

// Two first starts at once each copy under a name of their own: neither removes the other's
// copy in progress, and the working database is one whole copy of the template.
TEST_F(FileLocationsTest, FirstStartsAtOnceCopyTheTemplateUnderNamesOfTheirOwn)
{
    const QString working = files.databaseFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(working).absolutePath()));
    // What another start's copy in progress could be called.
    const QStringList others = {working + QStringLiteral(".new"), working + QStringLiteral(".tmp")};
    for (const QString& other : others)
        TestFiles::writeAll(other, "another start's copy in progress");

    std::vector<std::thread> starts;
    std::atomic<int> failures{0};
    // Eight threads call createDatabaseFromTemplate at once on the same FileLocations.
    for (int i = 0; i < 8; ++i)
        starts.emplace_back([&] {
            try {
                files.createDatabaseFromTemplate();
            } catch (...) {
                ++failures;
            }
        });
    for (std::thread& t : starts)
        t.join();

    // No start throws, the working file equals the template byte for byte, and exactly these three
    // files remain, so no per-start copy was left behind.
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(TestFiles::readAll(working), TestFiles::readAll(files.templateFile()));
    for (const QString& other : others)
        EXPECT_EQ(TestFiles::readAll(other), QByteArray("another start's copy in progress")) << other.toStdString();
    QStringList left = QDir(QFileInfo(working).absolutePath()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, QStringList({QStringLiteral("Trovadex.db3"), QStringLiteral("Trovadex.db3.new"),
                                 QStringLiteral("Trovadex.db3.tmp")}));
}

TEST_F(FileLocationsTest, AMissingWorkingDatabaseIsCopiedFromTheTemplateAndAnExistingOneNeverReplaced)
{
    // The first call makes the working database, since none exists yet.
    files.createDatabaseFromTemplate();
    const QString working = files.databaseFile();
    ASSERT_TRUE(QFileInfo(working).isFile());
    EXPECT_EQ(TestFiles::readAll(working), TestFiles::readAll(files.templateFile()));
    {
        Connection c(working);
        // A row written through the working database changes its bytes, so a replacement would
        // show.
        c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('MINE', 'M-1', 1)"));
    }
    const QByteArray mine = TestFiles::readAll(working);
    files.createDatabaseFromTemplate();
    // The second call keeps the working database as it is.
    EXPECT_EQ(TestFiles::readAll(working), mine);
}

TEST_F(FileLocationsTest, ARebuildOfTheTemplateLeavesTheWorkingDatabasesUntouched)
{
    // One working database beside the executable and one in the user's folder, both used.
    ASSERT_TRUE(QFile::copy(files.templateFile(), beside("database/Trovadex.db3")));
    files.createDatabaseFromTemplate(); // beside the executable: nothing to make
    // This program folder has no database beside it, so its working database goes into the shared
    // user data folder.
    const FileLocations userFiles{dir.filePath(QStringLiteral("bin2")), files.userDataFolder, files.userConfigFolder};
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin2/database"))));
    ASSERT_TRUE(QFile::copy(files.templateFile(), userFiles.templateFile()));
    userFiles.createDatabaseFromTemplate();
    const QStringList working = {files.databaseFile(), userFiles.databaseFile()};
    for (const QString& path : working) {
        Connection c(path);
        c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('KEEP', 'K-1', 1)"));
        // A TRUNCATE checkpoint moves the log into the main file and empties it, so the bytes read
        // next already hold the KEEP row.
        c.exec(QStringLiteral("pragma wal_checkpoint(TRUNCATE)"));
    }
    const QByteArray before[] = {TestFiles::readAll(working[0]), TestFiles::readAll(working[1])};

    // The build's command for the template target, into both program folders.
    for (const FileLocations& f : {files, userFiles}) {
        // The tool's arguments are the schema scripts from a '|'-separated list, then the template
        // path, the version text and admin.
        QStringList arguments = QStringLiteral(TROVADEX_SCHEMA_SCRIPTS).split(QLatin1Char('|'));
        arguments << f.templateFile() << QStringLiteral(TROVADEX_VERSION_TEXT) << QStringLiteral("admin");
        QProcess build;
        build.start(QStringLiteral(TROVADEX_TEMPLATE_TOOL), arguments);
        // Each rebuild gets two minutes at most, and a non-zero exit shows the tool's error
        // output.
        ASSERT_TRUE(build.waitForFinished(120000));
        ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
    }

    // Both working databases keep every byte and their KEEP row after the rebuilds.
    EXPECT_EQ(TestFiles::readAll(working[0]), before[0]);
    EXPECT_EQ(TestFiles::readAll(working[1]), before[1]);
    for (const QString& path : working) {
        Connection c(path);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE WHERE IDNAME = 'KEEP'")).toInt(), 1) << path.toStdString();
    }
}
