// The older per-vehicle tire page offscreen: the two odometer hand-offs, the calculators, the
// trips offered, the additional expenses added from the panel and the sum check over them.
#include "modules/expense/ExpensePage.h"
#include "modules/fuel/FuelPage.h"
#include "modules/tires/TirePage.h"

#include "data/FuelRecords.h"
#include "pages/record/PickCombo.h"
#include "support/PageTest.h"

#include <QLineEdit>
#include <QSqlQuery>

namespace {

// The apostrophes in the vehicle name must pass through every query the page runs for the current
// vehicle.
const QString van = QStringLiteral("O'Neil's van");

// Each test opens the page for the van as current vehicle, with today fixed and two decimals as
// the default format, which is why the calculated quantity below reads 4.00.
class TirePageTest : public PageTest<TirePage> {
protected:
    void SetUp() override
    {
        PageTest<TirePage>::SetUp();
        Builders::addVehicle(conn(), {.idName = van});
        Session::instance().setCurrentVehicle(van);
        fixToday(QDate(2024, 6, 15));
        setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.00"));
    }
    // One tire record of the van, in use, whose COST is passed as a QVariant so a case can store
    // it as text.
    qint64 addRecord(const QVariant& cost)
    {
        return Builders::insertRow(conn(), QStringLiteral("TIRE"),
                                   {{"TIREID", "Winter set"}, {"VEHICLEID", van}, {"COST", cost}, {"INUSE", 1}});
    }
    // An expense of the van carrying MID 4 and the record's ID as SID, the pair the panel writes
    // in the added-expense test, so the record's sum check counts it.
    qint64 expense(qint64 record, double total)
    {
        return Builders::addExpense(conn(), {.vehicle = van, .total = total, .mid = 4, .sid = record});
    }
    // isHidden reads the widget's own hidden flag, so the result does not depend on whether its
    // parents are shown.
    bool marked() { return !widget<QWidget>(QStringLiteral("costproblem"))->isHidden(); }
    // Items of the named picker under the given parent; the picker is taken to exist.
    QStringList items(const QWidget* parent, const char* name)
    {
        return parent->findChild<PickCombo*>(QLatin1String(name))->items();
    }
};

// Over the seed reading of 50000, the start and end odometers become two readings in ID order,
// start first, each with source Tire; the query skips the seed by taking only values above 50000.
TEST_F(TirePageTest, BothOdometersAreHandedOverInOrder)
{
    Builders::addReading(conn(), {.vehicle = van, .odometer = 50000});
    openPage();
    click(QStringLiteral("btnNewTire"));
    type(QStringLiteral("dbtireodometerstart"), QStringLiteral("50100"));
    type(QStringLiteral("dbtireodometerend"), QStringLiteral("51000"));
    click(QStringLiteral("btnSaveTire"));
    QSqlQuery q = conn().query(QStringLiteral("SELECT ODOMETER, SOURCE FROM ODOREADING WHERE ODOMETER > 50000 ORDER BY ID"));
    QList<double> handed;
    while (q.next()) {
        handed << q.value(0).toDouble();
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("Tire"));
    }
    EXPECT_EQ(handed, (QList<double>{50100, 51000}));
}

// One sum check: the stored cost, as number or text, the expense totals added for the record, and
// whether the mismatch mark should show.
struct SumCase {
    const char* name;
    QVariant cost;
    std::vector<double> expenses;
    bool mark;
};

class TireSums : public TirePageTest, public ::testing::WithParamInterface<SumCase> {};

// The mismatch mark and the cost update button go together: both show only when the sum differs.
TEST_P(TireSums, TheMarkComparesTheRoundedNumbers)
{
    const qint64 id = addRecord(GetParam().cost);
    for (double total : GetParam().expenses)
        expense(id, total);
    openPage();
    clickRow(id);
    EXPECT_EQ(marked(), GetParam().mark);
    EXPECT_EQ(enabled(QStringLiteral("btnCostUpdate")), GetParam().mark);
}

// 60 plus 60 matches 120; the text 120.00 matches 120 once rounded; 150 differs from 120; no
// expenses sum to 0, which also differs.
INSTANTIATE_TEST_SUITE_P(Cases, TireSums,
                         ::testing::Values(SumCase{"SameSum", 120, {60, 60}, false},
                                           SumCase{"TrailingZeros", QStringLiteral("120.00"), {120}, false},
                                           SumCase{"Differs", 120, {150}, true},
                                           SumCase{"NoExpenses", 120, {}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Confirming the update stores the expense sum as cost: 150 for the record with an expense and 0
// for the one without, and the mark goes away for both.
TEST_F(TirePageTest, UpdateWithSumStoresTheSumOrZero)
{
    const qint64 withCost = addRecord(120);
    expense(withCost, 150);
    const qint64 without = addRecord(120);
    openPage();
    for (const auto& [id, stored] : {std::pair{withCost, 150.0}, std::pair{without, 0.0}}) {
        clickRow(id);
        dialogs.expect(Kind::Question, QStringLiteral("Cost seems to be incorrect"), Answer::Yes);
        click(QStringLiteral("btnCostUpdate"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COST FROM TIRE WHERE ID = ?"), {id}).toDouble(), stored);
        EXPECT_FALSE(marked());
    }
}

// An expense added from the panel stores only its total, 40, with zero net, tax and discount, the
// record's MID and SID pair and the van; the inputs are emptied, the cost list shows it, and the
// mark shows since the cost 0 no longer matches 40. The expense page filtered by the van lists it
// too.
TEST_F(TirePageTest, AnAddedExpenseStoresZerosAndShowsOnTheExpensePage)
{
    const qint64 id = addRecord(0);
    openPage();
    clickRow(id);
    type(QStringLiteral("dbaddcostname"), QStringLiteral("Balancing"));
    type(QStringLiteral("dbaddcosttotal"), QStringLiteral("40"));
    click(QStringLiteral("btnAddCost"));
    QSqlQuery q = conn().query(QStringLiteral("SELECT NET, TAX, DISCOUNT, TOTAL, MID, SID, VEHICLEID FROM EXPENSE"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 0);
    EXPECT_EQ(q.value(1).toDouble(), 0);
    EXPECT_EQ(q.value(2).toDouble(), 0);
    EXPECT_EQ(q.value(3).toDouble(), 40);
    EXPECT_EQ(q.value(4).toInt(), 4);
    EXPECT_EQ(q.value(5).toLongLong(), id);
    EXPECT_EQ(q.value(6).toString(), van);
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(text(QStringLiteral("dbaddcostname")).isEmpty());
    EXPECT_EQ(page->costList()->dataset().rowCount(), 1);
    EXPECT_TRUE(marked()); // 0 against 40
    ExpensePage expenses(dm);
    expenses.filterByVehicle(van);
    expenses.prepare();
    EXPECT_EQ(expenses.dataset().rowCount(), 1);
}

// A trigger that aborts every EXPENSE insert makes the add fail with an error carrying the
// trigger's text; the inputs stay for another try and Cancel empties them.
TEST_F(TirePageTest, AFailedAddKeepsTheInputsAndItsCancelClearsThem)
{
    const qint64 id = addRecord(0);
    openPage();
    clickRow(id);
    type(QStringLiteral("dbaddcostname"), QStringLiteral("Balancing"));
    type(QStringLiteral("dbaddcosttotal"), QStringLiteral("40"));
    conn().exec(QStringLiteral("CREATE TRIGGER fail_cost BEFORE INSERT ON EXPENSE BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    dialogs.expect(Kind::Error, QStringLiteral("injected"));
    click(QStringLiteral("btnAddCost"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM EXPENSE")), 0);
    EXPECT_EQ(text(QStringLiteral("dbaddcostname")), QStringLiteral("Balancing"));
    ASSERT_TRUE(enabled(QStringLiteral("btnCancelCost")));
    click(QStringLiteral("btnCancelCost"));
    EXPECT_TRUE(text(QStringLiteral("dbaddcostname")).isEmpty());
    // Without the create right nothing is added.
    type(QStringLiteral("dbaddcostname"), QStringLiteral("Balancing"));
    type(QStringLiteral("dbaddcosttotal"), QStringLiteral("40"));
    // These rights lack the create right, so the add is refused with a warning.
    Session::instance().setRights(QStringLiteral(",S,"), QString(), false);
    dialogs.expect(Kind::Warning, QStringLiteral("You have no right to create!"));
    click(QStringLiteral("btnAddCost"));
}

// 100 over a unit price of 25 gives quantity 4.00; a unit price of 0 leaves the quantity as it
// was; 3 times 2.5 gives cost 7.50. The distance with only the end odometer typed reads 0, and
// with start 1000.5 it is 1200 minus 1000.5, so 199.5.
TEST_F(TirePageTest, CalculatorsLeaveTheTargetWithoutAResult)
{
    openPage();
    click(QStringLiteral("btnNewTire"));
    type(QStringLiteral("dbtirecost"), QStringLiteral("100"));
    type(QStringLiteral("dbtireunitprice"), QStringLiteral("25"));
    click(QStringLiteral("btncalctire"));
    EXPECT_EQ(text(QStringLiteral("dbtirequantity")), QStringLiteral("4.00"));
    type(QStringLiteral("dbtireunitprice"), QStringLiteral("0"));
    click(QStringLiteral("btncalctire"));
    EXPECT_EQ(text(QStringLiteral("dbtirequantity")), QStringLiteral("4.00"));
    type(QStringLiteral("dbtirequantity"), QStringLiteral("3"));
    type(QStringLiteral("dbtireunitprice"), QStringLiteral("2.5"));
    click(QStringLiteral("btncalctire2"));
    EXPECT_EQ(text(QStringLiteral("dbtirecost")), QStringLiteral("7.50"));
    type(QStringLiteral("dbtireodometerend"), QStringLiteral("1200"));
    click(QStringLiteral("btncalctire3"));
    EXPECT_EQ(text(QStringLiteral("dbtiredistance")), QStringLiteral("0"));
    type(QStringLiteral("dbtireodometerstart"), QStringLiteral("1000.5"));
    click(QStringLiteral("btncalctire3"));
    EXPECT_EQ(text(QStringLiteral("dbtiredistance")), QStringLiteral("199.5"));
}

// Only the open trip T1 is offered, as its ID, name and start date joined by dashes; the fuel page
// offers the same list in the same order, and every open trip FuelRecords reports is among them.
TEST_F(TirePageTest, OpenTripsAreOfferedAsTheFuelPageOffersThem)
{
    Builders::insertRow(conn(), QStringLiteral("TRIP"),
                        {{"TRIPID", "T1"}, {"NAME", "Rome"}, {"DATEFROM", "2024-05-02"}, {"CLOSED", 0}});
    Builders::insertRow(conn(), QStringLiteral("TRIP"),
                        {{"TRIPID", "T2"}, {"NAME", "Closed"}, {"DATEFROM", "2024-05-03"}, {"CLOSED", 1}});
    openPage();
    const QStringList offered = items(page.get(), "dbtiretripid");
    EXPECT_TRUE(offered.contains(QStringLiteral("T1-Rome-2024-05-02")));
    // Joining the items checks that no entry anywhere contains the closed trip's name.
    EXPECT_FALSE(offered.join(QLatin1Char('|')).contains(QStringLiteral("Closed")));
    FuelPage fuel(dm);
    fuel.filterByVehicle(van);
    fuel.prepare();
    EXPECT_EQ(items(&fuel, "dbfueltripid"), offered);
    for (const QString& trip : FuelRecords::openTrips(conn()))
        EXPECT_TRUE(offered.contains(trip)) << trip.toStdString();
}

} // namespace
