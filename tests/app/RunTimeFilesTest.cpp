// Where the files the program writes as it runs go (the reminder list, the folder of the SQL
// command files). An installed program's folder is read-only for its user: they go to the
// user's data folder, and the program's folder stays as it was installed. A portable
// installation, with its database beside the executable, keeps them there with it.
#include "app/MainWindow.h"
#include "app/ModulePages.h"
#include "data/Config.h"
#include "modules/dashboard/ReminderList.h"
#include "modules/dashboard/ReminderMail.h"
#include "modules/reports/SqlPage.h"
#include "support/SmtpSink.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Every file and folder below `folder`, by its path relative to it.
QStringList entriesBelow(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

const QFile::Permissions readOnlyInstalled =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions writableInstalled = readOnlyInstalled | QFile::WriteOwner;

struct InstallLayout {
    const char* name;
    bool portable;       // a working database stands beside the executable
    const char* written; // the folder the run-time files are expected in: "bin" or "data"
};

class RunTimeFilesTest : public TestWindow, public ::testing::TestWithParam<InstallLayout> {
protected:
    RunTimeFilesTest()
    {
        // The executable's folder as installed: the template database, nothing of the user's.
        const QDir root(folder.path());
        root.mkpath(QStringLiteral("bin/database"));
        QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), root.filePath(QStringLiteral("bin/database/Trovadex-template.db3")));
        options = optionsIn(root.filePath(QStringLiteral("bin")), root.filePath(QStringLiteral("data")),
                            root.filePath(QStringLiteral("config")));
    }
    QString in(const char* relative) const { return QDir(folder.path()).filePath(QLatin1String(relative)); }
};

} // namespace

TEST_P(RunTimeFilesTest, TheReminderListAndTheCommandFilesGoWhereTheUserMayWrite)
{
    const InstallLayout layout = GetParam();
    const QString bin = in("bin");
    if (layout.portable) {
        ASSERT_TRUE(QFile::copy(in("bin/database/Trovadex-template.db3"), in("bin/database/Trovadex.db3")));
        QFile::setPermissions(in("bin/database/Trovadex.db3"), QFile::ReadOwner | QFile::WriteOwner);
    } else {
        // Read-only as an installation leaves it (a test run by root writes there anyway: the
        // listing below is what shows that nothing was written).
        ASSERT_TRUE(QFile::setPermissions(bin, readOnlyInstalled));
        ASSERT_TRUE(QFile::setPermissions(in("bin/database"), readOnlyInstalled));
    }
    const auto writableAgain = qScopeGuard([&] {
        QFile::setPermissions(bin, writableInstalled);
        QFile::setPermissions(in("bin/database"), writableInstalled);
    });
    const QStringList installed = entriesBelow(bin);

    start();
    registerModulePages(*window);
    ASSERT_TRUE(window->dataModule().isConnected());
    SmtpSink sink;
    Config& config = Config::instance();
    config.write(ConfigKeys::EmailSenderEmail, QStringLiteral("fleet@example.test"));
    config.write(ConfigKeys::EmailReceiverEmail, QStringLiteral("boss@example.test"));
    config.write(ConfigKeys::EmailHost, QStringLiteral("127.0.0.1"));
    config.write(ConfigKeys::EmailPort, QString::number(sink.port()));
    config.write(ConfigKeys::EmailTLS, false);
    config.write(ConfigKeys::EmailSendStart, true);
    login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    ASSERT_EQ(sink.messages().size(), 1);

    const QDir expected(in(layout.written));
    EXPECT_EQ(window->reminderList().mail().listPath(), expected.filePath(QStringLiteral("reminder.txt")));
    EXPECT_TRUE(QFileInfo::exists(expected.filePath(QStringLiteral("reminder.txt"))));
    ASSERT_TRUE(window->openModule(QStringLiteral("sql")));
    auto* sql = qobject_cast<SqlPage*>(window->modulePage(QStringLiteral("sql")));
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(sql->commandFolder(), expected.filePath(QStringLiteral("sql")));
    EXPECT_TRUE(QFileInfo(expected.filePath(QStringLiteral("sql"))).isDir());
    if (!layout.portable) {
        EXPECT_EQ(entriesBelow(bin), installed);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(InstallLayouts, RunTimeFilesTest,
                         ::testing::Values(InstallLayout{"Installed", false, "data"}, InstallLayout{"Portable", true, "bin"}),
                         [](const ::testing::TestParamInfo<InstallLayout>& info) { return std::string(info.param.name); });
