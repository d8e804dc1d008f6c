// A disk that is full, on a small disk of the test's own: a Save and a start say so plainly,
// write nothing (the file stays whole, the typed record stays on the page) and log nothing.
#include "app/MainWindow.h"
#include "data/Config.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/IniFile.h"
#include "data/TextEncoder.h"
#include "modules/vehicles/VehiclePage.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallDisk.h"
#include "support/UserInput.h"
#include "support/TestFiles.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

using Kind = Dialogs::Kind;

int vehiclesNamed(const QString& path, const QString& name)
{
    const Connection c(path, Connection::Access::ReadOnly);
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM VEHICLE WHERE IDNAME = ?"), {name}).toInt();
}

} // namespace

TEST(FullDisk, SaveAndStartSayPlainlyThatTheDiskIsFullAndWriteNothing)
{
    RUN_ON_SMALL_DISK(4096);
    const QString disk = SmallDisk::folder();
    ASSERT_FALSE(disk.isEmpty());
    // The program, its configuration and the error log stay on the ordinary disk.
    QTemporaryDir elsewhere;
    const QString previousLog = ErrorLog::fileName();
    ErrorLog::setFileName(elsewhere.filePath(QStringLiteral("error.log")));
    const QString db = QDir(disk).filePath(QStringLiteral("Trovadex.db3"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TROVADEX_DEFAULT_DB), db));
    ScriptedDialogs dialogs;

    // Save: the new vehicle is refused with the plain message and stays on the page; once
    // there is room again the same Save stores it.
    {
        DataModule dm;
        dm.open(db);
        dm.openDatasets();
        Session& session = Session::instance();
        session.reset();
        session.setRights(QString(), QString(), false);
        session.setCurrentUser(QStringLiteral("admin"));
        VehiclePage page(dm);
        page.resize(1000, 760);
        page.show();
        page.rowClick();
        page.prepare();
        UserInput::click(&page, QStringLiteral("btnNewVehicle"));
        UserInput::type(&page, QStringLiteral("dbvehiclename"), QStringLiteral("FULL-1"));
        UserInput::pick(&page, QStringLiteral("dbvehiclefueltype1"), QStringLiteral("Petrol"));

        const QString filler = SmallDisk::fill(disk);
        dialogs.expect(Kind::Warning, QStringLiteral("The disk that holds the database is full"));
        UserInput::click(&page, QStringLiteral("btnSaveVehicle"));
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(vehiclesNamed(db, QStringLiteral("FULL-1")), 0);
        EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("btnSaveVehicle"))->isEnabled());
        EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("dbvehiclename"))->text(), QStringLiteral("FULL-1"));

        ASSERT_TRUE(QFile::remove(filler));
        UserInput::click(&page, QStringLiteral("btnSaveVehicle"));
        EXPECT_EQ(vehiclesNamed(db, QStringLiteral("FULL-1")), 1);
        EXPECT_EQ(dm.connection().scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        session.reset();
    }

    // Start: the file is looked at, found sound, and cannot be opened for want of room; the
    // message says so, and the file keeps every byte.
    {
        const QByteArray before = TestFiles::readAll(db);
        const QString filler = SmallDisk::fill(disk);
        const ShellOptions options =
            TestWindow::optionsIn(elsewhere.filePath(QStringLiteral("bin")), elsewhere.filePath(QStringLiteral("data")),
                                  elsewhere.filePath(QStringLiteral("config")));
        QDir().mkpath(options.programFolder);
        IniFile(QDir(options.userConfigFolder).filePath(QStringLiteral("Trovadex.ini")))
            .writeString(QStringLiteral("Settings"), QStringLiteral("DatabaseName"), EncodeText(db));
        dialogs.expect(Kind::Error, QStringLiteral("the disk that holds it is full"))
            .expectFile(Kind::OpenFile, QString())
            .expect(Kind::Error, QStringLiteral("the disk that holds it is full"));
        {
            MainWindow window(options);
            window.FormShow();
            EXPECT_FALSE(window.dataModule().isConnected());
        }
        Config::install(std::make_unique<IniFile>());
        EXPECT_TRUE(TestFiles::readAll(db) == before) << "the database changed";
        QFile::remove(filler);
        EXPECT_EQ(vehiclesNamed(db, QStringLiteral("FULL-1")), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(ErrorLog::fileName())) << TestFiles::readAll(ErrorLog::fileName()).toStdString();
    ErrorLog::setFileName(previousLog);
}
