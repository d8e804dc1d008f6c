// The program's file dialogs, reached as a user reaches them in the window: where they start
// (the program's folder where its user may write there, else the database's folder), and what
// the user is told when the system refuses to write the file he named (a folder on a read-only
// disk: plain words with the file and the reason, nothing in the error log, no restart).
//
// A read-only folder that holds for root as well (tests run as root, who writes into any
// folder whatever its permissions say) is a small disk of the test's own mounted read-only:
// those tests run again in a child process with a private mount table (SmallDisk).
#include "app/MainWindow.h"
#include "app/ModulePages.h"
#include "data/Config.h"
#include "data/Connection.h"
#include "data/JobRunner.h"
#include "pages/record/RecordPage.h"
#include "shell/DialogFolder.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"
#include "support/Builders.h"
#include "support/ShippedLanguage.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/TestWindow.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using Kind = Dialogs::Kind;

// One file dialog of the program: the module whose page holds its button, what comes before
// the dialog, and whether the program writes the file named in it.
struct FileAction {
    const char* label;
    const char* module;
    const char* button;
    const char* fileName;           // the file the user names
    Kind kind = Kind::SaveFile;     // the dialog
    bool spreadsheet = false;       // a save dialog offering the spreadsheet types
    const char* toldBefore = nullptr; // a message shown before the dialog
    const char* toldAfter = nullptr;  // a message shown once the file is named
    bool startsInDialogFolder = true; // else in a folder of its own (the SQL command files)
    bool writes = true;
};

const FileAction actions[] = {
    {"a record page's Export", "vehicle", "btnExport22", "vehicles.xls", Kind::SaveFile, true},
    {"the import's Load file", "databaseimport", "btnPart1", "import.csv", Kind::OpenFile, false, nullptr, nullptr,
     true, false},
    {"the backup's target", "administration", "btnBackup", "backup.db3", Kind::SaveFile, false,
     "Please select the target location", "Database backup will be started!"},
    {"a document's Save File", "document", "btnSaveAttachDocument", "policy.pdf"},
    {"a report's Save as jpg", "reports", "btnSaveJPG", "chart.jpg"},
    {"the SQL page's Save as", "sql", "btnSaveAsSQLCommand", "command.sql", Kind::SaveFile, false, nullptr, nullptr,
     false},
    {"the settings' Choose database", "settings", "btnSetDatabase", "other.db3", Kind::OpenFile, false, nullptr,
     nullptr, true, false},
};

class FileDialogsTest : public TestWindow, public ::testing::Test {
protected:
    // A vehicle and a document that keeps a file, in the database at `path`.
    qint64 addRecords(const QString& path)
    {
        Connection c(path);
        Builders::addVehicle(c, {.idName = QStringLiteral("CAR-1")});
        return Builders::addDocument(c, {.file = QByteArray("scanned policy"), .path = QStringLiteral("/scans/policy.pdf")});
    }
    // The window started and logged in as admin, its module pages registered.
    void startLoggedIn()
    {
        start();
        registerModulePages(*window);
        Config::instance().write(ConfigKeys::AutoFirstRecord, false);
        login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
        ASSERT_TRUE(Session::instance().loggedIn());
    }
    // The action's page opened, its dialog answered with `chosen` (empty: cancelled) and, for
    // a file named, what follows expected to contain `told`.
    void run(const FileAction& a, const QString& chosen, const QString& told = QString())
    {
        ASSERT_TRUE(window->openModule(QLatin1String(a.module))) << a.label;
        QWidget* page = window->modulePage(QLatin1String(a.module));
        ASSERT_NE(page, nullptr) << a.label;
        if (auto* records = qobject_cast<RecordPage*>(page); records && QLatin1String(a.module) == "document")
            UserInput::clickRow(records->grid(), document);
        if (a.toldBefore)
            dialogs.expect(Kind::Information, QLatin1String(a.toldBefore));
        if (a.spreadsheet)
            dialogs.expectSaveFileAs(chosen, tr_("filter_xls")); // the first type, in the language shown
        else
            dialogs.expectFile(a.kind, chosen);
        if (!chosen.isEmpty()) {
            if (a.toldAfter)
                dialogs.expect(Kind::Information, QLatin1String(a.toldAfter));
            dialogs.expect(Kind::Error, told);
        }
        auto* button = page->findChild<QAbstractButton*>(QLatin1String(a.button));
        ASSERT_NE(button, nullptr) << a.button;
        ASSERT_TRUE(button->isEnabled()) << a.button;
        button->click();
        // The backup's copy ends on its own thread.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->jobRunner().isBusy(); }, 30000)) << a.label;
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs.pending(), 0u) << a.label;
        window->showMainPage();
    }
    QStringList errorLog() const
    {
        return TestFiles::readText(ErrorLog::fileName()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    qint64 document = 0;
};

// --- where the dialogs start -----------------------------------------------------------------

class DialogStartTest : public FileDialogsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DialogStartTest, TheDialogsStartWhereTheUserMayWrite)
{
    const bool readOnlyProgram = GetParam();
    QString expected;
    if (readOnlyProgram) {
        // Installed: the program's folder on a read-only disk, the database in the user's
        // data folder.
        RUN_ON_SMALL_DISK(8192);
        const QString disk = SmallDisk::folder();
        ASSERT_FALSE(disk.isEmpty());
        const QString bin = QDir(disk).filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(QDir(bin).filePath(QStringLiteral("database"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB),
                                QDir(bin).filePath(QStringLiteral("database/Trovadex-template.db3"))));
        ASSERT_TRUE(SmallDisk::makeReadOnly(disk));
        const QString data = folder.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(data));
        const QString database = QDir(data).filePath(QStringLiteral("Trovadex.db3"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), database));
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
        document = addRecords(database);
        options = optionsIn(bin, data, folder.filePath(QStringLiteral("config")));
        expected = data;
    } else {
        // Portable, as the program run from its folder: the database beside the executable.
        document = addRecords(dbPath());
        expected = folder.path();
    }
    startLoggedIn();
    EXPECT_EQ(DialogFolder::start(), expected);
    for (const FileAction& a : actions) {
        if (!a.startsInDialogFolder)
            continue;
        run(a, QString());
        // Save File proposes the file's own name in that folder.
        const QString dir = dialogs.lastFileDir();
        EXPECT_TRUE(dir == expected || QFileInfo(dir).absolutePath() == expected)
            << a.label << ": " << dir.toStdString();
    }
    EXPECT_EQ(restarts, 0);
}

INSTANTIATE_TEST_SUITE_P(ProgramFolders, DialogStartTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ReadOnly" : "Writable"; });

// --- the file types offered, in the user's language --------------------------------------------

TEST_F(FileDialogsTest, TheFileTypesAreNamedInTheLanguage)
{
    document = addRecords(dbPath());
    startLoggedIn();
    const ShippedLanguage language(QStringLiteral("de"));
    const struct {
        const char* module;
        const char* filter;
    } cases[] = {{"vehicle", "MS-Excel-Datei (*.xls);;MS-Excel-Datei (*.xlsx)"},
                 {"databaseimport", nullptr}, // the type of the chosen import format
                 {"administration", nullptr}, // the backup's type: SettingsPageTest
                 {"document", "Alle Dateien (*)"},
                 {"reports", "Bilddatei (jpg, jpeg) (*.jpg *.jpeg)"},
                 {"sql", "SQL-Befehl (*.sql)"},
                 {"settings", "Datenbank (*.db3)"}};
    for (const FileAction& a : actions) {
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const auto& c) { return QLatin1String(c.module) == QLatin1String(a.module); });
        ASSERT_NE(c, std::end(cases)) << a.label;
        if (!c->filter)
            continue;
        run(a, QString());
        EXPECT_EQ(dialogs.pending(), 0u) << a.label;
        EXPECT_EQ(dialogs.lastFileFilter(), QLatin1String(c->filter)) << a.label;
    }
}

// --- a file the system refuses to write ------------------------------------------------------

TEST_F(FileDialogsTest, AFileInAReadOnlyFolderIsToldPlainlyAndNothingElseHappens)
{
    RUN_ON_SMALL_DISK(1024);
    const QString disk = SmallDisk::folder();
    ASSERT_FALSE(disk.isEmpty());
    ASSERT_TRUE(SmallDisk::makeReadOnly(disk));
    document = addRecords(dbPath());
    startLoggedIn();
    const QStringList logBefore = errorLog();

    for (const FileAction& a : actions) {
        if (!a.writes)
            continue;
        const QString target = QDir(disk).filePath(QLatin1String(a.fileName));
        const std::size_t shownBefore = dialogs.shown().size();
        run(a, target, QStringLiteral("\"%1\" could not be written: Read-only file system").arg(QDir::toNativeSeparators(target)));
        EXPECT_FALSE(QFileInfo::exists(target)) << a.label;
        for (std::size_t i = shownBefore; i < dialogs.shown().size(); ++i)
            EXPECT_FALSE(dialogs.shown()[i].text.contains(QStringLiteral("OOoopppsss"))) << a.label;
    }
    EXPECT_EQ(errorLog(), logBefore);
    // The failed backup changed nothing and started nothing again.
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(window->dataModule().isConnected());
    EXPECT_TRUE(window->dataVersionTimer().isActive());
    EXPECT_FALSE(Config::instance().exists(ConfigKeys::LastBackup.info()));
    EXPECT_TRUE(QDir(disk).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

} // namespace
