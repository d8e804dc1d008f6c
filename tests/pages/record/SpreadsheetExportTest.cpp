#include "data/DataModule.h"
#include "data/JobRunner.h"
#include "data/export/SpreadsheetExporter.h"
#include "shell/ErrorLog.h"
#include "pages/record/SpreadsheetExport.h"
#include "strings/Catalogue.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDatabase.h"
#include "support/TestFiles.h"

#include "data/export/WorkbookReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

class SpreadsheetExportFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedLog = ErrorLog::fileName();
        ErrorLog::setFileName(m_dir.filePath(QStringLiteral("error.log")));
        m_dm.open(m_db.path());
        m_source.columnNames = {"ID", "NAME"};
        m_source.declaredTypes = {"INTEGER", "VARCHAR"};
        m_source.rowCount = 1;
        m_source.value = [](qsizetype, int column) {
            return column == 0 ? QVariant(1) : QVariant(QStringLiteral("Fuel"));
        };
    }
    void TearDown() override
    {
        ErrorLog::setFileName(m_savedLog);
        m_dm.close();
    }

    QString file(const QString& name) const { return m_dir.filePath(name); }

    bool runExport()
    {
        return ExportToSpreadsheet(m_jobs, FPSExport1(), m_source, nullptr, m_dir.path());
    }

    QTemporaryDir m_dir;
    // The workbook is written as a job, which needs a database to run on.
    TempDatabase m_db;
    DataModule m_dm;
    JobRunner m_jobs{m_dm};
    QString m_savedLog;
    SpreadsheetSource m_source;
};

TEST_F(SpreadsheetExportFlow, CancelWritesNothing)
{
    ScriptedDialogs dialogs;
    dialogs.expectFile(Kind::SaveFile, QString());
    EXPECT_FALSE(runExport());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{});
}

TEST_F(SpreadsheetExportFlow, NameWithoutExtensionGetsXlsAndSuccessAfterWriting)
{
    ScriptedDialogs dialogs;
    dialogs.expectFile(Kind::SaveFile, file(QStringLiteral("fuel")));
    dialogs.expect(Kind::Information, Catalogue::english(QStringLiteral("msg_124")));
    EXPECT_TRUE(runExport());
    const QJsonArray rows =
        workbook_reader::readWorkbook(file(QStringLiteral("fuel.xls"))).value("rows").toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).toArray().at(1).toObject().value("v").toString(), QStringLiteral("Fuel"));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("fuel"))));
}

TEST_F(SpreadsheetExportFlow, ExistingFileIsReplacedOnlyAfterYes)
{
    const QString target = file(QStringLiteral("fuel.xlsx"));
    TestFiles::writeAll(target, "old");
    {
        ScriptedDialogs dialogs;
        dialogs.expectFile(Kind::SaveFile, target);
        dialogs.expect(Kind::Question, Catalogue::english(QStringLiteral("msg_126")), Answer::No);
        EXPECT_FALSE(runExport());
    }
    EXPECT_EQ(TestFiles::readAll(target), QByteArray("old"));
    {
        ScriptedDialogs dialogs;
        dialogs.expectFile(Kind::SaveFile, target);
        dialogs.expect(Kind::Question, Catalogue::english(QStringLiteral("msg_126")), Answer::Yes);
        dialogs.expect(Kind::Information, Catalogue::english(QStringLiteral("msg_124")));
        EXPECT_TRUE(runExport());
    }
    const QJsonArray rows = workbook_reader::readWorkbook(target).value("rows").toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toArray().at(0).toObject().value("v").toString(), QStringLiteral("ID"));
}

// A file the system refuses is no fault of the program: told in plain words with the file and
// the reason, never reported as success, and nothing logged.
TEST_F(SpreadsheetExportFlow, FailureIsToldPlainlyAndNeverReportedAsSuccess)
{
    ScriptedDialogs dialogs;
    const QString target = file(QStringLiteral("no such folder/fuel.xls"));
    dialogs.expectFile(Kind::SaveFile, target);
    dialogs.expect(Kind::Error, QStringLiteral("The file \"%1\" could not be written: the folder does not exist")
                                    .arg(QDir::toNativeSeparators(target)));
    EXPECT_FALSE(guarded("btnExport2Click", [&] { runExport(); }));
    for (const ScriptedDialogs::Shown& shown : dialogs.shown())
        EXPECT_NE(shown.text, Catalogue::english(QStringLiteral("msg_124")));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("error.log"))));
}

} // namespace
