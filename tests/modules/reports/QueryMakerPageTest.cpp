// The Querymaker page: the pickers of a module, the statement written from them, Test through
// the reading gate, and the query kept as a REPORT row.
#include "modules/reports/QueryMakerPage.h"
#include "pages/record/ChartView.h"
#include "pages/record/PickCombo.h"
#include "rules/MailtoLink.h"
#include "support/ChartPointPrint.h"
#include "data/JobRunner.h"
#include "support/PageTest.h"
#include "support/ProgressCancel.h"

#include <QComboBox>
#include <QtCharts/QChart>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Fixture: vehicle CAR1 with fill-ups on 2024-03-05 at odometer 100, price 1.5, and on 2024-04-09
// at 200, price 1.75, which the tests pick, find and chart.
class QueryMakerPageTest : public PageTest<QueryMakerPage> {
protected:
    // The page reads its rows by jobs of the window's runner.
    QueryMakerPage& openPage() { return PageTest<QueryMakerPage>::openPage(jobs); }
    void SetUp() override
    {
        PageTest<QueryMakerPage>::SetUp();
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
        Builders::addFill(conn(), {.vehicle = QStringLiteral("CAR1"), .odometer = 100, .date = QDate(2024, 3, 5), .unitPrice = 1.5});
        Builders::addFill(conn(), {.vehicle = QStringLiteral("CAR1"), .odometer = 200, .date = QDate(2024, 4, 9), .unitPrice = 1.75});
    }
    QString memo() { return widget<QPlainTextEdit>(QStringLiteral("reportsql"))->toPlainText(); }
    void setMemo(const QString& sql) { widget<QPlainTextEdit>(QStringLiteral("reportsql"))->setPlainText(sql); }
    QStringList items(const QString& combo) { return widget<PickCombo>(combo)->items(); }
    // The dataset a Test run fills; tests count its rows or check it is closed.
    Dataset& result() { return dm.dataset(QStringLiteral("tblStatistics")); }

    // Built on the fixture's data module and handed to the page when it opens.
    JobRunner jobs{dm};
};

TEST_F(QueryMakerPageTest, AModuleOffersItsColumnsAndEnablesTheCommands)
{
    openPage();
    // Until a module is picked every command is disabled.
    for (const char* b : {"btnCreateQuery", "btnTestQuery", "btnCreateChart", "btnSaveQuery"})
        EXPECT_FALSE(enabled(QString::fromLatin1(b))) << b;
    // The creator field starts as the current user.
    EXPECT_EQ(text(QStringLiteral("reportcreated")), Session::instance().currentUser());
    pick(QStringLiteral("reportmodule"), QStringLiteral("PURCHASEORDERITEMS"));
    EXPECT_TRUE(enabled(QStringLiteral("btnCreateQuery")));
    EXPECT_TRUE(enabled(QStringLiteral("btnTestQuery")));
    EXPECT_TRUE(items(QStringLiteral("reportxfields")).contains(QStringLiteral("ID")));
    // The x columns include ID but leave out CREATEDON.
    EXPECT_FALSE(items(QStringLiteral("reportxfields")).contains(QStringLiteral("CREATEDON")));

    pick(QStringLiteral("reportmodule"), QStringLiteral("FUEL"));
    EXPECT_TRUE(items(QStringLiteral("reportyfields")).contains(QStringLiteral("ODOMETER")));
    EXPECT_FALSE(items(QStringLiteral("reportyfields")).contains(QStringLiteral("FUELTYPE")));
    pick(QStringLiteral("cond0"), QStringLiteral("FUELTYPE"));
    // For FUELTYPE the operator list holds only = and <>.
    EXPECT_EQ(items(QStringLiteral("cond1")), (QStringList{"=", "<>"}));
}

TEST_F(QueryMakerPageTest, PickedValuesFindTheirRowsWithACommaConfigured)
{
    // With a comma configured, the picked 1.5 and the ISO date must still be written so that each
    // matches exactly one stored fill-up.
    setDecimalSeparator(QLatin1Char(','));
    openPage();
    const struct {
        const char* column;
        const char* value;
    } cases[] = {{"UNITPRICE", "1.5"}, {"DATE", "2024-04-09"}};
    for (const auto& c : cases) {
        pick(QStringLiteral("reportmodule"), QStringLiteral("FUEL"));
        pick(QStringLiteral("reportxfields"), QStringLiteral("ODOMETER"));
        pick(QStringLiteral("cond0"), QString::fromLatin1(c.column));
        pick(QStringLiteral("cond1"), QStringLiteral("="));
        auto* values = widget<QComboBox>(QStringLiteral("cond2"));
        const int at = values->findText(QString::fromLatin1(c.value));
        ASSERT_GE(at, 0) << c.column;
        values->setCurrentIndex(at);
        click(QStringLiteral("btnCreateQuery"));
        click(QStringLiteral("btnTestQuery"));
        // The written statement is printed if the count is wrong.
        ASSERT_EQ(result().rowCount(), 1) << memo().toStdString();
        EXPECT_TRUE(widget<QWidget>(QStringLiteral("DBGrid1"))->isVisible());
    }
}

TEST_F(QueryMakerPageTest, TestRefusesWhatDoesNotOnlyRead)
{
    openPage();
    for (const char* sql : {"DELETE FROM FUEL", "SELECT 1; DELETE FROM FUEL", "BEGIN", "ATTACH DATABASE ':memory:' AS x",
                            "PRAGMA journal_mode=DELETE"}) {
        setMemo(QString::fromLatin1(sql));
        dialogs.expect(Kind::Warning, QString());
        click(QStringLiteral("btnTestQuery"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FUEL")), 2) << sql;
        EXPECT_FALSE(enabled(QStringLiteral("btnCreateChart"))) << sql;
    }
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

TEST_F(QueryMakerPageTest, ATestedQueryIsChartedAndKept)
{
    openPage();
    pick(QStringLiteral("reportmodule"), QStringLiteral("FUEL"));
    pick(QStringLiteral("reportxfields"), QStringLiteral("DATE"));
    pick(QStringLiteral("reportyfields"), QStringLiteral("ODOMETER"));
    pick(QStringLiteral("order"), QStringLiteral("DATE"));
    click(QStringLiteral("btnCreateQuery"));
    // Identifiers are quoted, the order is ascending, and the statement ends with a newline and a
    // semicolon.
    EXPECT_EQ(memo(), QStringLiteral("SELECT \"DATE\", \"ODOMETER\" FROM \"FUEL\"\nORDER BY \"DATE\" ASC\n;"));
    click(QStringLiteral("btnTestQuery"));
    type(QStringLiteral("reportname"), QStringLiteral("Odometers"));
    click(QStringLiteral("btnCreateChart"));
    // Points are numbered from 1 in row order, take the odometer as value and the date as label.
    EXPECT_EQ(page->chart()->points(), (QList<ChartPoint>{{1, 100, "2024-03-05"}, {2, 200, "2024-04-09"}}));
    EXPECT_EQ(page->chart()->title(), QStringLiteral("Odometers"));

    // Without the create right nothing is kept.
    Session::instance().setRights(QStringLiteral(",S,,D,"), QString(), false);
    dialogs.expect(Kind::Warning, QStringLiteral("You have no right to create!"));
    click(QStringLiteral("btnSaveQuery"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REPORT")), 0);

    // With the create right, saving first asks, then confirms.
    Session::instance().setRights(QStringLiteral(",N,,S,,D,"), QString(), false);
    dialogs.expect(Kind::Question, QStringLiteral("save this report"), Answer::Yes)
        .expect(Kind::Information, QStringLiteral("successfully saved"));
    click(QStringLiteral("btnSaveQuery"));
    // The kept row holds the name, the memo's SQL, and the current user as both owner and creator.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REPORT WHERE NAME = 'Odometers' AND SQL = ? AND \"USER\" = ? "
                                   "AND CREATEDBY = ?"),
                    {memo(), Session::instance().currentUser(), Session::instance().currentUser()}),
              1);

    // A missing name: nothing kept.
    type(QStringLiteral("reportname"), QString());
    dialogs.expect(Kind::Error, QStringLiteral("Missing data"));
    click(QStringLiteral("btnSaveQuery"));
    // Still only the one row from before.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM REPORT")), 1);
}

// In the work area of a window 1280 x 768 the tested rows and their chart both keep room: the
// chart's plot is tall enough for its axis' values.
TEST_F(QueryMakerPageTest, TheChartKeepsItsHeightBesideTheRows)
{
    // Set before opening: a page that fits in the work area of a 1280 × 768 window.
    pageSize = QSize(1230, 600);
    openPage();
    pick(QStringLiteral("reportmodule"), QStringLiteral("FUEL"));
    pick(QStringLiteral("reportxfields"), QStringLiteral("DATE"));
    pick(QStringLiteral("reportyfields"), QStringLiteral("ODOMETER"));
    click(QStringLiteral("btnCreateQuery"));
    click(QStringLiteral("btnTestQuery"));
    click(QStringLiteral("btnCreateChart"));
    ASSERT_EQ(page->chart()->points().size(), 2);
    ASSERT_TRUE(widget<QWidget>(QStringLiteral("DBGrid1"))->isVisible());
    page->grab(); // laid out and painted as on screen
    // At least 240 pixels for the chart widget and 120 for its plot area.
    EXPECT_GE(page->chart()->height(), 240);
    EXPECT_GE(page->chart()->chart()->plotArea().height(), 120.0);
}

TEST(MailtoLinkTest, SubjectAndBodyArePercentEncoded)
{
    // The subject and body hold &, a comma, quotes, a newline, =, ', #, + and ;, each of which
    // must come out percent-encoded.
    const QUrl link = MailtoLink::make(QStringLiteral("help@example.org"), QStringLiteral("A & B, "),
                                       QStringLiteral("SELECT \"X\"\nWHERE A='1#2' AND B=3+4;"));
    EXPECT_TRUE(link.isValid());
    const QString text = link.toString(QUrl::FullyEncoded);
    // Spaces become %20, not +.
    EXPECT_EQ(text, QStringLiteral("mailto:help@example.org?subject=A%20%26%20B%2C%20&body="
                                   "SELECT%20%22X%22%0AWHERE%20A%3D%271%232%27%20AND%20B%3D3%2B4%3B"));
}

// A test run that never ends reads in a job whose Cancel stops it; the user is told so.
TEST_F(QueryMakerPageTest, ATestThatNeverEndsIsCancelled)
{
    openPage();
    // An unbounded recursive query never finishes, so only Cancel ends it.
    setMemo(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c"));
    // Counts the presses of Cancel during the run; exactly one is expected.
    ProgressCancel cancel;
    dialogs.expect(Kind::Warning, QStringLiteral("The query was cancelled"));
    click(QStringLiteral("btnTestQuery"));
    EXPECT_EQ(cancel.pressed(), 1);
    // After the cancel no result stays open and Chart stays disabled.
    EXPECT_FALSE(result().isOpen());
    EXPECT_FALSE(enabled(QStringLiteral("btnCreateChart")));
}

} // namespace
