// Start-up with the files of an installation in unusual states: a configuration that cannot
// be written, a counter at its maximum, no working database yet, a file that is no database,
// a version-36 file of an earlier release of Trovadex. Each: nothing lost or changed, and what
// the user is told.
#include "app/MainWindow.h"
#include "data/Config.h"
#include "data/Connection.h"
#include "data/IniFile.h"
#include "data/SchemaUpgrade.h"
#include "data/TextEncoder.h"
#include "shell/ErrorLog.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <future>
#include <memory>
#include <thread>
#include <utility>

namespace {

using Kind = Dialogs::Kind;

class StartupFilesTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    ShellOptions options;
    std::unique_ptr<MainWindow> window;

    StartupFilesTest()
    {
        QDir(folder.path()).mkpath(QStringLiteral("bin/database"));
        QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), templatePath());
        options = TestWindow::optionsIn(folder.filePath(QStringLiteral("bin")), folder.filePath(QStringLiteral("data")),
                                        folder.filePath(QStringLiteral("config")));
    }
    ~StartupFilesTest() override
    {
        window.reset();
        Config::install(std::make_unique<IniFile>());
    }

    QString templatePath() const { return folder.filePath(QStringLiteral("bin/database/Trovadex-template.db3")); }
    QString workingPath() const { return folder.filePath(QStringLiteral("data/Trovadex.db3")); }
    QString iniPath() const { return folder.filePath(QStringLiteral("config/Trovadex.ini")); }
    void writeIni(const QString& key, const QString& value) const
    {
        IniFile(iniPath()).writeString(QStringLiteral("Settings"), key, value);
    }
    QStringList logLines() const
    {
        return QString::fromUtf8(TestFiles::readAll(ErrorLog::fileName())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void start()
    {
        window = std::make_unique<MainWindow>(options);
        window->FormShow();
    }
};

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files);
}

} // namespace

// A database beside the executable makes the installation portable even where the user's
// folder has a configuration (naming the user's database): the configuration is then read
// and written beside the executable too, and the user's files stay as they are.
TEST_F(StartupFilesTest, APortableDatabaseIsUsedWithTheConfigurationBesideItEvenWhenTheUsersFolderHasOne)
{
    ASSERT_TRUE(QDir().mkpath(options.userDataFolder));
    ASSERT_TRUE(QFile::copy(templatePath(), workingPath()));
    writeIni(QStringLiteral("DatabaseName"), EncodeText(workingPath()));
    const QByteArray homeIni = TestFiles::readAll(iniPath());
    const QString portable = folder.filePath(QStringLiteral("bin/database/Trovadex.db3"));
    ASSERT_TRUE(QFile::copy(templatePath(), portable));
    {
        Connection c(portable);
        c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('ON THE STICK', 'S-1', 1)"));
    }
    start();

    ASSERT_TRUE(window->dataModule().isConnected());
    EXPECT_EQ(window->dataModule().connection().path(), portable);
    EXPECT_EQ(window->dataModule().connection().scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE WHERE IDNAME = 'ON THE STICK'")).toInt(), 1);
    const QString besideIni = folder.filePath(QStringLiteral("bin/Trovadex.ini"));
    EXPECT_EQ(DecodeText(IniFile(besideIni).readString(QStringLiteral("Settings"), QStringLiteral("DatabaseName"), {})),
              portable);
    EXPECT_EQ(TestFiles::readAll(iniPath()), homeIni);
}

// An older file that passes the look and then fails its upgrade is left as it was: still in
// its own journal (the switch to the write-ahead log comes only after a successful upgrade),
// every byte the same, nothing beside it but the copy, and the message says so.
TEST_F(StartupFilesTest, AnOlderFileWhoseUpgradeFailsIsLeftInItsOwnJournalByteForByte)
{
    ASSERT_TRUE(QDir().mkpath(options.userDataFolder));
    QFile script(QStringLiteral(TROVADEX_FIXTURES "/upgrade/v01.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // A breakdown the rebuilt table cannot hold stops the first step.
    TestFiles::runRaw(workingPath(), script.readAll() + "\nUPDATE BREAKDOWN SET NAME = NULL WHERE ID = 2;");
    const QByteArray before = TestFiles::readAll(workingPath());
    ASSERT_EQ(before.at(18), 1);
    writeIni(QStringLiteral("DatabaseName"), EncodeText(workingPath()));
    dialogs.expect(Kind::Error, QStringLiteral("stays at version 1; nothing was changed"))
        .expectFile(Kind::OpenFile, QString())
        .expect(Kind::Error, QStringLiteral("stays at version 1; nothing was changed"));
    start();

    EXPECT_FALSE(window->dataModule().isConnected());
    window.reset();
    EXPECT_TRUE(TestFiles::readAll(workingPath()) == before) << "the file changed";
    EXPECT_EQ(filesIn(options.userDataFolder), QStringList({QStringLiteral("Trovadex.db3"), QStringLiteral("Trovadex.db3.v1.bak")}));
}

struct SecondInstallationCase {
    const char* name;
    bool writeAheadLog; // the journal of the older file
};

class StartupWhileAnotherRepairs : public StartupFilesTest, public ::testing::WithParamInterface<SecondInstallationCase> {};

// Two installations open an older file at once. The first repairs it and takes longer than the
// busy time-out (many passwords to hash, a large file); the second waits with the busy message
// until the first is done and then opens the repaired file: one repair, one copy, no refusal.
TEST_P(StartupWhileAnotherRepairs, TheSecondWaitsWithTheBusyMessageAndOpensTheRepairedFile)
{
    ASSERT_TRUE(QDir().mkpath(options.userDataFolder));
    ASSERT_TRUE(QFile::copy(templatePath(), workingPath()));
    TestFiles::runRaw(workingPath(), QByteArray(GetParam().writeAheadLog ? "PRAGMA journal_mode=WAL;" : "PRAGMA journal_mode=DELETE;")
                              + "DROP INDEX UX_VEHICLE_IDNAME;"
                                "INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('VAN', 'V-1', 1), ('VAN', 'V-2', 1);");
    writeIni(QStringLiteral("DatabaseName"), EncodeText(workingPath()));
    const qsizetype linesBefore = logLines().size();

    // The first holds its repair open until the second shows that it waits (or for 20 s).
    std::promise<void> repairing;
    std::future<void> inside = repairing.get_future();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool releasedOnce = false;
    const auto releaseFirst = [&] {
        if (!std::exchange(releasedOnce, true))
            release.set_value();
    };
    std::thread first([&] {
        Connection c(workingPath(), Connection::Access::KeepJournal);
        SchemaUpgrade::run(c, [&](int, int) {
            repairing.set_value();
            released.wait_for(std::chrono::seconds(20));
        });
    });
    inside.wait();
    dialogs.onWait(releaseFirst);
    dialogs.expect(Kind::Wait, QStringLiteral("is busy: another installation is writing to it"));
    start();
    releaseFirst();
    first.join();

    ASSERT_TRUE(window->dataModule().isConnected());
    EXPECT_EQ(dialogs.shown().size(), 1u);
    Connection& c = window->dataModule().connection();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT PLATE FROM VEHICLE WHERE IDNAME = 'VAN (2)'")).toString(), QStringLiteral("V-2"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE WHERE IDNAME LIKE 'VAN%'")).toInt(), 2);
    EXPECT_EQ(QDir(options.userDataFolder).entryList({QStringLiteral("*.bak")}, QDir::Files),
              QStringList({QStringLiteral("Trovadex.db3.v36.bak")}));
    EXPECT_EQ(logLines().size(), linesBefore);
}

INSTANTIATE_TEST_SUITE_P(Journals, StartupWhileAnotherRepairs,
                         ::testing::Values(SecondInstallationCase{"RollbackJournal", false},
                                           SecondInstallationCase{"WriteAheadLog", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupFilesTest, WithoutAWorkingDatabaseOneIsMadeFromTheTemplateInTheUsersFolder)
{
    const QByteArray templateBytes = TestFiles::readAll(templatePath());
    start();

    EXPECT_TRUE(window->dataModule().isConnected());
    EXPECT_TRUE(QFileInfo(workingPath()).isFile());
    EXPECT_EQ(window->dataModule().connection().path(), workingPath());
    EXPECT_EQ(DecodeText(IniFile(iniPath()).readString(QStringLiteral("Settings"), QStringLiteral("DatabaseName"), {})),
              workingPath());
    EXPECT_EQ(TestFiles::readAll(templatePath()), templateBytes);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("bin/Trovadex.ini"))));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("bin/database/Trovadex.db3"))));
}

TEST_F(StartupFilesTest, AWorkingDatabaseTheConfigurationNamesIsMadeAgainWhenItIsGone)
{
    writeIni(QStringLiteral("DatabaseName"), EncodeText(workingPath()));
    start();
    EXPECT_TRUE(window->dataModule().isConnected());
    EXPECT_TRUE(QFileInfo(workingPath()).isFile());
}

TEST_F(StartupFilesTest, AnExistingWorkingDatabaseIsOpenedAsItIs)
{
    ASSERT_TRUE(QDir().mkpath(options.userDataFolder));
    ASSERT_TRUE(QFile::copy(templatePath(), workingPath()));
    {
        Connection c(workingPath());
        c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('MINE', 'M-1', 1)"));
    }
    start();
    ASSERT_TRUE(window->dataModule().isConnected());
    EXPECT_EQ(window->dataModule().connection().scalar(QStringLiteral("SELECT PLATE FROM VEHICLE WHERE IDNAME = 'MINE'")).toString(),
              QStringLiteral("M-1"));
}

TEST_F(StartupFilesTest, AConfigurationThatCannotBeWrittenIsToldOnceAndTheStartGoesOn)
{
    // A folder stands where the configuration file should be.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    const qsizetype linesBefore = logLines().size();
    dialogs.expect(Kind::Warning, QStringLiteral("settings could not be saved"));
    start();

    EXPECT_TRUE(window->dataModule().isConnected());
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
    // The values stay in memory for the run.
    EXPECT_EQ(Config::instance().read(ConfigKeys::Starts), 2);
    EXPECT_EQ(Config::instance().read(ConfigKeys::DatabaseName), workingPath());
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), linesBefore + 1);
    EXPECT_TRUE(lines.back().contains(QStringLiteral("Cannot write"))) << lines.back().toStdString();
    size_t warnings = 0;
    for (const auto& shown : dialogs.shown())
        warnings += shown.kind == Kind::Warning;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(StartupFilesTest, TheStartCounterStopsAtItsMaximum)
{
    writeIni(QStringLiteral("Starts"), QString::number(INT_MAX));
    writeIni(QStringLiteral("HideSupportPage"), QStringLiteral("1")); // no modal support dialog
    start();
    EXPECT_EQ(IniFile(iniPath()).readInteger(QStringLiteral("Settings"), QStringLiteral("Starts"), 0), INT_MAX);
}

TEST_F(StartupFilesTest, AnEmptyFileIsRefusedUnchangedAndTheLastMessageSaysWhy)
{
    const QString empty = folder.filePath(QStringLiteral("empty.db3"));
    QFile(empty).open(QIODevice::WriteOnly);
    writeIni(QStringLiteral("DatabaseName"), EncodeText(empty));
    dialogs.expect(Kind::Error, QStringLiteral("is empty"))
        .expectFile(Kind::OpenFile, QString())
        .expect(Kind::Error, QStringLiteral("is empty"));
    const qsizetype linesBefore = logLines().size();
    start();

    EXPECT_FALSE(window->dataModule().isConnected());
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(empty + QStringLiteral("-wal")));
    EXPECT_EQ(logLines().size(), linesBefore);
}

TEST_F(StartupFilesTest, AnOlderVersion36FileIsRepairedWithItsRenamesToldAndTakesNewRows)
{
    ASSERT_TRUE(QDir().mkpath(options.userDataFolder));
    ASSERT_TRUE(QFile::copy(templatePath(), workingPath()));
    {
        // As an earlier release of Trovadex wrote it: no unique key, foreign keys not enforced.
        Connection c(workingPath());
        c.exec(QStringLiteral("pragma foreign_keys = 0"));
        c.exec(QStringLiteral("DROP INDEX UX_VEHICLE_IDNAME"));
        c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('VAN', 'V-1', 1), ('VAN', 'V-2', 1)"));
    }
    dialogs.expect(Kind::Information, QStringLiteral("A second vehicle named \"VAN\" is now called \"VAN (2)\""));
    start();

    ASSERT_TRUE(window->dataModule().isConnected());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral(".v36.bak"))) << dialogs.shown()[0].text.toStdString();
    Connection& c = window->dataModule().connection();
    c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('NEW', 'N-1', 1)"));
    c.exec(QStringLiteral("INSERT INTO FUEL (VEHICLEID, DATE, ODOMETER, QUANTITY, FULL) VALUES ('NEW', '2024-05-01', 100, 30, 1)"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT PLATE FROM VEHICLE WHERE IDNAME = 'VAN (2)'")).toString(), QStringLiteral("V-2"));
}
