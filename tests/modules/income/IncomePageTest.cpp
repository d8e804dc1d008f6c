// The Income page offscreen: its required fields, the closed-record lock, the two odometer
// hand-offs of a save, the calculator with a customer's surcharges, the customer picker of
// partners with the customer role, rows written by other pages, and the Main page's income.
#include "modules/income/IncomePage.h"

#include "modules/dashboard/MainSummaryPanel.h"
#include "pages/record/ListLoader.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RowColouring.h"
#include "shell/ErrorLog.h"
#include "support/CommitNotices.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// The vehicle name holds a single quote and is passed as VEHICLEID in every helper row and query.
const QString van = QStringLiteral("O'Neil's van");
const QString customer = QStringLiteral("O'Neil");

// The current vehicle is the van. A second vehicle lets tests check that readings and incomes of
// another car stay apart.
class IncomePageTest : public PageTest<IncomePage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(van);
        Builders::addVehicle(conn(), {.idName = van});
        Builders::addVehicle(conn(), {.idName = QStringLiteral("Other car")});
    }

    int incomes() { return count(QStringLiteral("SELECT COUNT(*) FROM INCOME")); }
    // The defaults come first and the caller's values are appended after them.
    qint64 addIncome(const std::vector<std::pair<QString, QVariant>>& values)
    {
        std::vector<std::pair<QString, QVariant>> row{{"VEHICLEID", van}, {"TYPE", "Rental income"}, {"COST", 100}};
        row.insert(row.end(), values.begin(), values.end());
        return Builders::insertRow(conn(), "INCOME", row);
    }
    // New with a type and a total, as a user fills them.
    void newIncome(const QString& total = QStringLiteral("100"))
    {
        click("btnNewIncome");
        pick("dbincometype", "Rental income");
        type("dbincomecost", total);
    }
    QStringList listed(const char* combo) { return widget<PickCombo>(QLatin1String(combo))->items(); }
};

// --- New ---------------------------------------------------------------------------------------

TEST_F(IncomePageTest, NewShowsAZeroTotalAsACost)
{
    // Even an empty total is shown with two decimals.
    openPage();
    click("btnNewIncome");
    EXPECT_EQ(page->editorText("COST"), "0.00");
}

// --- odometer hand-offs -------------------------------------------------------------------------

struct HandOffCase {
    const char* name;
    const char* from;
    const char* to;
    bool readAll;
    std::vector<double> readings; // the vehicle's Income readings afterwards, ascending
};
// gtest prints a case by this name in failure messages instead of dumping the struct's bytes.
void PrintTo(const HandOffCase& c, std::ostream* out)
{
    *out << c.name;
}

class IncomeHandOff : public IncomePageTest, public ::testing::WithParamInterface<HandOffCase> {};

// The van's last reading before the save is 11900. StartBelow drops 11000 but keeps 12300. ReadAll
// keeps both. EndBelowTheStart keeps 11950 because it is compared with 11900, not with the 12000
// typed beside it. EndBelowTheLast drops 11800 because 11800 < 11900.
TEST_P(IncomeHandOff, BothOdometersAreComparedWithTheLastOdometerBeforeTheSave)
{
    const HandOffCase& c = GetParam();
    Builders::addReading(conn(), {.vehicle = van, .odometer = 11900});
    // Other car's much higher 90000 must not be the reading that either odometer is compared with.
    Builders::addReading(conn(), {.vehicle = QStringLiteral("Other car"), .odometer = 90000});
    setConfig(ConfigKeys::OdometerReadAll, c.readAll);
    openPage();
    newIncome();
    type("dbincomeodometerfrom", QString::fromLatin1(c.from));
    type("dbincomeodometerto", QString::fromLatin1(c.to));
    click("btnSaveIncome");
    ASSERT_EQ(incomes(), 1);
    // The expectations hold only readings this save wrote, so the seeded 11900 is not among the
    // rows this query returns.
    QSqlQuery q = conn().exec(QStringLiteral("SELECT ODOMETER FROM ODOREADING WHERE VEHICLEID = ? AND SOURCE = 'Income' "
                                             "ORDER BY ODOMETER"),
                              {van});
    std::vector<double> readings;
    while (q.next())
        readings.push_back(q.value(0).toDouble());
    EXPECT_EQ(readings, c.readings);
    // Other car still has only its seeded reading.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = 'Other car'"), 1);
}

// The last argument names each instance after its case, so a failing case shows up by name.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncomeHandOff,
    ::testing::Values(HandOffCase{"BothAbove", "12000", "12300", false, {12000, 12300}},
                      HandOffCase{"StartBelow", "11000", "12300", false, {12300}},
                      HandOffCase{"StartBelowReadAll", "11000", "12300", true, {11000, 12300}},
                      // The end is compared with the last odometer before the save, not with the
                      // start that this save hands off first.
                      HandOffCase{"EndBelowTheStart", "12000", "11950", false, {11950, 12000}},
                      HandOffCase{"EndBelowTheLast", "12000", "11800", false, {12000}},
                      HandOffCase{"NoneTyped", "", "", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A negative end odometer brings a warning and the income is not saved.
TEST_F(IncomePageTest, ANegativeOdometerIsRefused)
{
    openPage();
    newIncome();
    type("dbincomeodometerto", "-5");
    dialogs.expect(Kind::Warning, "cannot be negative");
    click("btnSaveIncome");
    EXPECT_EQ(incomes(), 0);
}

// --- the calculator -------------------------------------------------------------------------------

class IncomeCalculator : public IncomePageTest {
protected:
    // All three company taxes are 27 %. The customer has a labor surcharge of 10 and PERCENT3 set.
    // The parts tab gets parts 100, labor 50 and discount 20, and taxable boxes 1, 3 and 5 are
    // ticked.
    void SetUp() override
    {
        IncomePageTest::SetUp();
        for (auto key : {ConfigKeys::CompanyPartTax, ConfigKeys::CompanyLaborTax, ConfigKeys::CompanyDiscountTax})
            setConfig(key, 27.0);
        Builders::insertRow(conn(), "PARTNER",
                            {{"NAME", customer}, {"CUSTOMER", 1}, {"ACTIVE", 1}, {"LABORCOST", 10}, {"PERCENT3", 1}});
        openPage();
        newIncome();
        page->showTab(1);
        type("dbincomepartcost", "100");
        type("dbincomelaborcost", "50");
        type("dbincomediscount", "20");
        for (const char* taxable : {"dbincometaxable1", "dbincometaxable3", "dbincometaxable5"})
            widget<QCheckBox>(QLatin1String(taxable))->click();
    }
    QString shown(const char* column) { return page->editorText(QLatin1String(column)); }
};

// Without a customer, tax = 27 % of 100 + 27 % of 50 − 27 % of 20 = 27 + 13.5 − 5.4 = 35.1, and
// cost = 100 + 50 − 20 + 35.1 = 165.1. With the customer, labor carries extra = 10 % of 50 = 5
// instead of its tax. Tax becomes 27 − 5.4 = 21.6, and cost becomes 130 + 21.6 + 5 = 156.6.
TEST_F(IncomeCalculator, TaxExtraAndTotalFromThePartsAndTheCustomer)
{
    click("btncalcincomecost");
    EXPECT_EQ(shown("TAX"), "35.1");
    EXPECT_EQ(shown("EXTRACOST"), "0");
    EXPECT_EQ(shown("COST"), "165.1");

    // The customer's labor surcharge of 10 % replaces the labor's tax; read by its bound name.
    pick("dbincomecustomer", customer);
    click("btncalcincomecost");
    EXPECT_EQ(shown("TAX"), "21.6");
    EXPECT_EQ(shown("EXTRACOST"), "5");
    EXPECT_EQ(shown("COST"), "156.6");

    click("btnSaveIncome");
    QSqlQuery q = conn().exec(QStringLiteral("SELECT TAX, EXTRACOST, COST, typeof(COST), CUSTOMER FROM INCOME"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 21.6);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 5);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 156.6);
    // SQLite's typeof shows that the total is stored as a number, not as text.
    EXPECT_EQ(q.value(3).toString(), "real");
    EXPECT_EQ(q.value(4).toString(), customer);
}

// With the separator set to comma, "5O" ends in the letter O. The warning names the field and
// quotes the text. TAX keeps the typed 7, EXTRACOST stays empty and COST stays 100. The log file
// keeps its size, so the refusal is not written to the error log.
TEST_F(IncomeCalculator, APartThatIsNoNumberChangesNothingAndSaysSo)
{
    setDecimalSeparator(QLatin1Char(','));
    type("dbincomelaborcost", "5O");
    type("dbincometax", "7");
    const qint64 logBefore = QFileInfo(ErrorLog::fileName()).size();
    dialogs.expect(Kind::Warning, "\"Labor cost\" is not a number: \"5O\" cannot be taken");
    click("btncalcincomecost");
    EXPECT_EQ(shown("TAX"), "7");
    EXPECT_EQ(shown("EXTRACOST"), "");
    EXPECT_EQ(shown("COST"), "100");
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logBefore);

    // With the configured separator the parts are read: 100 + 5,5 - 20, taxes 27 + 1,485 - 5,4.
    type("dbincomelaborcost", "5,5");
    // Parts 100 + 5,5 − 20 = 85,5 plus tax 23,085 gives a cost of 108,585, shown with the
    // configured comma.
    click("btncalcincomecost");
    EXPECT_EQ(shown("TAX"), "23,085");
    EXPECT_EQ(shown("COST"), "108,585");
}

// --- pickers, rows of other pages, the Main page ---------------------------------------------

TEST_F(IncomePageTest, TheCustomerPickerListsActivePartnersWithTheCustomerRole)
{
    // Harbour has only the trip role and Gone Ltd is inactive, so only O'Neil qualifies as a
    // customer.
    Builders::insertRow(conn(), "PARTNER", {{"NAME", customer}, {"CUSTOMER", 1}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), "PARTNER", {{"NAME", "Harbour"}, {"TRIP", 1}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), "PARTNER", {{"NAME", "Gone Ltd"}, {"CUSTOMER", 1}, {"ACTIVE", 0}});
    openPage();
    click("btnNewIncome");
    EXPECT_EQ(listed("dbincomecustomer"), QStringList({customer}));
    // A trip location picker lists the other one only.
    EXPECT_EQ(ListLoader(conn()).roleValues(RoleSource::partners({"TRIP"})), QStringList({"Harbour"}));
}

// The plus button beside the customer field prompts for a name. It stores a partner with the
// customer role who is active and not a trip location, and the picker lists that partner at once.
TEST_F(IncomePageTest, PlusBesideTheCustomerAddsAnActiveCustomer)
{
    openPage();
    click("btnNewIncome");
    dialogs.expectInput("Please give a new value!", customer);
    dialogs.expect(Kind::Information, "New entry has been successfully added!");
    click("btnadd70");
    // IFNULL lets an unset TRIP pass as 0.
    EXPECT_EQ(scalar("SELECT CUSTOMER || '/' || ACTIVE || '/' || IFNULL(TRIP, 0) FROM PARTNER WHERE NAME = ?", {customer})
                  .toString(),
              "1/1/0");
    EXPECT_EQ(listed("dbincomecustomer"), QStringList({customer}));
}

// first has no CLOSED value. Locating it makes it the current row, so open and closed are painted
// as non-current rows with their own colours.
TEST_F(IncomePageTest, OpenIncomesAndClosedOnesHaveTheirColours)
{
    setConfig(ConfigKeys::ColouredGrid, true);
    const qint64 first = addIncome({});
    const qint64 open = addIncome({{"CLOSED", 0}});
    const qint64 closed = addIncome({{"CLOSED", 1}});
    openPage();
    ASSERT_TRUE(page->dataset().locateId(first));
    const auto colour = [&](qint64 id) {
        return page->grid()->model()->index(page->dataset().findId(id), 0).data(Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(open), RowColouring::toColor(RowColouring::Base));
    EXPECT_EQ(colour(closed), RowColouring::toColor(RowColouring::InactiveOrClosed));
}

// Once the notices are delivered, the list reads the new row of this vehicle; Other car's income
// stays out, so the count is 2.
TEST_F(IncomePageTest, IncomesWrittenByOtherPagesShowOnceCommitted)
{
    addIncome({{"DESCRIPTION", "First"}});
    openPage();
    EXPECT_EQ(page->rowCount(), 1);
    // Another page (a trip's income transfer) writes an income of this vehicle and one of another.
    addIncome({{"DESCRIPTION", "From a trip"}});
    Builders::insertRow(conn(), "INCOME", {{"VEHICLEID", "Other car"}, {"COST", 5}});
    CommitNotices::deliver();
    EXPECT_EQ(page->rowCount(), 2);

    // An edit under way keeps its rows until it is saved or cancelled.
    clickRow(scalar("SELECT MIN(ID) FROM INCOME").toLongLong());
    type("dbincomedescription", "Edited");
    addIncome({{"DESCRIPTION", "Later"}});
    CommitNotices::deliver();
    EXPECT_EQ(page->editorText("DESCRIPTION"), "Edited");
    click("btnSaveIncome");
    EXPECT_EQ(page->rowCount(), 3);
}

// Field e2 of the Main panel shows the van's income total: 100.00 at first, then 100 + 250 =
// 350.00 after the save and the commit notice.
TEST_F(IncomePageTest, TheMainPageIncomeFollowsASave)
{
    addIncome({{"COST", 100}});
    MainSummaryPanel mainPanel(dm);
    mainPanel.vehicleChosen(van);
    openPage();
    EXPECT_EQ(mainPanel.field(QStringLiteral("e2"))->text(), "100.00");
    newIncome(QStringLiteral("250"));
    click("btnSaveIncome");
    CommitNotices::deliver();
    EXPECT_EQ(mainPanel.field(QStringLiteral("e2"))->text(), "350.00");
}

} // namespace
