// The Trip page offscreen: Save's required fields and the two odometer hand-offs, the distance
// calculator, the income transfer with its refusals, the cost check of the linked expenses,
// the grid menu that starts a tied fill-up, the fill-up list's Delete and the stops.
#include "modules/trips/TripPage.h"

#include "modules/trips/TripsFixture.h"

#include "data/MainFigures.h"
#include "modules/trips/store/TripIncome.h"
#include "shell/Clock.h"
#include "support/CommitNotices.h"

#include <QSqlQuery>

using namespace Trips;

namespace {

// Fixture for the Trip page. Its helpers fill in the fixture's van and driver wherever a test
// leaves them out, so each test names only the fields it checks.
class TripPageTest : public Fixture<TripPage> {
protected:
    // Replaces an empty vehicle or driver with the fixture's van and driver, then returns what
    // Builders::addTrip returns. Tests use that value as the trip's row id for clickRow and as the
    // SID of linked rows.
    qint64 addTrip(Builders::TripRow row = {})
    {
        if (row.vehicle.isEmpty())
            row.vehicle = van;
        if (row.driver.isEmpty())
            row.driver = driver;
        return Builders::addTrip(conn(), row);
    }
    int trips() { return count("SELECT COUNT(*) FROM TRIP"); }
    QAction* menu(const QString& name) { return page->menuAction(name); }
    // Starts a new trip and fills its name and driver. Every new trip that is saved here gets both
    // of these before Save.
    void newTrip(const QString& name)
    {
        click("btnNewTrip");
        type("dbtripname", name);
        pick("dbtripdriver", driver);
    }
    void incomeType(const QString& type) { pick(QStringLiteral("cbIncomeType"), type); }
};

TEST_F(TripPageTest, NewOffersTheNextTripIdAndSaveKeepsTheTypedOne)
{
    openPage();
    click("btnNewTrip");
    EXPECT_TRUE(text("dbtripID").startsWith("TRP_")) << text("dbtripID").toStdString();
    // mid(4) skips the four characters of "TRP_", so "TRP_1" gives 1. With the TRIP table still
    // empty, the offered number is 1.
    EXPECT_EQ(text("dbtripID").mid(4).toInt(), 1);
    type("dbtripname", "To the coast");
    pick("dbtripdriver", driver);
    // Overwrites the offered id. Save must keep the typed "TRP_7" rather than the proposal. The
    // vehicle is never picked, yet the stored row must carry the van.
    type("dbtripID", "TRP_7");
    click("btnSaveTrip");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRIP WHERE TRIPID = 'TRP_7' AND NAME = 'To the coast' AND DRIVER = ? "
                    "AND VEHICLEID = ?",
                    {driver, van}),
              1);
}

// One stored odometer for the van, and the "Trip" readings that Save must then write for a trip
// running from 10000 to 10250.
struct HandOffCase {
    const char* name;
    // The van's odometer reading stored before the page opens.
    double last;
    std::vector<double> handed; // the "Trip" readings in the order written
};

class TripHandOff : public TripPageTest, public ::testing::WithParamInterface<HandOffCase> {};

// Both cases show that the trip's start and end are each compared with the reading stored before
// Save. With 9900, both 10000 and 10250 lie above it and both are handed over. With 10100, only
// 10250 is.
TEST_P(TripHandOff, StartThenEndAgainstTheLastOdometer)
{
    const HandOffCase& c = GetParam();
    Builders::addReading(conn(), {.vehicle = van, .odometer = c.last});
    openPage();
    newTrip("Delivery");
    type("dbtripodometerstart", "10000");
    type("dbtripodometerend", "10250");
    click("btnSaveTrip");
    ASSERT_EQ(trips(), 1);
    std::vector<double> handed;
    // ORDER BY ID returns the readings in insertion order, so BelowBoth expects the start before
    // the end.
    QSqlQuery q = conn().exec(QStringLiteral("SELECT ODOMETER FROM ODOREADING WHERE SOURCE = 'Trip' ORDER BY ID"));
    while (q.next())
        handed.push_back(q.value(0).toDouble());
    // Vector equality checks the count, the values and their order.
    EXPECT_EQ(handed, c.handed);
}

INSTANTIATE_TEST_SUITE_P(Cases, TripHandOff,
                         ::testing::Values(HandOffCase{"BelowBoth", 9900, {10000, 10250}},
                                           HandOffCase{"BetweenThem", 10100, {10250}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TripPageTest, TheDistanceCalculatorNeedsBothOdometers)
{
    openPage();
    newTrip("Delivery");
    type("dbtripodometerstart", "10000");
    click("btncalctrip");
    // With only the start typed, the calculator writes "0" instead of a distance.
    EXPECT_EQ(text("dbtripdistance"), "0");
    type("dbtripodometerend", "10250.5");
    click("btncalctrip");
    // 10250.5 − 10000 gives 250.5, shown without trailing zeros.
    EXPECT_EQ(text("dbtripdistance"), "250.5");
    type("dbtripodometerend", "ten");
    // Registered before the click because the warning naming the bad text "ten" is raised during
    // it. The distance keeps its previous value, 250.5.
    dialogs.expect(Kind::Warning, "ten");
    click("btncalctrip");
    EXPECT_EQ(text("dbtripdistance"), "250.5");
}

// A trip whose end odometer lies below its start is stored only after the user confirms it,
// with both odometers named: No stores nothing (neither the trip nor a reading) and keeps the
// page's edits for another Save; Yes stores it as typed. Ends at or above the start, or a
// missing odometer, are not asked about.
struct BackwardsCase {
    // Each case types start and end as text, so an empty start leaves that field blank.
    const char* name;
    const char* start;
    const char* end;
    // Whether Save must ask before storing.
    bool asked;
    double distance; // what "=" writes and Save stores
    int readings;    // the "Trip" readings handed over (the last odometer is 11000; an equal one once)
};

class TripBackwards : public TripPageTest, public ::testing::WithParamInterface<BackwardsCase> {};

// Every case stores against a reading of 11000 already on file. The readings count therefore shows
// which typed odometers are handed over.
TEST_P(TripBackwards, SaveAsksBeforeStoringATripThatEndsBelowItsStart)
{
    const BackwardsCase& c = GetParam();
    Builders::addReading(conn(), {.vehicle = van, .odometer = 11000});
    openPage();
    newTrip("Delivery");
    type("dbtripodometerstart", QString::fromLatin1(c.start));
    type("dbtripodometerend", QString::fromLatin1(c.end));
    click("btncalctrip");
    // The calculator writes end minus start even when it is negative. For example, 11950 − 12000
    // gives "-50", and 12000.25 − 12000.5 gives "-0.25".
    ASSERT_EQ(text("dbtripdistance"), QString::number(c.distance));
    const auto readings = [&] { return count("SELECT COUNT(*) FROM ODOREADING WHERE SOURCE = 'Trip'"); };
    if (c.asked) {
        // The text names the end first and the start second, following the argument order.
        const QString told = QStringLiteral("The trip ends at the odometer %1, below the odometer %2 it started at")
                                 .arg(QString::fromLatin1(c.end), QString::fromLatin1(c.start));
        // The answer No must leave the database untouched.
        dialogs.expect(Kind::Question, told, Dialogs::Answer::No);
        click("btnSaveTrip");
        // The queued question has been used up, so the click really asked.
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(trips(), 0);
        EXPECT_EQ(readings(), 0);
        // The edits wait in the page for another Save.
        EXPECT_TRUE(enabled("btnSaveTrip"));
        EXPECT_EQ(text("dbtripname"), "Delivery");
        EXPECT_EQ(text("dbtripodometerstart"), QString::fromLatin1(c.start));
        EXPECT_EQ(text("dbtripodometerend"), QString::fromLatin1(c.end));
        EXPECT_EQ(text("dbtripdistance"), QString::number(c.distance));
        // Queues a Yes for the second Save below, which then stores the trip exactly as typed.
        dialogs.expect(Kind::Question, told, Dialogs::Answer::Yes);
    }
    click("btnSaveTrip");
    EXPECT_EQ(dialogs.pending(), 0u);
    ASSERT_EQ(trips(), 1);
    // The stored distance equals the calculator's, including negative values such as -50.
    EXPECT_EQ(scalar("SELECT DISTANCE FROM TRIP").toDouble(), c.distance);
    // The end odometer is read back as text and must match the typed string, e.g. "12000.25".
    EXPECT_EQ(scalar("SELECT ODOMETEREND FROM TRIP").toString(), QString::fromLatin1(c.end));
    EXPECT_EQ(readings(), c.readings);
}

// EndAtStart gives distance 0: it is not asked about, and its two equal odometers make one
// reading. NoStart has no start, so the calculator gives 0, nothing is asked and only the end
// 11950 is handed over.
INSTANTIATE_TEST_SUITE_P(Cases, TripBackwards,
                         ::testing::Values(BackwardsCase{"EndBelowStart", "12000", "11950", true, -50, 2},
                                           BackwardsCase{"EndJustBelow", "12000.5", "12000.25", true, -0.25, 2},
                                           BackwardsCase{"EndAtStart", "12000", "12000", false, 0, 1},
                                           BackwardsCase{"EndAboveStart", "12000", "12050", false, 50, 2},
                                           BackwardsCase{"NoStart", "", "11950", false, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- income transfer --------------------------------------------------------------------

struct TransferCase {
    const char* name;
    // nullopt stores no income on the trip.
    std::optional<double> income;
    QString to;        // the trip's destination partner
    // Whether the income type "Freight" is picked before the click.
    bool typeChosen;
    QString level;     // AccessLevel; empty: the administrator
    // Whether the trip is stored closed.
    bool closed;
    bool buttonOn;     // after the row click
    const char* refusal; // the dialog of the click; empty: the success message
    // INCOME rows expected after the transfer click.
    int incomes;
};

class TripTransfer : public TripPageTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TripTransfer, OneIncomeRowOrARefusalThatWritesNothing)
{
    const TransferCase& c = GetParam();
    // A LIST row of type 23 named "Freight", so the income type picker has a value to choose.
    Builders::insertRow(conn(), QStringLiteral("LIST"), {{"TYPE", "23"}, {"VALUE", "Freight"}, {"ACTIVE", 1}});
    const qint64 id = addTrip({.name = QStringLiteral("Harbour run"), .income = c.income, .closed = c.closed});
    // Only a case with a destination sets TO, to "Harbour". That is the partner the fixture adds
    // with TRIP set to 1. The odometers 100 and 180 are written along with it.
    if (!c.to.isEmpty())
        conn().exec(QStringLiteral("UPDATE TRIP SET \"TO\" = ?, ODOMETERSTART = 100, ODOMETEREND = 180 WHERE ID = ?"),
                    {c.to, id});
    // With closed records frozen, the ClosedTrip case is refused with "Closed records can not be
    // modified!".
    Session::instance().setClosedFrozen(true);
    openPage();
    clickRow(id);
    // The button turns on only for a positive income. IncomeZero (0.0) and NoIncome (nullopt)
    // leave it off.
    EXPECT_EQ(enabled("btnTransferTripIncome"), c.buttonOn);
    if (!c.buttonOn) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM INCOME"), 0);
        return;
    }
    if (c.typeChosen)
        incomeType(QStringLiteral("Freight"));
    // Rights change only after the row click, so the button state is unaffected and the refusal
    // comes from the click itself.
    if (!c.level.isEmpty())
        Session::instance().setRights(c.level, QString(), false);
    if (QString::fromLatin1(c.refusal).isEmpty())
        dialogs.expect(Kind::Information, "Income data has been successfully added!");
    else
        dialogs.expect(Kind::Warning, QString::fromLatin1(c.refusal));
    click("btnTransferTripIncome");
    EXPECT_EQ(count("SELECT COUNT(*) FROM INCOME"), c.incomes);
    if (c.incomes == 0)
        return;
    // MID 9 with SID set to the trip id ties the income to the trip. COST is the trip's 500,
    // DESCRIPTION is the trip name and CREATEDBY is the current user.
    EXPECT_EQ(count("SELECT COUNT(*) FROM INCOME WHERE MID = 9 AND SID = ? AND COST = 500 AND TYPE = 'Freight' "
                    "AND DESCRIPTION = 'Harbour run' AND VEHICLEID = ? AND CREATEDBY = 'admin'",
                    {id, van}),
              1);
    // CUSTOMER is the destination partner's name, or NULL when the trip has none.
    const QVariant customer = scalar("SELECT CUSTOMER FROM INCOME");
    if (c.to.isEmpty())
        EXPECT_TRUE(customer.isNull());
    else
        EXPECT_EQ(customer.toString(), c.to);
    // A successful transfer turns the button off.
    EXPECT_FALSE(enabled("btnTransferTripIncome"));
    // A second click, on the row clicked again: still one row.
    clickRow(id);
    dialogs.expect(Kind::Warning, "Selected record has already been added to the income module!");
    click("btnTransferTripIncome");
    EXPECT_EQ(count("SELECT COUNT(*) FROM INCOME"), 1);
}

// NoIncomeType shows that a missing type refuses with "Missing data!". NoCreateRight refuses at
// the given access level. All refusals write no row.
INSTANTIATE_TEST_SUITE_P(
    Cases, TripTransfer,
    ::testing::Values(TransferCase{"ToACustomer", 500.0, QStringLiteral("Harbour"), true, {}, false, true, "", 1},
                      TransferCase{"NoDestination", 500.0, {}, true, {}, false, true, "", 1},
                      TransferCase{"NoIncomeType", 500.0, {}, false, {}, false, true, "Missing data!", 0},
                      TransferCase{"IncomeZero", 0.0, {}, true, {}, false, false, "", 0},
                      TransferCase{"NoIncome", std::nullopt, {}, true, {}, false, false, "", 0},
                      TransferCase{"NoCreateRight", 500.0, {}, true, QStringLiteral(",S,D,"), false, true,
                                   "You have no right to create!", 0},
                      TransferCase{"ClosedTrip", 500.0, {}, true, {}, true, true,
                                   "Closed records can not be modified!", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Two connections on the same database file act as two installations. Once the other connection
// has added the income, this one's transfer must report AlreadyAdded and leave a single row for
// the trip.
TEST_F(TripPageTest, AnotherInstallationsTransferIsFoundInsideTheTransaction)
{
    Builders::insertRow(conn(), QStringLiteral("LIST"), {{"TYPE", "23"}, {"VALUE", "Freight"}, {"ACTIVE", 1}});
    const qint64 id = addTrip({.income = 500.0});
    Connection other(db.path());
    EXPECT_EQ(TripIncome::transfer(other, id, QStringLiteral("Freight"), QStringLiteral("bob"), Clock::now()),
              TripIncome::Outcome::Added);
    EXPECT_EQ(TripIncome::transfer(conn(), id, QStringLiteral("Freight"), QStringLiteral("admin"),
                                   Clock::now()),
              TripIncome::Outcome::AlreadyAdded);
    EXPECT_EQ(count("SELECT COUNT(*) FROM INCOME WHERE SID = ?", {id}), 1);
}

// --- the cost check ---------------------------------------------------------------------

struct TripCostCase {
    // cost is the trip's stored COST. expenses are the van's totals tied to the trip with MID 9.
    // otherVehicle adds a 30 from another car under the same trip. sum is the expected label text.
    // mark is whether the cost mark shows and the update button is on.
    const char* name;
    double cost;
    std::vector<double> expenses;
    bool otherVehicle;
    bool totalCostControl;
    const char* sum;
    bool mark;
};

class TripCosts : public TripPageTest, public ::testing::WithParamInterface<TripCostCase> {};

TEST_P(TripCosts, TheTripsCostAgainstItsExpenses)
{
    const TripCostCase& c = GetParam();
    // The editor format "0.00" does not pad the sum label: 120.3 shows as "120.3" and 120 as
    // "120".
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.00"));
    setConfig(ConfigKeys::TotalCostControl, c.totalCostControl);
    const qint64 id = addTrip({.cost = c.cost});
    for (double total : c.expenses)
        Builders::addExpense(conn(), {.vehicle = van, .total = total, .mid = 9, .sid = id});
    if (c.otherVehicle)
        Builders::addExpense(conn(), {.vehicle = otherCar, .total = 30, .mid = 9, .sid = id});
    // An expense with MID 7 under the same SID is neither summed nor listed, so its 400 never
    // appears.
    Builders::addExpense(conn(), {.vehicle = van, .total = 400, .mid = 7, .sid = id}); // another origin
    openPage();
    clickRow(id);
    EXPECT_EQ(text("totalcost1"), QString::fromLatin1(c.sum));
    // The list holds only the van's MID 9 expenses. The other car's 30 is left out of both list
    // and sum.
    EXPECT_EQ(page->costList()->dataset().rowCount(), int(c.expenses.size()));
    // The mark needs a sum that differs from the cost and TotalCostControl on. 150 against 120
    // marks, but the same 150 with the control off does not.
    EXPECT_EQ(!widget<QWidget>(QStringLiteral("costproblem1"))->isHidden(), c.mark);
    EXPECT_EQ(enabled("btnCostUpdate1"), c.mark);
}

// Decimals checks that 50.1 + 70.2 matches a cost of 120.3 without a mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, TripCosts,
    ::testing::Values(TripCostCase{"EqualToTheSum", 120, {50, 70}, false, true, "120", false},
                      TripCostCase{"AThirdExpense", 120, {50, 70, 30}, false, true, "150", true},
                      TripCostCase{"AnotherVehiclesExpense", 120, {50, 70}, true, true, "120", false},
                      TripCostCase{"Decimals", 120.3, {50.1, 70.2}, false, true, "120.3", false},
                      TripCostCase{"TotalCostControlOff", 120, {50, 70, 30}, false, false, "150", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Opened again after another installation tied an expense to the trip, stored the sum as the
// trip's cost and added a trip: the trip rows, the list of its expenses and their sum beside
// them all come from one reading, so the grid lists both trips and no cost mark shows.
TEST_F(TripPageTest, OpenedAgainAfterAnotherInstallationWroteTheTripAgreesWithItsSum)
{
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.00"));
    const qint64 id = addTrip({.cost = 0.0});
    openPage();
    ASSERT_EQ(page->rowCount(), 1);
    EXPECT_EQ(text("totalcost1"), "0");
    // Leaves the page, so that the open call below reads everything afresh.
    click("btnHome12");
    {
        Connection other(db.path());
        Builders::addExpense(other, {.vehicle = van, .total = 50, .mid = 9, .sid = id});
        other.exec(QStringLiteral("UPDATE TRIP SET COST = 50 WHERE ID = ?"), {id});
        Builders::addTrip(other, {.vehicle = van, .tripId = QStringLiteral("TRP_2"), .driver = driver});
    }
    open(*page);
    EXPECT_EQ(page->rowCount(), 2);
    // The same trip is current again, though a second trip now precedes or follows it.
    ASSERT_EQ(currentId(), id);
    // The cost editor uses the "0.00" format, while the sum label beside it shows "50".
    EXPECT_EQ(text("dbtripcost"), "50.00");
    EXPECT_EQ(text("totalcost1"), "50");
    EXPECT_EQ(page->costList()->dataset().rowCount(), 1);
    EXPECT_TRUE(widget<QWidget>(QStringLiteral("costproblem1"))->isHidden());
    EXPECT_FALSE(enabled("btnCostUpdate1"));
}

TEST_F(TripPageTest, UpdateWithSumStoresTheSumAsTheCurrentUsersChange)
{
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.00"));
    const qint64 id = addTrip({.cost = 120.0});
    for (double total : {50.0, 70.0, 30.0})
        Builders::addExpense(conn(), {.vehicle = van, .total = total, .mid = 9, .sid = id});
    openPage();
    clickRow(id);
    // Yes stores the 150 summed from 50 + 70 + 30 in place of 120. MODIFIEDBY becomes the current
    // user, and the mark hides.
    dialogs.expect(Kind::Question, "Cost seems to be incorrect!", Dialogs::Answer::Yes);
    click("btnCostUpdate1");
    EXPECT_EQ(scalar("SELECT COST FROM TRIP WHERE ID = ?", {id}).toDouble(), 150.0);
    EXPECT_EQ(scalar("SELECT MODIFIEDBY FROM TRIP WHERE ID = ?", {id}).toString(), "admin");
    EXPECT_TRUE(widget<QWidget>(QStringLiteral("costproblem1"))->isHidden());
}

// --- grid menu and the fill-up list -------------------------------------------------------

TEST_F(TripPageTest, TheMenuIsOffForAClosedOrUnsavedTrip)
{
    // No setClosedFrozen call is made in this test, yet a closed trip must still turn both menu
    // entries off. An unsaved new trip does the same.
    const qint64 closed = addTrip({.tripId = QStringLiteral("TRP_8"), .closed = true});
    const qint64 open = addTrip({.tripId = QStringLiteral("TRP_9")});
    openPage();
    clickRow(open);
    EXPECT_TRUE(menu("tripfuelentry")->isEnabled());
    EXPECT_TRUE(menu("tripexpenseentry")->isEnabled());
    clickRow(closed);
    EXPECT_FALSE(menu("tripfuelentry")->isEnabled());
    EXPECT_FALSE(menu("tripexpenseentry")->isEnabled());
    click("btnNewTrip");
    EXPECT_FALSE(menu("tripfuelentry")->isEnabled());
    EXPECT_FALSE(menu("tripexpenseentry")->isEnabled());
}

TEST_F(TripPageTest, TheFuelEntryOpensATiedFillUpListedOnceSaved)
{
    // The tied fill-up's TRIPID is built from id, name and this date joined by '-':
    // "TRP_4-Coast-2024-05-01".
    const qint64 id = addTrip({.tripId = QStringLiteral("TRP_4"), .name = QStringLiteral("Coast"),
                               .dateFrom = QDate(2024, 5, 1)});
    // Registered as the session's opener, so triggering the menu opens the opener's real Fuel page
    // and records the module name.
    LinkedOpener opener(dm);
    Session::instance().setModuleOpener(&opener);
    dm.mainFigures().setVehicle(van);
    openPage();
    clickRow(id);
    menu("tripfuelentry")->trigger();
    ASSERT_EQ(opener.lastModule, "fuel");
    FuelPage& fuel = *opener.fuel;
    const Dataset& ds = fuel.dataset();
    ASSERT_GE(ds.currentRow(), 0);
    // The new fill-up row carries MID 9 and the trip id as SID before it is saved.
    EXPECT_EQ(ds.value(ds.currentRow(), QStringLiteral("MID")).toInt(), 9);
    EXPECT_EQ(ds.value(ds.currentRow(), QStringLiteral("SID")).toLongLong(), id);
    EXPECT_EQ(fuel.editorText(QStringLiteral("NOTE")), QStringLiteral("Trip %1").arg(id));
    // The fill-up's date is not taken from the trip's 2024-05-01 start.
    EXPECT_EQ(fuel.editorText(QStringLiteral("DATE")), "2024-06-15");
    EXPECT_EQ(fuel.editorText(QStringLiteral("TRIPID")), "TRP_4-Coast-2024-05-01");

    UserInput::type(&fuel, QStringLiteral("dbfuelodometer"), QStringLiteral("5000"));
    UserInput::type(&fuel, QStringLiteral("dbfuelquantity"), QStringLiteral("40"));
    UserInput::type(&fuel, QStringLiteral("dbfuelcost"), QStringLiteral("60"));
    UserInput::pick(&fuel, QStringLiteral("dbfuelfueltype"), QStringLiteral("Petrol"));
    UserInput::click(&fuel, QStringLiteral("btnSaveFuel"));
    // Saving on the Fuel page keeps the tie and the composed TRIPID.
    ASSERT_EQ(count("SELECT COUNT(*) FROM FUEL WHERE MID = 9 AND SID = ? AND TRIPID = 'TRP_4-Coast-2024-05-01'", {id}), 1);
    // The two pages that write fill-ups follow each other's commits: the trip lists the fill-up
    // saved on the Fuel page, and the Fuel page drops the one deleted from the trip's list.
    EXPECT_EQ(page->fuelList()->dataset().rowCount(), 0); // heard once control is back in the loop
    // Delivers the queued commit notices, after which the trip's fill-up list reloads.
    CommitNotices::deliver();
    ASSERT_EQ(page->fuelList()->dataset().rowCount(), 1);
    const qint64 fillUp = page->fuelList()->dataset().id(0);
    ASSERT_GE(ds.findId(fillUp), 0);
    UserInput::clickRow(page->fuelList()->grid(), fillUp);
    dialogs.expect(Kind::Question, "Are you sure to delete?", Dialogs::Answer::Yes);
    // Deletes the selected fill-up after the Yes answer queued above.
    click("btnCostDelete4");
    ASSERT_EQ(count("SELECT COUNT(*) FROM FUEL WHERE ID = ?", {fillUp}), 0);
    CommitNotices::deliver();
    // After delivery, the Fuel page's dataset no longer finds the deleted id.
    EXPECT_LT(ds.findId(fillUp), 0);
}

TEST_F(TripPageTest, TheExpenseEntryOpensATiedExpenseNamedAfterTheTrip)
{
    const qint64 id = addTrip({.name = QStringLiteral("Coast")});
    LinkedOpener opener(dm);
    Session::instance().setModuleOpener(&opener);
    openPage();
    clickRow(id);
    menu("tripexpenseentry")->trigger();
    ASSERT_EQ(opener.lastModule, "expense");
    const Dataset& ds = opener.expense->dataset();
    ASSERT_GE(ds.currentRow(), 0);
    EXPECT_EQ(ds.value(ds.currentRow(), QStringLiteral("MID")).toInt(), 9);
    EXPECT_EQ(ds.value(ds.currentRow(), QStringLiteral("SID")).toLongLong(), id);
    // The new expense's NAME is copied from the trip's name, "Coast".
    EXPECT_EQ(opener.expense->editorText(QStringLiteral("NAME")), "Coast");
}

TEST_F(TripPageTest, DeletingAFillUpFromTheListRecomputesItsNeighbours)
{
    const qint64 id = addTrip();
    // Adds a fill-up for the van and ties it to the trip through MID 9 and SID.
    const auto fill = [&](double odometer, double quantity) {
        const qint64 f = Builders::addFill(conn(), {.vehicle = van, .odometer = odometer, .quantity = quantity});
        conn().exec(QStringLiteral("UPDATE FUEL SET MID = 9, SID = ? WHERE ID = ?"), {id, f});
        return f;
    };
    // Odometers 10000, 10300 and 10600. Removing the middle one leaves 10600 − 10000 = 600 for the
    // last fill-up, and its 30 × 100 / 600 gives 5.
    fill(10000, 40);
    const qint64 middle = fill(10300, 30);
    const qint64 last = fill(10600, 30);
    // Another vehicle's fill-up under the same trip is not listed.
    const qint64 other = Builders::addFill(conn(), {.vehicle = otherCar, .odometer = 500});
    // Tied to the same trip, but another car's fill-up, so the list shows only the van's 3.
    conn().exec(QStringLiteral("UPDATE FUEL SET MID = 9, SID = ? WHERE ID = ?"), {id, other});
    openPage();
    clickRow(id);
    ASSERT_EQ(page->fuelList()->dataset().rowCount(), 3);
    UserInput::clickRow(page->fuelList()->grid(), middle);
    dialogs.expect(Kind::Question, "Are you sure to delete?", Dialogs::Answer::Yes);
    click("btnCostDelete4");
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUEL WHERE ID = ?", {middle}), 0);
    EXPECT_EQ(scalar("SELECT MILEAGE FROM FUEL WHERE ID = ?", {last}).toDouble(), 600.0);
    EXPECT_EQ(scalar("SELECT CONSUMPTION FROM FUEL WHERE ID = ?", {last}).toDouble(), 5.0);
    EXPECT_EQ(page->fuelList()->dataset().rowCount(), 2);
}

// --- stops -------------------------------------------------------------------------------

TEST_F(TripPageTest, StopsAreTheTripsAndRefusedOnAClosedTrip)
{
    const qint64 id = addTrip();
    const qint64 closed = addTrip({.tripId = QStringLiteral("TRP_2"), .closed = true});
    openPage();
    clickRow(id);
    click("btnTripStopNew");
    type("dbtripstoplocation", "Depot");
    // The saved stop takes MID 9, the trip's id as SID and the van as VEHICLEID.
    click("btnTripStopSave");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRIPSTOP WHERE MID = 9 AND SID = ? AND VEHICLEID = ? AND LOCATION = 'Depot'",
                    {id, van}),
              1);
    Session::instance().setClosedFrozen(true);
    clickRow(closed);
    // The closed trip lists none of the other trip's stop.
    EXPECT_EQ(page->stopList()->dataset().rowCount(), 0);
    dialogs.expect(Kind::Warning, "Closed records can not be modified!");
    // Refused with the warning queued above, so the TRIPSTOP table keeps its single row.
    click("btnTripStopNew");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRIPSTOP"), 1);
}

TEST_F(TripPageTest, MainAsksAboutTheTripAndThenAboutTheStop)
{
    const qint64 id = addTrip();
    openPage();
    clickRow(id);
    type("dbtripname", "Renamed");
    click("btnTripStopNew");
    type("dbtripstoplocation", "Depot");
    // Two questions in order: first the unsaved trip rename, then the unsaved stop.
    dialogs.expect(Kind::Question, "Unsaved data!", Dialogs::Answer::Yes);
    dialogs.expect(Kind::Question, "Unsaved data!", Dialogs::Answer::Yes);
    // homeClick returns true after two Yes answers, yet neither edit is stored. There is no stop,
    // and the name stays "Trip" as it was stored before the rename.
    EXPECT_TRUE(page->homeClick());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRIPSTOP"), 0);
    EXPECT_EQ(scalar("SELECT NAME FROM TRIP WHERE ID = ?", {id}).toString(), "Trip");
}

} // namespace
