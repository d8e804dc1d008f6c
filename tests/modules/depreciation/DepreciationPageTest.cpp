// The Depreciation page as a user works it: the tables of a new and a used vehicle, the
// refusals that change nothing, and Manage Models with its New and Save.
#include "modules/depreciation/DepreciationPage.h"

#include "pages/record/ChartView.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordPage.h"
#include "support/PageTest.h"
#include "support/TableCells.h"

#include <QAbstractItemModel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The model name contains an apostrophe, so every rate row and every calculation in these tests
// runs with a name holding a single quote.
const QString Model = QStringLiteral("O'Hara");

class DepreciationPageTest : public PageTest<DepreciationPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // These are the rates for years 1 to 4, read by index year - 1. Every test starts with
        // these four rows of Model, and RefusalsChangeNothing adds a second model on top of them.
        const double rates[] = {0.2, 0.15, 0.1, 0.1};
        for (int year = 1; year <= 4; ++year)
            addRate(Model, year, rates[year - 1]);
    }
    void addRate(const QString& model, int year, double rate)
    {
        Builders::insertRow(conn(), QStringLiteral("DEPRECIATION"), {{"MODELID", model}, {"YEAR", year}, {"DEPRATE", rate}});
    }
    QTableWidget* table() { return widget<QTableWidget>(QStringLiteral("deprvalue")); }
    QStringList row(int r) { return TableCells::row(table(), r); }
    // Reads the result labels dst1 to dst6 in order. From the new-vehicle case: 3500 total loss,
    // 35 % of the 10000 start, 1750 loss per year over 2 years, 17.50 %, end age 2 and final value
    // 6500.
    QStringList figures()
    {
        QStringList f;
        for (int i = 1; i <= 6; ++i)
            f << text(QStringLiteral("dst%1").arg(i));
        return f;
    }
    // Clicks the new-vehicle switch before typing, because the used switch disables deprnewprice.
    // The number of years goes into deprcarownyear, the same picker the used calculation takes its
    // end age from.
    void calculateNew(const char* price, const char* years, const QString& model = Model)
    {
        widget<QRadioButton>(QStringLiteral("deprnew"))->click();
        type(QStringLiteral("deprnewprice"), QLatin1String(price));
        pick(QStringLiteral("deprcarownyear"), QLatin1String(years));
        pick(QStringLiteral("deprmodel"), model);
        click(QStringLiteral("btnCalcDepreciation"));
    }
    // The current age goes into deprcaryear and the end age into deprcarownyear. The used switch
    // is clicked first because deprcaryear is disabled while the new switch is on.
    void calculateUsed(const char* price, const char* age, const char* endAge, const QString& model = Model)
    {
        widget<QRadioButton>(QStringLiteral("deprused"))->click();
        type(QStringLiteral("depractualprice"), QLatin1String(price));
        pick(QStringLiteral("deprcaryear"), QLatin1String(age));
        pick(QStringLiteral("deprcarownyear"), QLatin1String(endAge));
        pick(QStringLiteral("deprmodel"), model);
        click(QStringLiteral("btnCalcDepreciation"));
    }
    // Manage Models is tab 1 and the calculation is tab 0, which RateEditedInTheGridIsSaved
    // switches back to.
    void showManage() { page->tabs()->setCurrentIndex(1); }
    int lists() { return count("SELECT COUNT(*) FROM LIST"); }
    int rateRows() { return count("SELECT COUNT(*) FROM DEPRECIATION"); }
};

// The table holds year, rate, loss so far and value. Row 0 is the start with no loss.
TEST_F(DepreciationPageTest, NewVehicleTableFiguresAndChart)
{
    openPage();
    calculateNew("10000", "2");
    ASSERT_EQ(table()->rowCount(), 3);
    EXPECT_EQ(row(0), (QStringList{"0", "0", "0", "10000.00"}));
    EXPECT_EQ(row(1), (QStringList{"1", "0.2", "2000.00", "8000.00"}));
    // Rates apply to the new price, not to the remaining value. Year 2 loses 0.15 × 10000 = 1500,
    // so the loss so far is 2000 + 1500 = 3500 and the value is 6500. Taking 0.15 of 8000 would
    // give 6800 instead.
    EXPECT_EQ(row(2), (QStringList{"2", "0.15", "3500.00", "6500.00"}));
    EXPECT_EQ(figures(), (QStringList{"3500.00", "35.00 %", "1750.00", "17.50 %", "2", "6500.00"}));
    const auto* chart = widget<ChartView>(QStringLiteral("deprchart"));
    // The chart shows the series named ListChartSource2, with one point per table row: the value
    // against the year as its label.
    EXPECT_EQ(chart->activeSeries(), QStringLiteral("ListChartSource2"));
    EXPECT_EQ(chart->points(), (QList<ChartPoint>{{0, 10000, "0"}, {1, 8000, "1"}, {2, 6500, "2"}}));
    EXPECT_TRUE(dialogs.shown().empty());
}

// At age 2 the rates 0.2 + 0.15 have taken 35 % of the price when new, so 6500 / 0.65 = 10000 is
// written back into deprnewprice. Years 3 and 4 then lose 0.1 × 10000 each, giving 5500 and then
// 4500.
TEST_F(DepreciationPageTest, UsedVehicleEstimatesThePriceWhenNew)
{
    openPage();
    calculateUsed("6500", "2", "4");
    EXPECT_EQ(text(QStringLiteral("deprnewprice")), QStringLiteral("10000.00"));
    ASSERT_EQ(table()->rowCount(), 3);
    EXPECT_EQ(row(0), (QStringList{"2", "0", "0", "6500.00"}));
    EXPECT_EQ(row(1), (QStringList{"3", "0.1", "1000.00", "5500.00"}));
    EXPECT_EQ(row(2), (QStringList{"4", "0.1", "2000.00", "4500.00"}));
    // The percentages are taken of the used price: 2000 / 6500 = 30.77 %, and 1000 a year over the
    // 2 years from age 2 to age 4 gives 15.38 %.
    EXPECT_EQ(figures(), (QStringList{"2000.00", "30.77 %", "1000.00", "15.38 %", "4", "4500.00"}));
}

TEST_F(DepreciationPageTest, SwitchesEnableTheirInputs)
{
    openPage();
    widget<QRadioButton>(QStringLiteral("deprused"))->click();
    EXPECT_FALSE(enabled(QStringLiteral("deprnewprice")));
    EXPECT_TRUE(enabled(QStringLiteral("depractualprice")));
    EXPECT_TRUE(enabled(QStringLiteral("deprcaryear")));
    // Switching to used sets the age picker to 1. Switching back to new clears the used price and
    // sets the age picker back to 0.
    EXPECT_EQ(widget<PickCombo>(QStringLiteral("deprcaryear"))->value(), QStringLiteral("1"));
    type(QStringLiteral("depractualprice"), QStringLiteral("500"));
    widget<QRadioButton>(QStringLiteral("deprnew"))->click();
    EXPECT_TRUE(enabled(QStringLiteral("deprnewprice")));
    EXPECT_FALSE(enabled(QStringLiteral("depractualprice")));
    EXPECT_EQ(text(QStringLiteral("depractualprice")), QString());
    EXPECT_FALSE(enabled(QStringLiteral("deprcaryear")));
    EXPECT_EQ(widget<PickCombo>(QStringLiteral("deprcaryear"))->value(), QStringLiteral("0"));
}

TEST_F(DepreciationPageTest, RefusalsChangeNothing)
{
    // Model Half loses 0.5 + 0.5 = 1 of its price by age 2, which leaves no share of the new price
    // for a used price of 6500 to stand for.
    addRate(QStringLiteral("Half"), 1, 0.5);
    addRate(QStringLiteral("Half"), 2, 0.5);
    openPage();
    calculateNew("10000", "2");
    const QStringList before = figures();
    const QStringList first = row(1);

    const struct {
        const char* what;
        const char* message;
        std::function<void()> steps;
    } cases[] = {
        {"rates add up to 1 by the age", "100 %", [&] { calculateUsed("6500", "2", "4", QStringLiteral("Half")); }},
        {"end age equal to the age", "must be more", [&] { calculateUsed("6500", "2", "2"); }},
        {"no price", "Missing data!", [&] { calculateNew("", "2"); }},
    };
    // Each case queues one Error dialog whose text must contain the message. A pending count of 0
    // shows that the dialog was shown. The figures, the row count and row 1 must still match the
    // first calculation, so a refusal leaves the earlier result in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.expect(Kind::Error, QString::fromLatin1(c.message));
        c.steps();
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(table()->rowCount(), 3);
        EXPECT_EQ(row(1), first);
    }
}

// Creating a model asks for its name, then writes one LIST value of TYPE '29' and 20 rates of 0.
// The manage picker then selects the new model and the grid shows its 20 rows.
TEST_F(DepreciationPageTest, NewModelFromManageModels)
{
    openPage();
    showManage();
    dialogs.expectInput(QStringLiteral("new depreciation model name"), QStringLiteral("Test"));
    dialogs.expect(Kind::Information, QStringLiteral("New model has been successfully created!"));
    click(QStringLiteral("btnNewDepreciation"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LIST WHERE TYPE = '29' AND VALUE = 'Test'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPRECIATION WHERE MODELID = 'Test' AND DEPRATE = 0"), 20);
    EXPECT_EQ(widget<PickCombo>(QStringLiteral("deprmodelmanage"))->value(), QStringLiteral("Test"));
    EXPECT_EQ(page->rateEditor()->grid()->model()->rowCount(), 20);

    // A name differing in letter case is a model of its own; the same name does nothing.
    dialogs.expectInput(QStringLiteral("new depreciation model name"), QStringLiteral("test"));
    dialogs.expect(Kind::Information, QStringLiteral("New model has been successfully created!"));
    click(QStringLiteral("btnNewDepreciation"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPRECIATION WHERE MODELID = 'test'"), 20);
    // The repeated name gets no information dialog. The unchanged LIST count and the empty dialog
    // queue show that the click wrote and announced nothing.
    const int listRows = lists();
    dialogs.expectInput(QStringLiteral("new depreciation model name"), QStringLiteral("Test"));
    click(QStringLiteral("btnNewDepreciation"));
    EXPECT_EQ(lists(), listRows);
    EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(DepreciationPageTest, NewModelRefusals)
{
    // An active value of list type 4 takes the name "Sedan X", so offering it as a model is
    // refused with a warning.
    Builders::insertRow(conn(), QStringLiteral("LIST"), {{"TYPE", QStringLiteral("4")}, {"VALUE", QStringLiteral("Sedan X")}, {"ACTIVE", 1}});
    openPage();
    showManage();
    const int listRows = lists();
    const int rates = rateRows();

    dialogs.expectInput(QStringLiteral("new depreciation model name"), QStringLiteral("Sedan X"));
    dialogs.expect(Kind::Warning, QStringLiteral("\"Sedan X\" is already a value of a list!"));
    click(QStringLiteral("btnNewDepreciation"));

    // Rights ",S," lack the create right. No name answer is queued, so the warning must come
    // before any question.
    Session::instance().setRights(QStringLiteral(",S,"), QString(), false);
    dialogs.expect(Kind::Warning, QStringLiteral("You have no right to create!")); // before the name is asked
    click(QStringLiteral("btnNewDepreciation"));

    // No dialog is left pending, so both warnings were shown. Neither LIST nor DEPRECIATION gained
    // a row.
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(lists(), listRows);
    EXPECT_EQ(rateRows(), rates);
}

TEST_F(DepreciationPageTest, RateEditedInTheGridIsSaved)
{
    openPage();
    showManage();
    pick(QStringLiteral("deprmodelmanage"), Model);
    RecordGrid* grid = page->rateEditor()->grid();
    // The grid lists Model's four rate rows. Save stays disabled until a row is selected.
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_FALSE(enabled(QStringLiteral("btnSaveDepreciation")));
    // count() reads the single ID of the year-2 row, which is then used to select the row and to
    // find its dataset index.
    const qint64 year2 = count("SELECT ID FROM DEPRECIATION WHERE MODELID = ? AND \"YEAR\" = 2", {Model});
    UserInput::clickRow(grid, year2);
    EXPECT_TRUE(enabled(QStringLiteral("btnSaveDepreciation")));
    // The rate column is found by its header text, so the test does not depend on the column
    // order.
    int rateColumn = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Depreciation rate"))
            rateColumn = c;
    ASSERT_GE(rateColumn, 0);
    const int r = page->rateEditor()->dataset().findId(year2);
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(r, rateColumn), QStringLiteral("0.25"), Qt::EditRole));
    click(QStringLiteral("btnSaveDepreciation"));
    EXPECT_DOUBLE_EQ(scalar("SELECT DEPRATE FROM DEPRECIATION WHERE ID = ?", {year2}).toDouble(), 0.25);

    // The calculation reads the saved rate.
    page->tabs()->setCurrentIndex(0);
    calculateNew("10000", "2");
    // With year 2 at 0.25 the loss so far is 2000 + 2500 = 4500, leaving 5500 of the 10000.
    EXPECT_EQ(row(2), (QStringList{"2", "0.25", "4500.00", "5500.00"}));
}

} // namespace
