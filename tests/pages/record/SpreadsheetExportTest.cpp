#include "data/DataModule.h"
#include "data/JobRunner.h"
#include "data/export/SpreadsheetExporter.h"
#include "data/export/SpreadsheetFile.h"
#include "shell/ErrorLog.h"
#include "pages/record/SpreadsheetExport.h"
#include "strings/Catalogue.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDatabase.h"
#include "support/TestFiles.h"

#include "data/export/WorkbookReader.h"
#include "modules/documents/NotePage.h"
#include "modules/parts/MaterialPage.h"
#include "modules/reports/ReportPage.h"
#include "modules/reports/SqlPage.h"
#include "pages/record/RecordGrid.h"
#include "shell/Session.h"
#include "support/Builders.h"
#include "support/LoggedInDatabase.h"
#include "support/ProgressCancel.h"
#include "support/UserInput.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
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

// --- the export as a job, from every page that offers one --------------------------------------

namespace {

// The pages that export a list of rows, each opened over the notes of "Van" the way the window
// opens it, with the action that starts its export.
enum class Caller { RecordPage, SqlGrid, ReportGrid, MaterialList };

struct CallerCase {
    const char* label;
    Caller caller;
};

void PrintTo(const CallerCase& c, std::ostream* out)
{
    *out << c.label;
}

class ExportPages : public LoggedInDatabase {
protected:
    static constexpr int largeRows = 120000; // more than a grid holds whole: read a block at a time

    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        Builders::addVehicle(conn(), {.idName = QStringLiteral("Van")});
        Session::instance().setCurrentVehicle(QStringLiteral("Van"));
    }
    void TearDown() override
    {
        m_page.reset();
        LoggedInDatabase::TearDown();
    }

    // `rows` rows of the list each caller shows: notes of Van, and as many fluids used on Van.
    void addRows(int rows)
    {
        conn().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO NOTE (VEHICLEID, \"DATE\", ODOMETER, NAME, NOTE, CLOSED) "
                                   "SELECT 'Van', date('2020-01-01', '+' || (i % 1500) || ' days'), i * 1.5, "
                                   "'Note ' || i, 'What was found on the ' || i || 'th look', i % 2 FROM n"),
                    {rows});
        const qint64 oil = Builders::addPart(conn(), {.partNumber = QStringLiteral("OIL")});
        conn().exec(QStringLiteral("UPDATE PART SET FLUID = 1 WHERE ID = ?"), {oil});
        conn().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO PARTUSED (PARTNUMBER, NAME, VEHICLEID, QUANTITY, UNITPRICE) "
                                   "SELECT 'OIL', 'Oil ' || i, 'Van', i % 7 + 0.5, 12.25 FROM n"),
                    {rows});
        m_reportId = Builders::insertRow(conn(), QStringLiteral("REPORT"),
                                         {{"USER", QStringLiteral("admin")}, {"NAME", QStringLiteral("Notes")},
                                          {"SQL", QStringLiteral("SELECT * FROM NOTE")}, {"PUBLIC", 0}});
    }

    // The caller's page opened and its list shown; returns what starts its export.
    std::function<void()> openCaller(Caller caller)
    {
        const auto opened = [this](auto page) {
            auto* shown = page.get();
            shown->resize(1000, 760);
            shown->show();
            if (const auto* record = dynamic_cast<const RecordPage*>(shown); record && record->decl().owner.vehicleBound())
                shown->filterByVehicle(Session::instance().currentVehicle());
            shown->rowClick();
            shown->prepare();
            m_page = std::move(page);
            return shown;
        };
        const auto menuEntry = [](QWidget* page, const char* name) {
            return [page, name] {
                auto* entry = page->findChild<QAction*>(QLatin1String(name));
                ASSERT_NE(entry, nullptr) << name;
                entry->trigger();
            };
        };
        switch (caller) {
        case Caller::RecordPage: {
            QWidget* page = opened(std::make_unique<NotePage>(dm));
            return [page] { UserInput::click(page, QStringLiteral("btnExport15")); };
        }
        case Caller::SqlGrid: {
            QWidget* page = opened(std::make_unique<SqlPage>(dm, windowJobs));
            page->findChild<QPlainTextEdit*>(QStringLiteral("sqlcommand"))->setPlainText(QStringLiteral("SELECT * FROM NOTE"));
            UserInput::click(page, QStringLiteral("btnRunSQL"));
            return menuEntry(page, "MenuItemSqlExport");
        }
        case Caller::ReportGrid: {
            RecordPage* page = opened(std::make_unique<ReportPage>(dm, windowJobs));
            UserInput::clickRow(page->grid(), m_reportId);
            UserInput::click(page, QStringLiteral("btnRunReport"));
            return menuEntry(page, "MenuItem3");
        }
        case Caller::MaterialList: {
            QWidget* page = opened(std::make_unique<MaterialPage>(dm));
            UserInput::click(page, QStringLiteral("btnFluids"));
            return [page] { UserInput::click(page, QStringLiteral("btnExport21")); };
        }
        }
        return {};
    }

    QString file(const QString& name) const { return m_dir.filePath(name); }
    QStringList filesInFolder() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_page;
    qint64 m_reportId = 0;
};

class ExportCallers : public ExportPages, public ::testing::WithParamInterface<CallerCase> {};

// The rows read from the dataset itself while the workbook is written, as the export read them
// before it became a job: the file to compare with.
SpreadsheetSource readFromTheDataset(const Dataset& dataset)
{
    SpreadsheetSource source = spreadsheetSource(dataset);
    source.value = [&dataset](qsizetype row, int column) { return dataset.value(int(row), column); };
    return source;
}

// The job writes the file that writing from the dataset itself gives: the rows in the page's
// order, with the value typed but not saved, every cell alike.
TEST_F(ExportPages, TheJobWritesTheFileTheDatasetItselfGives)
{
    addRows(300);
    openCaller(Caller::RecordPage);
    auto* page = dynamic_cast<RecordPage*>(m_page.get());
    ASSERT_NE(page, nullptr);
    Dataset& notes = page->dataset();
    notes.setSort({{QStringLiteral("NAME"), Qt::DescendingOrder}});
    UserInput::clickRow(page->grid(), notes.id(3));
    UserInput::type(page, QStringLiteral("dbnotename"), QStringLiteral("Typed, not saved"));
    ASSERT_TRUE(notes.hasChanges());
    for (const char* extension : {".xls", ".xlsx"}) {
        const QString exported = file(QStringLiteral("page") + QLatin1String(extension));
        const QString reference = file(QStringLiteral("reference") + QLatin1String(extension));
        SpreadsheetFile::write(FPSExport1().table(readFromTheDataset(notes)), reference);
        dialogs.expectFile(Kind::SaveFile, exported);
        dialogs.expect(Kind::Information, Catalogue::english(QStringLiteral("msg_124")));
        UserInput::click(page, QStringLiteral("btnExport15"));
        EXPECT_EQ(dialogs.pending(), 0u);
        if (QLatin1String(extension) == QLatin1String(".xls")) {
            EXPECT_TRUE(TestFiles::readAll(exported) == TestFiles::readAll(reference)) << "the bytes differ";
        } else {
            // The workbook's properties carry the moment it was made; its cells are compared.
            const QJsonObject book = workbook_reader::readWorkbook(exported);
            EXPECT_EQ(book.value("rows").toArray().size(), 301);
            EXPECT_TRUE(QJsonDocument(book).toJson().contains("Typed, not saved"));
            EXPECT_EQ(book, workbook_reader::readWorkbook(reference));
        }
    }
    EXPECT_TRUE(notes.hasChanges()) << "the typed value stays on the page";
}

// Cancel while the rows are being written stops the export: no file is left, not even a part of
// one, no success is told and nothing is logged; the page goes on as before.
TEST_P(ExportCallers, CancelWhileWritingLeavesNoFile)
{
    addRows(largeRows);
    const std::function<void()> startExport = openCaller(GetParam().caller);
    const QString target = file(QStringLiteral("notes.xlsx"));
    const qint64 logSize = QFileInfo(ErrorLog::fileName()).size();
    dialogs.expectFile(Kind::SaveFile, target);
    ProgressCancel cancel(ProgressCancel::When::Reported);
    startExport();
    EXPECT_EQ(cancel.pressed(), 1);
    EXPECT_GT(cancel.barValue(), 0) << "Cancel came before any row was written";
    EXPECT_LT(cancel.barValue(), cancel.barMaximum()) << "Cancel came after every row was written";
    // The window counts the rows written.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]* of 120000 rows written$")).match(cancel.text()).hasMatch())
        << cancel.text().toStdString();
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(dialogs.shown().size(), 1u) << "only the save dialog";
    EXPECT_EQ(filesInFolder(), QStringList());
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logSize) << "nothing logged";
}

// A file of that name, which the user agreed to replace, stays as it was when he cancels.
TEST_P(ExportCallers, CancelWhileWritingKeepsTheFileOfThatName)
{
    addRows(largeRows);
    const std::function<void()> startExport = openCaller(GetParam().caller);
    const QString target = file(QStringLiteral("notes.xlsx"));
    TestFiles::writeAll(target, "the last export");
    dialogs.expectFile(Kind::SaveFile, target);
    dialogs.expect(Kind::Question, Catalogue::english(QStringLiteral("msg_126")), Answer::Yes);
    ProgressCancel cancel(ProgressCancel::When::Reported);
    startExport();
    EXPECT_EQ(cancel.pressed(), 1);
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(dialogs.shown().size(), 2u) << "the save dialog and the question";
    EXPECT_EQ(TestFiles::readAll(target), QByteArray("the last export"));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("notes.xlsx")});
}

// Without Cancel the export runs to its end and the workbook holds every row the page shows.
TEST_P(ExportCallers, AnExportRunsToItsEndAndHoldsEveryRow)
{
    addRows(3);
    const std::function<void()> startExport = openCaller(GetParam().caller);
    const QString target = file(QStringLiteral("notes.xlsx"));
    dialogs.expectFile(Kind::SaveFile, target);
    dialogs.expect(Kind::Information, Catalogue::english(QStringLiteral("msg_124")));
    startExport();
    EXPECT_EQ(dialogs.pending(), 0u);
    const QJsonArray rows = workbook_reader::readWorkbook(target).value("rows").toArray();
    EXPECT_EQ(rows.size(), 4); // the heading and the three rows
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("notes.xlsx")});
}

INSTANTIATE_TEST_SUITE_P(Pages, ExportCallers,
                         ::testing::Values(CallerCase{"RecordPage", Caller::RecordPage},
                                           CallerCase{"SqlGrid", Caller::SqlGrid},
                                           CallerCase{"ReportGrid", Caller::ReportGrid},
                                           CallerCase{"MaterialList", Caller::MaterialList}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
