// Start-up with the files of an installation in unusual states: a configuration that cannot
// be written, a counter at its maximum, no working database yet, a file that is no database,
// a version-36 file of an older program. Each: nothing lost or changed, and what the user is
// told.
#include "app/MainWindow.h"
#include "data/Config.h"
#include "data/Connection.h"
#include "data/IniFile.h"
#include "data/TextEncoder.h"
#include "shell/ErrorLog.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>
#include <memory>

namespace {

using Kind = Dialogs::Kind;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
        options.programFolder = folder.filePath(QStringLiteral("bin"));
        options.userDataFolder = folder.filePath(QStringLiteral("data"));
        options.userConfigFolder = folder.filePath(QStringLiteral("config"));
        options.startProgram = [] {};
        options.quitProgram = [] {};
        options.screenSize = [] { return QSize(1920, 1080); };
        options.trayIcon = false;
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
        return QString::fromUtf8(readAll(ErrorLog::fileName())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void start()
    {
        window = std::make_unique<MainWindow>(options);
        window->FormShow();
    }
};

} // namespace

TEST_F(StartupFilesTest, WithoutAWorkingDatabaseOneIsMadeFromTheTemplateInTheUsersFolder)
{
    const QByteArray templateBytes = readAll(templatePath());
    start();

    EXPECT_TRUE(window->dataModule().isConnected());
    EXPECT_TRUE(QFileInfo(workingPath()).isFile());
    EXPECT_EQ(window->dataModule().connection().path(), workingPath());
    EXPECT_EQ(DecodeText(IniFile(iniPath()).readString(QStringLiteral("Settings"), QStringLiteral("DatabaseName"), {})),
              workingPath());
    EXPECT_EQ(readAll(templatePath()), templateBytes);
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
        // As an older program wrote it: no unique key, foreign keys not enforced.
        Connection c(workingPath());
        c.exec(QStringLiteral("pragma foreign_keys = 0"));
        c.exec(QStringLiteral("DROP INDEX UX_VEHICLE_IDNAME"));
        c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('VAN', 'V-1', 1), ('VAN', 'V-2', 1)"));
    }
    dialogs.expect(Kind::Information, QStringLiteral("is now \"VAN (2)\""));
    start();

    ASSERT_TRUE(window->dataModule().isConnected());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral(".v36.bak"))) << dialogs.shown()[0].text.toStdString();
    Connection& c = window->dataModule().connection();
    c.exec(QStringLiteral("INSERT INTO VEHICLE (IDNAME, PLATE, ACTIVE) VALUES ('NEW', 'N-1', 1)"));
    c.exec(QStringLiteral("INSERT INTO FUEL (VEHICLEID, DATE, ODOMETER, QUANTITY, FULL) VALUES ('NEW', '2024-05-01', 100, 30, 1)"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT PLATE FROM VEHICLE WHERE IDNAME = 'VAN (2)'")).toString(), QStringLiteral("V-2"));
}
