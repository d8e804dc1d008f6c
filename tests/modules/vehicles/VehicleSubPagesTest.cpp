// The vehicle tabs with the page vehicle's rows: each saves and deletes for the page vehicle,
// leaving an edited row asks the unsaved-data question, the buttons that write outside Save
// follow the rights, and the warranty colours read the page vehicle's own odometer.
#include "modules/vehicles/VehicleSubPageFixture.h"

#include "modules/vehicles/AccessoryPage.h"
#include "modules/vehicles/InsurancePage.h"
#include "modules/vehicles/LicencePage.h"
#include "modules/vehicles/PicturePage.h"
#include "modules/vehicles/VehiclePage.h"
#include "modules/vehicles/VehicleReminderPage.h"
#include "modules/vehicles/VehicleSubPages.h"
#include "modules/vehicles/VehicleSubPageDecls.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RowColouring.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <vector>

namespace {

using Typed = std::vector<std::pair<QString, QString>>;
using Values = std::vector<std::pair<QString, QVariant>>;

// One parameter of VehicleTabs. make builds the tab on the test's DataModule. The first typed edit
// and the first stored column must name the same field, as dbvehicleinsurancecompany and COMPANY
// do for Insurance, because the second test types into the one and reads the other back from the
// table.
struct TabCase {
    const char* name;
    std::function<std::unique_ptr<RecordPage>(DataModule&)> make;
    Typed typed;  // what the user types into a new record; the first edit is the key edit
    Values stored; // the columns of a stored row besides VEHICLEID
};

// Found by GoogleTest next to TabCase and used to print a parameter in its messages. Only the case
// name is written, so a failure names the tab rather than the std::function and vectors.
void PrintTo(const TabCase& c, std::ostream* os)
{
    *os << c.name;
}

// For a tab without its own class: a plain RecordPage built from the declaration function given as
// template argument. This gives each declaration a function of the same signature as
// TabCase::make.
template <RecordPageDecl (*Decl)()>
std::unique_ptr<RecordPage> plainTab(DataModule& dm)
{
    return std::make_unique<RecordPage>(dm, Decl());
}

// For a tab with its own class: Page is built from the DataModule alone, and the unique_ptr<Page>
// converts to unique_ptr<RecordPage>, so it fits TabCase::make.
template <class Page>
std::unique_ptr<RecordPage> ownTab(DataModule& dm)
{
    return std::make_unique<Page>(dm);
}

// The tabs' today, fixed on the clock for each test of the tabs.
QDate tabsToday()
{
    return {2024, 3, 1};
}

// ISO text of the day that many days from tabsToday. For example, -1 gives "2024-02-29" (2024 is a
// leap year) and 10 gives "2024-03-11". It reads tabsToday directly, not the clock, so it gives
// the same dates when tabCases runs at instantiation, before any fixToday.
QString daysAhead(int days)
{
    return tabsToday().addDays(days).toString(Qt::ISODate);
}

// The tabs with New and Save; the first typed edit is the tab's key edit.
std::vector<TabCase> tabCases()
{
    using namespace VehicleSubPageDecls;
    // Seven tabs. The Reminder case types a start date a day before and an end date ten days after
    // the fixed today.
    return {
        {"Insurance", ownTab<InsurancePage>,
         {{"dbvehicleinsurancecompany", "Insurer Ltd"}, {"dbvehicleinsurancereference", "P-1"}},
         {{"COMPANY", "Old Insurer"}, {"REFERENCE", "R"}}},
        {"Licence", ownTab<LicencePage>, {{"dblicensename", "Road permit"}}, {{"NAME", "Old permit"}}},
        {"Warranty", plainTab<&warranty>, {{"dbwarrantyname", "Gearbox"}}, {{"NAME", "Old warranty"}}},
        {"Specification", plainTab<&specification>,
         {{"dbvehiclespecdescription", "Seats"}, {"dbvehiclespecvalue", "5"}},
         {{"DESCRIPTION", "Doors"}, {"VALUE", "3"}}},
        {"Emission", plainTab<&emission>, {{"dbemissioncertno", "EC-1"}}, {{"CERTNO", "EC-0"}}},
        {"Reminder", ownTab<VehicleReminderPage>,
         {{"dbremindername", "Inspection"}, {"dbreminderstartdate", daysAhead(-1)}, {"dbreminderenddate", daysAhead(10)}},
         {{"NAME", "Old reminder"}}},
        {"Picture", ownTab<PicturePage>, {{"dbpicturename", "Front"}}, {{"NAME", "Old picture"}}},
    };
}

// Parameterised over tabCases; each instance builds its tab through the case's make.
class VehicleTabs : public VehicleSubPageFixture, public ::testing::WithParamInterface<TabCase> {
protected:
    void SetUp() override
    {
        VehicleSubPageFixture::SetUp();
        // After the fixture's SetUp, so the tabs run on the same day that daysAhead counted from.
        fixToday(tabsToday());
    }
};

// New is refused while the page vehicle is unsaved. A saved record goes to CAR2 only. The tab's
// rows follow the vehicle page's row, and Remove deletes after a confirmed question.
TEST_P(VehicleTabs, SaveAndDeleteBelongToThePageVehicle)
{
    const TabCase& c = GetParam();
    // While the page vehicle is not stored yet, New does nothing.
    RecordPage& tab = show(c.make(dm), QStringLiteral("NOT-SAVED"));
    // The declaration supplies the table and the button names, so one test body serves every tab.
    const RecordPageDecl& d = tab.decl();
    const QString table = d.table;
    // NOT-SAVED is not stored, so setPageVehicle appended a new unsaved row. No dialog is expected
    // here, so the refusal must be silent.
    click(d.buttons.newButton);
    EXPECT_FALSE(tab.newRecordInProgress());

    // Moves the vehicle page's row to the stored CAR2 row, which gives the tab an owner to write
    // under.
    setPageVehicle(QStringLiteral("CAR2"));
    click(d.buttons.newButton);
    ASSERT_TRUE(tab.newRecordInProgress());
    // Each edit in order, the key edit first.
    for (const auto& [edit, text] : c.typed)
        type(edit, text);
    click(d.buttons.save);
    EXPECT_FALSE(tab.newRecordInProgress());
    // Stored for the page vehicle, not for the Main page's current vehicle (CAR1).
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table + " WHERE VEHICLEID = 'CAR2'").toInt(), 1);
    // The table holds that one row only, so nothing was written under CAR1 either.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table).toInt(), 1);
    // The saved row carries the creator stamp "admin".
    EXPECT_EQ(scalar("SELECT CREATEDBY FROM " + table).toString(), "admin");
    // The tab's own dataset holds the new row without a reload.
    EXPECT_EQ(tab.dataset().rowCount(), 1);

    // Moving to CAR1, which has no rows, empties the tab. Moving back shows the one row again, so
    // the tab reloads on each row move of the vehicle page.
    setPageVehicle(QStringLiteral("CAR1"));
    EXPECT_EQ(tab.dataset().rowCount(), 0);
    setPageVehicle(QStringLiteral("CAR2"));
    ASSERT_EQ(tab.dataset().rowCount(), 1);

    tab.dataset().first();
    // Selecting the row is what enables Remove.
    tab.rowClick();
    ASSERT_TRUE(button(d.buttons.remove)->isEnabled());
    // Yes confirms. Without the expectation, the question would have no answer.
    dialogs.expect(Kind::Question, "Delete the ", Answer::Yes); // naming the record
    click(d.buttons.remove);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table).toInt(), 0);
}

// A stored row is edited. Moving within the tab warns and drops the edit. Moving the vehicle
// page's row asks, and the answer decides whether the move and the edit survive.
TEST_P(VehicleTabs, LeavingAnEditedRowAsksTheUnsavedDataQuestion)
{
    const TabCase& c = GetParam();
    std::unique_ptr<RecordPage> built = c.make(dm);
    const QString table = built->decl().table;
    // Two identical stored rows for CAR2. The IDs first and second let the test move between them.
    Values values = c.stored;
    values.emplace_back("VEHICLEID", "CAR2");
    const qint64 first = Builders::insertRow(conn(), table, values);
    const qint64 second = Builders::insertRow(conn(), table, values);
    RecordPage& tab = show(std::move(built));
    Session::instance().setStartupDone(true);
    // The column the key edit writes. Its stored value, read at 189, shows at the end that no edit
    // ever reached the table.
    const QString keyColumn = c.stored.front().first;
    const QString before = scalar("SELECT " + keyColumn + " FROM " + table + " WHERE ID = ?", {first}).toString();

    ASSERT_TRUE(tab.dataset().locateId(first));
    tab.rowClick();
    type(c.typed.front().first, "Changed");
    // Save enabled is the sign that the dataset now holds an unsaved change.
    ASSERT_TRUE(button(tab.decl().buttons.save)->isEnabled());

    // A warning without an answer. Moving to the second row goes ahead and drops the edit, so
    // there are no changes, Save is off, New is on and the table is unchanged.
    dialogs.expect(Kind::Warning, "You are about to leave a record WITHOUT SAVING!");
    ASSERT_TRUE(tab.dataset().locateId(second));
    EXPECT_FALSE(tab.dataset().hasChanges());
    EXPECT_FALSE(button(tab.decl().buttons.save)->isEnabled());
    EXPECT_TRUE(button(tab.decl().buttons.newButton)->isEnabled());
    EXPECT_EQ(scalar("SELECT " + keyColumn + " FROM " + table + " WHERE ID = ?", {first}).toString(), before);

    // Choosing another vehicle on the vehicle page asks first: No keeps the vehicle and the
    // edit, Yes drops the edit.
    ASSERT_TRUE(tab.dataset().locateId(first));
    tab.rowClick();
    type(c.typed.front().first, "Changed again");
    // setPageVehicle cancels the vehicle dataset's own updates and moves its row, and the tab asks
    // on that move. No refuses it, so the owner stays CAR2 and the edited text stays in the
    // editor.
    dialogs.expect(Kind::Question, "You are about to leave a record WITHOUT SAVING!", Answer::No);
    setPageVehicle(QStringLiteral("CAR1"));
    EXPECT_EQ(tab.ownerKey(), "CAR2");
    EXPECT_TRUE(tab.dataset().hasChanges());
    EXPECT_EQ(tab.editorText(keyColumn), "Changed again");
    // Yes lets the move through. The tab takes CAR1 as owner, the edit is dropped and the stored
    // value never changed.
    dialogs.expect(Kind::Question, "You are about to leave a record WITHOUT SAVING!", Answer::Yes);
    setPageVehicle(QStringLiteral("CAR1"));
    EXPECT_EQ(tab.ownerKey(), "CAR1");
    EXPECT_FALSE(tab.dataset().hasChanges());
    EXPECT_EQ(scalar("SELECT " + keyColumn + " FROM " + table + " WHERE ID = ?", {first}).toString(), before);
}

// Each case becomes Tabs/VehicleTabs.<test>/<name>. The names are plain letters, as GoogleTest
// needs for parameter names.
INSTANTIATE_TEST_SUITE_P(Tabs, VehicleTabs, ::testing::ValuesIn(tabCases()),
                         [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

// --- writes outside Save ----------------------------------------------------------------

class VehicleTabButtons : public VehicleSubPageFixture {};

// Add writes straight to ACCESSORY without Save. It does nothing without a chosen accessory, and
// it needs both rights checked in the loop.
TEST_F(VehicleTabButtons, AddAccessoryNeedsTheCreateAndSaveRightsAndAChoice)
{
    // One active LIST row. The accessory list later offers it as "Roof box".
    Builders::insertRow(conn(), "LIST", {{"TYPE", "25"}, {"VALUE", "Roof box"}, {"ACTIVE", 1}});
    auto& tab = show(std::make_unique<AccessoryPage>(dm));
    tab.accessoryNote()->setText("black");

    // No current entry in the list and no dialog expected: the click is silently ignored.
    click("btnAddAccessory"); // nothing chosen: nothing happens
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ACCESSORY").toInt(), 0);

    tab.accessoryList()->setCurrentIndex(tab.accessoryList()->findText("Roof box"));
    // With either right level alone, the click brings that level's refusal and writes no row.
    for (const auto& [level, refusal] : {std::pair{",S,", "You have no right to create!"},
                                         std::pair{",N,", "You have no right to save!"}}) {
        Session::instance().setRights(QString::fromLatin1(level), QString(), false);
        dialogs.expect(Kind::Warning, refusal);
        click("btnAddAccessory");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ACCESSORY").toInt(), 0) << level;
    }

    // With both levels together, the row is written under the page vehicle CAR2, not CAR1, with
    // the typed note and ACTIVE 1.
    Session::instance().setRights(QStringLiteral(",N,S,"), QString(), false);
    click("btnAddAccessory");
    EXPECT_EQ(scalar("SELECT VEHICLEID || '/' || ACCESSORY || '/' || NOTE || '/' || ACTIVE FROM ACCESSORY").toString(),
              "CAR2/Roof box/black/1");
    EXPECT_EQ(tab.dataset().rowCount(), 1);
    EXPECT_EQ(tab.accessoryList()->value(), "Roof box"); // the inputs keep their texts
}

// The company-insurance button copies the company settings into a new insurance row. It needs the
// settings and passes the create check only with suitable rights.
TEST_F(VehicleTabButtons, CompanyInsuranceNeedsTheCompanySettingsAndTheCreateRight)
{
    auto& tab = show(std::make_unique<InsurancePage>(dm));
    click("btnNewInsurance1"); // no company settings: nothing, not even a question
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM INSURANCE").toInt(), 0);

    setConfig(ConfigKeys::CompanyInsuranceCompany, QStringLiteral("Fleet Cover"));
    setConfig(ConfigKeys::CompanyInsurancePolicy, QStringLiteral("FC-77"));
    setConfig(ConfigKeys::CompanyInsuranceAddress, QStringLiteral("1 Main St"));
    setConfig(ConfigKeys::CompanyInsuranceCity, QStringLiteral("Leeds"));
    // With the settings in place, this level is refused with the create message.
    Session::instance().setRights(QStringLiteral(",S,D,"), QString(), false);
    dialogs.expect(Kind::Warning, "You have no right to create!");
    click("btnNewInsurance1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM INSURANCE").toInt(), 0);

    // An empty rights string lets the button through.
    Session::instance().setRights(QString(), QString(), false);
    click("btnNewInsurance1");
    // The expected text shows how the row is made. The policy is stored as REFERENCE wrapped in
    // asterisks ("*FC-77*"), and the address and city are joined by " - " ("1 Main St - Leeds").
    EXPECT_EQ(scalar("SELECT VEHICLEID || '/' || COMPANY || '/' || REFERENCE || '/' || ADDRESS || '/' || ACTIVE "
                     "FROM INSURANCE")
                  .toString(),
              "CAR2/Fleet Cover/*FC-77*/1 Main St - Leeds/1");
    EXPECT_EQ(tab.dataset().rowCount(), 1);
}

// The only-active filter is on when the active box of a shown licence is cleared and saved. The
// page turns the filter off with a message, so the saved row stays visible and current.
TEST_F(VehicleTabButtons, ALicenceSavedInactiveUnderOnlyActiveLicensesShowsWithTheFilterOff)
{
    const qint64 id = Builders::insertRow(conn(), "LICENCE", {{"VEHICLEID", "CAR2"}, {"NAME", "Permit"}, {"ACTIVE", 1}});
    auto& tab = show(std::make_unique<LicencePage>(dm));
    auto* onlyActive = tab.findChild<QCheckBox*>("onlyactivelicense");
    // With the filter on, the tab shows active licences only, so the inactive row would drop out
    // of view.
    onlyActive->setChecked(true);
    ASSERT_TRUE(tab.dataset().locateId(id));
    tab.rowClick();
    // A click on the checkbox widget, so the change goes through the editor as a user's would.
    tab.findChild<QCheckBox*>("dblicenseactive")->click();
    dialogs.expect(Kind::Information, "Record visibility changed, so filtering has been disabled!");
    click("btnSaveLicense");
    EXPECT_EQ(scalar("SELECT ACTIVE FROM LICENCE WHERE ID = ?", {id}).toInt(), 0);
    EXPECT_FALSE(onlyActive->isChecked());
    // The current row is still the licence just saved.
    EXPECT_EQ(tab.dataset().id(tab.dataset().currentRow()), id);
}

// --- colours ----------------------------------------------------------------------------

class ColouredWarranties : public RecordPage {
public:
    // A warranty tab whose using-declaration makes the protected rowColour callable from the test.
    explicit ColouredWarranties(DataModule& dm) : RecordPage(dm, VehicleSubPageDecls::warranty()) {}
    using RecordPage::rowColour;
};

// The warranty colours compare each row's EXPODO with CAR2's reading of 10000, not CAR1's of
// 50000. Against 50000, every open row's EXPODO would already be passed.
TEST_F(VehicleTabButtons, WarrantyColoursUseThePageVehiclesOwnOdometer)
{
    // The coloured grid is on, so rowColour has colours to give.
    setConfig(ConfigKeys::ColouredGrid, true);
    Builders::addReading(conn(), {.vehicle = "CAR2", .odometer = 10000});
    Builders::addReading(conn(), {.vehicle = "CAR1", .odometer = 50000}); // the Main page's vehicle
    // Per row: the warranty's odometer limit, its closed flag and the colour expected. 20000 is
    // far ahead of 10000, 10300 is 300 ahead, 9900 is passed, and a closed 9900 row is grey.
    const struct {
        double expOdo;
        int closed;
        quint32 colour;
    } rows[] = {
        {20000, 0, RowColouring::ReminderGreen},
        {10300, 0, RowColouring::ReminderYellow},
        {9900, 0, RowColouring::ReminderRed},
        {9900, 1, RowColouring::ReminderGrey},
    };
    // The IDs are kept in the order of rows, so rows[i] is matched by ID and not by dataset
    // position.
    std::vector<qint64> ids;
    for (const auto& r : rows)
        ids.push_back(Builders::insertRow(
            conn(), "WARRANTY", {{"VEHICLEID", "CAR2"}, {"NAME", "W"}, {"EXPODO", r.expOdo}, {"CLOSED", r.closed}}));
    // show moves the vehicle page to CAR2, the tab's default page vehicle.
    auto& tab = show(std::make_unique<ColouredWarranties>(dm));
    ASSERT_EQ(tab.dataset().rowCount(), 4);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(tab.rowColour(tab.dataset().findId(ids[i])), rows[i].colour) << i;
}

} // namespace

namespace {

// After the sub-pages are added, locating CAR2 on the vehicle page sets every tab's owner to CAR2,
// while the session's current vehicle stays CAR1 from the fixture.
TEST_F(VehicleTabButtons, TheTabsFollowTheVehiclePagesRowNotTheCurrentVehicle)
{
    VehiclePage vehicles(dm);
    const int before = vehicles.detailPages()->count();
    addVehicleSubPages(vehicles, dm);
    // Nine tabs are added to the detail tab widget, and exactly nine RecordPage children exist
    // under the vehicle page.
    ASSERT_EQ(vehicles.detailPages()->count(), before + 9);
    const QList<RecordPage*> tabs = vehicles.findChildren<RecordPage*>();
    ASSERT_EQ(tabs.size(), 9);

    Dataset& rows = vehicles.dataset();
    const qint64 car2 = scalar("SELECT ID FROM VEHICLE WHERE IDNAME = 'CAR2'").toLongLong();
    // Moving the vehicle page's own dataset is what the tabs follow; setPageVehicle is not used
    // here.
    ASSERT_TRUE(rows.locateId(car2));
    // The tabs hold the vehicle's name; the payments (expenses) its ID.
    for (RecordPage* tab : tabs)
        EXPECT_EQ(tab->ownerKey(), tab->decl().owner.keyColumn == QLatin1String("ID") ? QString::number(car2)
                                                                                        : QStringLiteral("CAR2"))
            << tab->decl().dataset.toStdString();
}

// With an edited licence tab, Home on the vehicle page asks about unsaved data. No stops Home and
// keeps the edit; Yes lets it go and leaves the table unchanged.
TEST_F(VehicleTabButtons, TheVehiclePagesMainAsksAboutAnEditedTabAndNoKeepsTheEdit)
{
    VehiclePage vehicles(dm);
    addVehicleSubPages(vehicles, dm);
    // Inserted before the vehicle page moves to CAR2, so the licence tab's load on that move
    // includes this row.
    const qint64 id = Builders::insertRow(conn(), "LICENCE", {{"NAME", "Old permit"}, {"VEHICLEID", "CAR2"}});
    const qint64 car2 = scalar("SELECT ID FROM VEHICLE WHERE IDNAME = 'CAR2'").toLongLong();
    ASSERT_TRUE(vehicles.dataset().locateId(car2)); // the tabs read the page vehicle's rows
    RecordPage* licence = nullptr;
    // The licence tab is picked by its table among the nine tabs.
    for (RecordPage* tab : vehicles.findChildren<RecordPage*>())
        if (tab->decl().table == QLatin1String("LICENCE"))
            licence = tab;
    ASSERT_NE(licence, nullptr);
    ASSERT_TRUE(licence->dataset().locateId(id));
    licence->rowClick();
    // Typed within the licence tab's own widgets, since no page of the fixture is shown in this
    // test.
    UserInput::type(licence, QStringLiteral("dblicensename"), QStringLiteral("Changed"));

    dialogs.expect(Kind::Question, "Unsaved data!", Dialogs::Answer::No);
    // homeClick answers false when No keeps the page.
    EXPECT_FALSE(vehicles.homeClick());
    EXPECT_EQ(licence->editorText(QStringLiteral("NAME")), QStringLiteral("Changed"));

    dialogs.expect(Kind::Question, "Unsaved data!", Dialogs::Answer::Yes);
    // With Yes, homeClick returns true. The edit was never saved, so the stored name is still "Old
    // permit".
    EXPECT_TRUE(vehicles.homeClick());
    EXPECT_EQ(scalar("SELECT NAME FROM LICENCE WHERE ID = ?", {id}).toString(), QStringLiteral("Old permit"));
}

} // namespace

namespace {

// Add's click plus a double click makes two presses in quick succession, yet only one row is
// written. A later single click still writes, so the guard does not leave the button off.
TEST_F(VehicleTabButtons, ADoubleClickOnAddStoresOneAccessory)
{
    Builders::insertRow(conn(), "LIST", {{"TYPE", "25"}, {"VALUE", "Roof box"}, {"ACTIVE", 1}});
    auto& tab = show(std::make_unique<AccessoryPage>(dm));
    tab.accessoryList()->setCurrentIndex(tab.accessoryList()->findText("Roof box"));
    QPushButton* add = button("btnAddAccessory");
    // Press and release, then the second press of the double click and its release.
    QTest::mouseClick(add, Qt::LeftButton);
    // The double-click event arrives for the second press of the same request.
    QTest::mouseDClick(add, Qt::LeftButton);
    QTest::mouseRelease(add, Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ACCESSORY").toInt(), 1);
    // A click of its own afterwards is a new request.
    EXPECT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ACCESSORY").toInt(), 2);
}

// The accessory list is filled when the tab itself is shown, unlike show(), which calls LoadLists
// explicitly.
TEST_F(VehicleTabButtons, TheAccessoryListIsFilledWhenTheTabOpens)
{
    Builders::insertRow(conn(), "LIST", {{"TYPE", "25"}, {"VALUE", "Roof box"}, {"ACTIVE", 1}});
    auto built = std::make_unique<AccessoryPage>(dm);
    AccessoryPage& tab = *built;
    setPageVehicle(QStringLiteral("CAR2"));
    // Built but not shown: the list is still empty even though the page vehicle is set.
    EXPECT_EQ(tab.accessoryList()->findText("Roof box"), -1);
    showPage(std::move(built)); // the tab comes on screen; nobody asks for its lists
    EXPECT_GE(tab.accessoryList()->findText("Roof box"), 0);
}

// New fills the editors with the table's defaults, and a save without touching ACTIVE stores that
// default.
TEST_F(VehicleTabButtons, ANewRowStartsWithTheSchemasDefaults)
{
    auto& tab = show(std::make_unique<InsurancePage>(dm));
    click("btnNewInsurance");
    ASSERT_TRUE(tab.newRecordInProgress());
    EXPECT_TRUE(tab.editor<QCheckBox>(QStringLiteral("ACTIVE"))->isChecked()); // ACTIVE DEFAULT (1)
    type("dbvehicleinsurancecompany", "Insurer Ltd");
    type("dbvehicleinsurancereference", "P-1");
    click("btnSaveInsurance");
    EXPECT_EQ(scalar("SELECT ACTIVE FROM INSURANCE").toInt(), 1);
}

} // namespace
