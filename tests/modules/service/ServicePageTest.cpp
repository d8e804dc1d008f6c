// The Service page offscreen: Save's required fields, the type radios and the odometer handed
// over as "Service", the closed-record lock, Delete of the service alone, the due colours,
// "=" for tax and total, the part and labour sums against the costs with "Update with SUM",
// and a new service prefilled by another page.
#include "modules/service/ServicePage.h"

#include "pages/record/RowColouring.h"
#include "support/PageTest.h"

#include <QAbstractButton>

namespace {

// The apostrophe makes every SQL check double it, as in 'O''Neil''s van'.
const QString serviceVan = QStringLiteral("O'Neil's van");
// A second vehicle whose services and lines must never show on the van's page.
const QString otherCar = QStringLiteral("Other car");
const QDate serviceDay(2024, 6, 15);

// A using-declaration exposes the protected rowColour, so the colour test can read each row's
// colour. The inherited constructors keep ServicePage's own.
class ColouredServices : public ServicePage {
public:
    using ServicePage::ServicePage;
    using RecordPage::rowColour;
};

class ServicePageTest : public PageTest<ColouredServices> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(serviceVan);
        Builders::addVehicle(conn(), {.idName = serviceVan});
        Builders::addVehicle(conn(), {.idName = otherCar});
        fixToday(serviceDay);
    }
    // Session is a single instance shared by all tests, so a frozen closed lock set by one test is
    // switched off here before the next test runs.
    void TearDown() override
    {
        Session::instance().setClosedFrozen(false);
        PageTest::TearDown();
    }

    int services() { return count("SELECT COUNT(*) FROM SERVICE"); }
    int serviceReadings() { return count("SELECT COUNT(*) FROM ODOREADING WHERE SOURCE = 'Service'"); }
    // TOTALCOST is fixed at 555 so that Update with SUM can be shown to leave the total alone
    // ("…|555.0|admin").
    qint64 addService(const QVariant& partCost, const QVariant& laborCost = QVariant(), bool closed = false)
    {
        return Builders::insertRow(conn(), QStringLiteral("SERVICE"),
                                   {{"VEHICLEID", serviceVan},
                                    {"NAME", "Brakes"},
                                    {"DATE", "2024-05-01"},
                                    {"ODOMETER", 12000},
                                    {"PARTCOST", partCost},
                                    {"LABORCOST", laborCost},
                                    {"TOTALCOST", 555},
                                    {"CLOSED", closed ? 1 : 0}});
    }
    // A new service typed in full but for the fields left out.
    void typeNewService(const QStringList& leaveOut = {})
    {
        click("btnNewService");
        if (!leaveOut.contains("NAME"))
            type("dbservicename", "Oil change");
        if (!leaveOut.contains("DATE"))
            type("dbservicedate", "2024-06-14");
        if (!leaveOut.contains("ODOMETER"))
            type("dbserviceodometer", "51000");
    }
    // isHidden is checked because the page is never shown offscreen, and isVisible would then be
    // false for every widget.
    bool shown(const QString& name) { return !widget<QWidget>(name)->isHidden(); }
    void press(const char* name) { widget<QAbstractButton>(QLatin1String(name))->click(); }
};

// --- Save, type, hand-off, lock, Delete --------------------------------------------------

TEST_F(ServicePageTest, SaveStoresTheCheckedTypeAndEmptyPickersAsNull)
{
    // A technician exists to pick, yet nothing is picked, so TECHNICIAN must still be saved as
    // NULL.
    Builders::insertRow(conn(), QStringLiteral("PEOPLE"), {{"FULLNAME", "Tom Tech"}, {"TECHNICIAN", 1}, {"ACTIVE", 1}});
    openPage();
    typeNewService();
    press("dbservicetype4");
    click("btnSaveService");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SERVICE WHERE VEHICLEID = 'O''Neil''s van' AND TYPE = 4 AND NAME = 'Oil change' "
                    "AND TECHNICIAN IS NULL AND GARAGE IS NULL AND ACCOUNT IS NULL"),
              1);
}

TEST_F(ServicePageTest, ACostThatIsNoNumberStopsSaveBeforeAnyWrite)
{
    openPage();
    typeNewService();
    dialogs.expect(Kind::Warning, "\"abc\" cannot be taken");
    type("dbservicepartcost", "abc");
    click("btnSaveService");
    // Neither a service nor a reading is written when the cost is no number.
    EXPECT_EQ(services(), 0);
    EXPECT_EQ(serviceReadings(), 0);
}

TEST_F(ServicePageTest, TheOdometerIsHandedOverAboveTheLastOneOrWithReadAll)
{
    // The last reading is 50000. A service odometer of 49000 is handed over only when
    // OdometerReadAll is on, while 51000 is handed over either way.
    Builders::addReading(conn(), {.vehicle = serviceVan, .odometer = 50000});
    const struct {
        const char* odometer;
        bool readAll;
        int readings;
    } cases[] = {{"49000", false, 0}, {"49000", true, 1}, {"51000", false, 1}};
    for (const auto& c : cases) {
        // Clearing the 'Service' readings gives each case a count of its own.
        conn().exec(QStringLiteral("DELETE FROM ODOREADING WHERE SOURCE = 'Service'"));
        setConfig(ConfigKeys::OdometerReadAll, c.readAll);
        openPage();
        typeNewService({"ODOMETER"});
        type("dbserviceodometer", QString::fromLatin1(c.odometer));
        click("btnSaveService");
        EXPECT_EQ(serviceReadings(), c.readings) << c.odometer << " " << c.readAll;
    }
}

TEST_F(ServicePageTest, DeletingAServiceLeavesItsLines)
{
    const qint64 id = addService(100);
    Builders::addPartLine(conn(), {.service = id, .vehicle = serviceVan, .total = 100});
    Builders::addLabourLine(conn(), {.service = id, .vehicle = serviceVan, .total = 30});
    openPage();
    clickRow(id);
    dialogs.expect(Kind::Question, "", Dialogs::Answer::Yes);
    // Only the service row goes; its part and labour lines stay behind under the same SID.
    click("btnDeleteService");
    EXPECT_EQ(services(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED WHERE SID = ?", {id}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LABORUSED WHERE SID = ?", {id}), 1);
}

TEST_F(ServicePageTest, OnlyTheVehiclesServicesAreListed)
{
    addService(10);
    Builders::addService(conn(), {.vehicle = otherCar});
    openPage();
    EXPECT_EQ(page->dataset().rowCount(), 1);
}

// --- colours ---------------------------------------------------------------------------

TEST_F(ServicePageTest, DueColoursCompareWithTheLastOdometerAndToday)
{
    setConfig(ConfigKeys::ColouredGrid, true);
    // The last odometer is 9600. A due odometer of 10200 is 600 ahead and counts as Ok, 10000 is
    // 400 ahead and inside the window of 500, and 9500 is behind and Overdue. A closed row is
    // InactiveOrClosed whatever is due, and a row with no due values gets the Base colour.
    Builders::addReading(conn(), {.vehicle = serviceVan, .odometer = 9600});
    const struct {
        std::optional<double> dueOdometer;
        QDate dueDate;
        bool closed;
        quint32 colour;
    } rows[] = {
        {10200, QDate(), false, RowColouring::Ok},
        {10000, QDate(), false, RowColouring::DueSoon}, // within the window of 500
        {9500, QDate(), false, RowColouring::Overdue},
        {std::nullopt, serviceDay.addDays(10), false, RowColouring::DueSoon},
        {std::nullopt, serviceDay.addDays(40), false, RowColouring::Ok},
        {9500, QDate(), true, RowColouring::InactiveOrClosed},
        {std::nullopt, QDate(), false, RowColouring::Base},
    };
    std::vector<qint64> ids;
    for (const auto& r : rows)
        ids.push_back(Builders::addService(
            conn(), {.vehicle = serviceVan, .dueDate = r.dueDate, .dueOdometer = r.dueOdometer, .closed = r.closed}));
    openPage();
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(page->rowColour(page->dataset().findId(ids[i])), rows[i].colour) << i;
}

// --- tax and total ---------------------------------------------------------------------

TEST_F(ServicePageTest, EqualsWritesTaxAndTotalAndInWarrantyOnlyTheTotal)
{
    setConfig(ConfigKeys::CompanyPartTax, 27.0);
    setConfig(ConfigKeys::CompanyDiscountTax, 27.0);
    const qint64 id = addService(QVariant());
    openPage();
    clickRow(id);
    // 27 percent of the part cost of 100 less the discount of 10, that is of 90, gives a TAX of
    // 24.3, and the total is 90 plus 24.3, or 114.3.
    type("dbservicepartcost", "100");
    type("dbservicediscount", "10");
    press("dbservicetaxable1");
    press("dbservicetaxable5");
    click("btncalcservicecost");
    EXPECT_EQ(page->editorText("TAX"), "24.3");
    EXPECT_EQ(page->editorText("TOTALCOST"), "114.3");

    // In warranty the total drops to 0 and its editor is locked. "=" then leaves TAX at 24.3 even
    // after the part cost becomes 200, and Save stores "24.3|0.0|1".
    press("dbserviceinwarranty");
    EXPECT_EQ(page->editorText("TOTALCOST"), "0");
    EXPECT_FALSE(enabled("dbservicetotalcost"));
    type("dbservicepartcost", "200");
    click("btncalcservicecost");
    EXPECT_EQ(page->editorText("TAX"), "24.3");
    EXPECT_EQ(page->editorText("TOTALCOST"), "0");
    click("btnSaveService");
    EXPECT_EQ(scalar("SELECT TAX || '|' || TOTALCOST || '|' || INWARRANTY FROM SERVICE WHERE ID = ?", {id}).toString(),
              "24.3|0.0|1");
}

// --- sums and Update with SUM -----------------------------------------------------------

struct SumCase {
    const char* name;
    // The part cost is given as a number, as text or as NULL, to check how the cost is compared
    // with the sum of the lines.
    QVariant partCost;
    bool totalCostControl;
    bool mark;
};

class PartSums : public ServicePageTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(PartSums, TheLinesOfTheServiceAgainstItsPartCost)
{
    const SumCase& c = GetParam();
    // With the pattern 0.00, the texts "100" and "100.00" both equal the sum of 100 and raise no
    // mark.
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.00"));
    setConfig(ConfigKeys::TotalCostControl, c.totalCostControl);
    // Only the van's non-fuel lines count, 60 plus 40 for 100 over two rows. The fuel line of 500
    // and the other car's 7 are left out. The labour line of 30 matches the labour cost, so
    // costproblem5 stays hidden.
    const qint64 id = addService(c.partCost, 30);
    Builders::addPartLine(conn(), {.service = id, .vehicle = serviceVan, .total = 60});
    Builders::addPartLine(conn(), {.service = id, .vehicle = serviceVan, .total = 40});
    // A fill-up's used part under the same ID, and another vehicle's line: no part lines of it.
    Builders::addPartLine(conn(), {.service = id, .vehicle = serviceVan, .total = 500, .fuel = true});
    Builders::addPartLine(conn(), {.service = id, .vehicle = otherCar, .total = 7});
    Builders::addLabourLine(conn(), {.service = id, .vehicle = serviceVan, .total = 30});
    openPage();
    clickRow(id);
    EXPECT_EQ(text("totalcost4"), "100");
    EXPECT_EQ(page->partLines()->dataset().rowCount(), 2);
    EXPECT_EQ(shown("costproblem4"), c.mark);
    EXPECT_EQ(enabled("btnCostUpdate4"), c.mark);
    EXPECT_EQ(text("totalcost6"), "30");
    EXPECT_EQ(page->labourLines()->dataset().rowCount(), 1);
    EXPECT_FALSE(shown("costproblem5"));
}

// The case names become the names of the test instances.
INSTANTIATE_TEST_SUITE_P(Cases, PartSums,
                         ::testing::Values(SumCase{"CostEqualsTheSum", 100.0, true, false},
                                           SumCase{"CostTextWithoutDecimals", QStringLiteral("100"), true, false},
                                           SumCase{"CostWithMaskDecimals", QStringLiteral("100.00"), true, false},
                                           SumCase{"CostBelowTheSum", 90.0, true, true},
                                           SumCase{"NoCost", QVariant(), true, true},
                                           SumCase{"TotalCostControlOff", 90.0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServicePageTest, UpdateWithSumStoresTheSumWithTheModifierAndLeavesTheTotal)
{
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.00"));
    // Part cost 90 against lines of 100 and labour cost 10 against a line of 25. Yes stores the
    // part sum of 100 with the user as MODIFIEDBY and leaves the total at 555. The labour mark
    // then still shows; No keeps 10 and Yes stores 25.
    const qint64 id = addService(90.0, 10.0);
    Builders::addPartLine(conn(), {.service = id, .vehicle = serviceVan, .total = 60});
    Builders::addPartLine(conn(), {.service = id, .vehicle = serviceVan, .total = 40});
    Builders::addLabourLine(conn(), {.service = id, .vehicle = serviceVan, .total = 25});
    openPage();
    clickRow(id);
    ASSERT_TRUE(enabled("btnCostUpdate4"));
    dialogs.expect(Kind::Question, "Cost seems to be incorrect!", Dialogs::Answer::Yes);
    click("btnCostUpdate4");
    EXPECT_EQ(scalar("SELECT PARTCOST || '|' || LABORCOST || '|' || TOTALCOST || '|' || MODIFIEDBY FROM SERVICE "
                     "WHERE ID = ?",
                     {id})
                  .toString(),
              "100.0|10.0|555.0|admin");
    EXPECT_FALSE(shown("costproblem4"));
    EXPECT_TRUE(shown("costproblem5"));

    dialogs.expect(Kind::Question, "Cost seems to be incorrect!", Dialogs::Answer::No);
    click("btnCostUpdate5");
    EXPECT_EQ(scalar("SELECT LABORCOST FROM SERVICE WHERE ID = ?", {id}).toDouble(), 10.0);
    dialogs.expect(Kind::Question, "Cost seems to be incorrect!", Dialogs::Answer::Yes);
    click("btnCostUpdate5");
    EXPECT_EQ(scalar("SELECT LABORCOST FROM SERVICE WHERE ID = ?", {id}).toDouble(), 25.0);
}

// Lines added to a service whose costs were never typed: "Update with SUM" offers each sum,
// so the costs need not be typed by hand.
TEST_F(ServicePageTest, UpdateWithSumFillsCostsNeverTyped)
{
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.00"));
    // Both costs are NULL, so both sums are offered. After Yes to each, the costs read "12.0|40.0"
    // and both buttons are disabled.
    const qint64 id = addService(QVariant(), QVariant());
    Builders::addPartLine(conn(), {.service = id, .vehicle = van, .total = 12});
    Builders::addLabourLine(conn(), {.service = id, .vehicle = van, .total = 40});
    openPage();
    clickRow(id);
    ASSERT_TRUE(enabled("btnCostUpdate4"));
    ASSERT_TRUE(enabled("btnCostUpdate5"));
    dialogs.expect(Kind::Question, "Cost seems to be incorrect!", Dialogs::Answer::Yes);
    click("btnCostUpdate4");
    dialogs.expect(Kind::Question, "Cost seems to be incorrect!", Dialogs::Answer::Yes);
    click("btnCostUpdate5");
    EXPECT_EQ(scalar("SELECT PARTCOST || '|' || LABORCOST FROM SERVICE WHERE ID = ?", {id}).toString(), "12.0|40.0");
    EXPECT_FALSE(enabled("btnCostUpdate4"));
    EXPECT_FALSE(enabled("btnCostUpdate5"));
}

TEST_F(ServicePageTest, UpdateWithSumIsRefusedWithoutTheSaveRightOrOnAFrozenClosedService)
{
    const qint64 open = addService(90.0);
    const qint64 closed = addService(90.0, QVariant(), true);
    for (qint64 id : {open, closed})
        Builders::addPartLine(conn(), {.service = id, .vehicle = serviceVan, .total = 100});
    // One string of every service's part cost and quoted modifier, so that neither refusal can
    // change a cost or MODIFIEDBY unnoticed.
    const QString before = scalar("SELECT group_concat(PARTCOST || '/' || quote(MODIFIEDBY)) FROM SERVICE").toString();
    openPage();
    clickRow(open);
    // Rights without S refuse the update on the open service. S is then given back, so the second
    // refusal comes from the frozen closed lock alone.
    Session::instance().setRights(QStringLiteral(",N,D,"), QString(), false);
    dialogs.expect(Kind::Warning, "You have no right to save!");
    click("btnCostUpdate4");
    Session::instance().setRights(QStringLiteral(",N,S,D,"), QString(), false);
    Session::instance().setClosedFrozen(true);
    clickRow(closed);
    dialogs.expect(Kind::Warning, "Closed records can not be modified!");
    click("btnCostUpdate4");
    EXPECT_EQ(scalar("SELECT group_concat(PARTCOST || '/' || quote(MODIFIEDBY)) FROM SERVICE").toString(), before);
}

// --- a new service from another page ------------------------------------------------------

TEST_F(ServicePageTest, ANewServiceWithValuesIsLeftForTheUserToSave)
{
    openPage();
    // newWith only fills a new record. Nothing is stored until Save, which then writes MID 37, the
    // date and the odometer for the session's vehicle.
    ASSERT_TRUE(page->newWith({{"MID", 37},
                               {"NAME", QStringLiteral("Online service")},
                               {"DATE", QDate(2024, 6, 10)},
                               {"ODOMETER", 42000.0}}));
    EXPECT_TRUE(page->newRecordInProgress());
    EXPECT_EQ(services(), 0);
    EXPECT_EQ(page->editorText("NAME"), "Online service");
    click("btnSaveService");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SERVICE WHERE MID = 37 AND VEHICLEID = 'O''Neil''s van' AND ODOMETER = 42000 "
                    "AND \"DATE\" = '2024-06-10'"),
              1);
}

} // namespace
