// A Save that the disk or the memory fails under: no damage of the file and no fault of the
// program's. It is logged, with the database file's name for a disk, and told as what it is
// ("try again; check the disk"), never with the error dialog and never with the advice to put a
// backup in the place of a file that others may be writing. Nothing is written, the page keeps
// what the user typed, and the same Save stores it once the disk works again.
#include "modules/documents/NotePage.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"
#include "support/FailingDisk.h"
#include "support/PageTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace {

struct DiskFailureCase {
    const char* name;
    FailingDisk::Failure failure;
    const char* told;
};

const QString failingVan = QStringLiteral("Van");

class DiskFailureTest : public PageTest<NotePage>, public ::testing::WithParamInterface<DiskFailureCase> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Builders::addVehicle(conn(), {.idName = failingVan});
        Session::instance().setCurrentVehicle(failingVan);
        // The window's connection opened again through the disk that fails on demand.
        dm.close();
        dm.open(db.path());
        dm.openDatasets();
    }
    int notesNamed(const QString& name) { return count(QStringLiteral("SELECT COUNT(*) FROM NOTE WHERE NAME = ?"), {name}); }
    QStringList logLines() const
    {
        QFile log(ErrorLog::fileName());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    FailingDisk disk; // made before the window's connection is opened again
};

TEST_P(DiskFailureTest, ASaveIsToldAsTheMachinesFailureAndKeepsTheTypedRecord)
{
    const DiskFailureCase& c = GetParam();
    const QString typed = QStringLiteral("Brakes squeal");
    openPage();
    click(QStringLiteral("btnNewNote"));
    type(QStringLiteral("dbnotename"), typed);
    type(QStringLiteral("dbnotedate"), QStringLiteral("2024-06-14"));
    const QStringList logBefore = logLines();

    disk.fail(db.path(), c.failure);
    dialogs.expect(Kind::Error, QString::fromUtf8(c.told).replace(QStringLiteral("%1"), QDir::toNativeSeparators(db.path())));
    click(QStringLiteral("btnSaveNote"));
    disk.heal();

    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_FALSE(dialogs.shown().empty());
    const QString told = dialogs.shown().back().text;
    EXPECT_EQ(dialogs.shown().back().caption, tr_("msg_7"));
    EXPECT_FALSE(told.contains(tr_("errmsg_6"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("may be damaged"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("replace the file with your last backup"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("try again"), Qt::CaseInsensitive)) << told.toStdString();
    EXPECT_GT(disk.failures(), 0);
    // One line in the log, naming the file where a disk failed.
    const QStringList logged = logLines().mid(logBefore.size());
    ASSERT_EQ(logged.size(), 1);
    if (c.failure != FailingDisk::Failure::Memory) {
        EXPECT_TRUE(logged[0].endsWith(QStringLiteral("(%1)").arg(QDir::toNativeSeparators(db.path()))))
            << logged[0].toStdString();
    }
    EXPECT_EQ(notesNamed(typed), 0);
    EXPECT_EQ(text(QStringLiteral("dbnotename")), typed);
    EXPECT_TRUE(page->dataset().hasChanges());

    click(QStringLiteral("btnSaveNote"));
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(notesNamed(typed), 1);
}

std::string failureName(const ::testing::TestParamInfo<DiskFailureCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DiskFailureTest,
    ::testing::Values(DiskFailureCase{"Write", FailingDisk::Failure::Write,
                                      "read or wrote the database file %1 (disk I/O error)"},
                      DiskFailureCase{"Sync", FailingDisk::Failure::Sync,
                                      "read or wrote the database file %1 (disk I/O error)"},
                      DiskFailureCase{"Memory", FailingDisk::Failure::Memory,
                                      "This computer ran out of memory while the program was working"}),
    failureName);

} // namespace
