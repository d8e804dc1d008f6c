// The Report page: the stored queries of the user and the public ones, Run through the reading
// gate, the chart of a result (or a message and no chart), and the chart saved as a JPEG file.
#include "modules/reports/ReportPage.h"
#include "pages/record/ChartView.h"
#include "support/ChartPointPrint.h"
#include "data/JobRunner.h"
#include "support/PageTest.h"
#include "support/ProgressCancel.h"

#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Fixture for the Report page: tests add REPORT rows directly, then open the page with its own job
// runner.
class ReportPageTest : public PageTest<ReportPage> {
protected:
    // The page reads its rows by jobs of the window's runner.
    ReportPage& openPage() { return PageTest<ReportPage>::openPage(jobs); }
    // Inserts a REPORT row owned by user, the public flag stored as 1 or 0, and returns its id.
    qint64 addReport(const QString& user, const QString& name, const QString& sql, bool isPublic = false)
    {
        return Builders::insertRow(conn(), QStringLiteral("REPORT"),
                                   {{"USER", user}, {"NAME", name}, {"SQL", sql}, {"PUBLIC", isPublic ? 1 : 0}});
    }
    // Names of the listed rows, sorted so the checks do not depend on the page's order.
    QStringList listed()
    {
        QStringList names;
        const Dataset& ds = page->dataset();
        for (int row = 0; row < ds.rowCount(); ++row)
            names.append(ds.value(row, QStringLiteral("NAME")).toString());
        names.sort();
        return names;
    }
    // Selects the report's row, then presses Run.
    void run(qint64 id)
    {
        clickRow(id);
        click(QStringLiteral("btnRunReport"));
    }
    Dataset& result() { return dm.dataset(QStringLiteral("tblStatistics")); }

    JobRunner jobs{dm};
};

TEST_F(ReportPageTest, AUserSeesHisOwnAndThePublicQueries)
{
    addReport(QStringLiteral("bob"), QStringLiteral("bob private"), QStringLiteral("SELECT 1, 2"));
    addReport(QStringLiteral("carol"), QStringLiteral("carol private"), QStringLiteral("SELECT 1, 2"));
    addReport(QStringLiteral("carol"), QStringLiteral("carol public"), QStringLiteral("SELECT 1, 2"), true);
    // A user name with an apostrophe: the list must still find his report.
    addReport(QStringLiteral("O'Neil"), QStringLiteral("his"), QStringLiteral("SELECT 1, 2"));
    Session::instance().setCurrentUser(QStringLiteral("bob"));
    openPage();
    // bob sees his own and carol's public report, not carol's private one.
    EXPECT_EQ(listed(), (QStringList{"bob private", "carol public"}));

    // The page is destroyed first, so the next openPage builds a new page that reads the list for
    // O'Neil.
    page.reset();
    Session::instance().setCurrentUser(QStringLiteral("O'Neil"));
    openPage();
    EXPECT_EQ(listed(), (QStringList{"carol public", "his"}));
}

TEST_F(ReportPageTest, ATwoRowResultChartsTwoLabelledPoints)
{
    Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
    Builders::addExpense(conn(), {.vehicle = QStringLiteral("CAR1"), .name = QStringLiteral("Oil"), .total = 30});
    Builders::addExpense(conn(), {.vehicle = QStringLiteral("CAR1"), .name = QStringLiteral("Wash"), .total = 12.5});
    const QString user = Session::instance().currentUser();
    const qint64 costs = addReport(user, QStringLiteral("Costs"), QStringLiteral("SELECT NAME, TOTAL FROM EXPENSE ORDER BY ID"));
    const qint64 texts = addReport(user, QStringLiteral("Texts"), QStringLiteral("SELECT NAME, NAME FROM EXPENSE ORDER BY ID"));
    openPage();
    EXPECT_FALSE(enabled(QStringLiteral("btnCreateGraph")));
    run(costs);
    ASSERT_EQ(result().rowCount(), 2);
    ASSERT_TRUE(enabled(QStringLiteral("btnCreateGraph")));
    // Each chart kind must give the same two labelled points; pie is set last.
    for (const char* kind : {"chartbar", "chartline", "chartpie"}) {
        widget<QRadioButton>(QString::fromLatin1(kind))->setChecked(true);
        click(QStringLiteral("btnCreateGraph"));
        const QList<ChartPoint> points = page->chart()->points();
        ASSERT_EQ(points.size(), 2) << kind;
        EXPECT_EQ(points[0], (ChartPoint{1, 30, QStringLiteral("Oil")})) << kind;
        EXPECT_EQ(points[1], (ChartPoint{2, 12.5, QStringLiteral("Wash")})) << kind;
        EXPECT_EQ(page->chart()->title(), QStringLiteral("Costs"));
    }
    // After the loop the pie series, the last kind chosen, is active.
    EXPECT_EQ(page->chart()->activeSeries(), QStringLiteral("pie2"));

    run(texts);
    // A result with text in both columns has no values to plot: a warning and no points.
    dialogs.expect(Kind::Warning, QStringLiteral("cannot be charted"));
    click(QStringLiteral("btnCreateGraph"));
    EXPECT_TRUE(page->chart()->points().isEmpty());
}

TEST_F(ReportPageTest, RunRefusesWhatDoesNotOnlyRead)
{
    Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
    Builders::addFill(conn(), {.vehicle = QStringLiteral("CAR1"), .odometer = 100});
    const QString user = Session::instance().currentUser();
    QList<qint64> ids;
    // Each SQL is also the report's name; Run must refuse each with a warning, leave the fuel row
    // in place and leave no transaction open.
    for (const char* sql : {"DELETE FROM FUEL", "SELECT 1; DELETE FROM FUEL", "BEGIN",
                            "ATTACH DATABASE ':memory:' AS x", "PRAGMA journal_mode=DELETE"})
        ids.append(addReport(user, QString::fromLatin1(sql), QString::fromLatin1(sql)));
    openPage();
    for (qint64 id : ids) {
        dialogs.expect(Kind::Warning, QString());
        run(id);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FUEL")), 1);
        EXPECT_FALSE(conn().inTransaction());
    }
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

TEST_F(ReportPageTest, TheChartIsSavedAsAJpegFile)
{
    const qint64 id = addReport(Session::instance().currentUser(), QStringLiteral("Two"),
                                QStringLiteral("SELECT 'a', 1 UNION ALL SELECT 'b', 2"));
    openPage();
    run(id);
    click(QStringLiteral("btnCreateGraph"));
    QTemporaryDir dir;
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"chart", "chart.jpg"}, {"chart.JPG", "chart.JPG.jpg"}, {"pic.jpeg", "pic.jpeg"}};
    for (const auto& c : cases) {
        dialogs.expectFile(Kind::SaveFile, dir.filePath(QString::fromLatin1(c.chosen)))
            .expect(Kind::Information, QStringLiteral("File has been successfully saved!"));
        click(QStringLiteral("btnSaveJPG"));
        QFile file(dir.filePath(QString::fromLatin1(c.written)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written;
        // Every JPEG file starts with these three bytes.
        EXPECT_EQ(file.read(3), QByteArray("\xFF\xD8\xFF", 3)) << c.written;
    }
    // An existing file: replaced only after a Yes.
    const qint64 size = QFile(dir.filePath(QStringLiteral("chart.jpg"))).size();
    // Shrunk to one byte, so a replacement shows as a change of size.
    QFile::resize(dir.filePath(QStringLiteral("chart.jpg")), 1);
    dialogs.expectFile(Kind::SaveFile, dir.filePath(QStringLiteral("chart")))
        .expect(Kind::Question, QStringLiteral("Existing file!"), Answer::No);
    click(QStringLiteral("btnSaveJPG"));
    // After No the one-byte file is left as it was.
    EXPECT_EQ(QFile(dir.filePath(QStringLiteral("chart.jpg"))).size(), 1);
    dialogs.expectFile(Kind::SaveFile, dir.filePath(QStringLiteral("chart")))
        .expect(Kind::Question, QStringLiteral("Existing file!"), Answer::Yes)
        .expect(Kind::Information, QStringLiteral("File has been successfully saved!"));
    click(QStringLiteral("btnSaveJPG"));
    // After Yes the file again has the size of the first chart written.
    EXPECT_EQ(QFile(dir.filePath(QStringLiteral("chart.jpg"))).size(), size);
}

TEST_F(ReportPageTest, TheStoredQueryIsEditedWithTheRecordPageRules)
{
    const qint64 id = addReport(Session::instance().currentUser(), QStringLiteral("Old"), QStringLiteral("SELECT 1, 2"));
    openPage();
    // The page offers no New button.
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("btnNewReport")), nullptr);
    clickRow(id);
    type(QStringLiteral("dbrepname"), QStringLiteral("New name"));
    click(QStringLiteral("btnSaveReport"));
    // Saving writes the typed name to the stored row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAME FROM REPORT WHERE ID = ?"), {id}).toString(), QStringLiteral("New name"));
}

// A stored report that never ends (a cross join of a large table with itself, or an unbounded
// recursion) runs in a job whose Cancel stops it; the user is told so, nothing is shown.
TEST_F(ReportPageTest, AReportThatNeverEndsIsCancelled)
{
    const qint64 id = addReport(Session::instance().currentUser(), QStringLiteral("Endless"), QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c"));
    openPage();
    ProgressCancel cancel;
    dialogs.expect(Kind::Warning, QStringLiteral("The query was cancelled"));
    run(id);
    EXPECT_EQ(cancel.pressed(), 1);
    // After the cancel no result stays open and the graph button stays disabled.
    EXPECT_FALSE(result().isOpen());
    EXPECT_FALSE(enabled(QStringLiteral("btnCreateGraph")));
}

} // namespace
