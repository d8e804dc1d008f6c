// The vehicle page offscreen: its two required fields, empty pickers stored as NULL, a delete
// the database refuses, the Main page's current vehicle following renames and removals, the
// purchase odometer handed over against the saved vehicle's own history, the row colours and
// the picture's Clear.
#include "data/CommitWatch.h"
#include "modules/dashboard/store/MainReminderList.h"
#include "modules/vehicles/FleetPage.h"
#include "modules/vehicles/VehiclePage.h"
#include "modules/vehicles/VehiclePagesFixture.h"
#include "modules/vehicles/VehicleRowColour.h"

#include "shell/Clock.h"
#include "shell/CurrentVehicleFollow.h"
#include "shell/ErrorLog.h"
#include "pages/record/RowColouring.h"
#include "support/CommitNotices.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>

namespace {

// Each test builds its own vehicles. A CurrentVehicleFollow on the data module lets the current
// vehicle be checked after saves and deletes.
class VehiclePageTest : public VehiclePagesFixture<VehiclePage> {
protected:
    void SetUp() override
    {
        VehiclePagesFixture::SetUp();
        follow = std::make_unique<CurrentVehicleFollow>(dm); // as the Main page keeps it
    }
    void TearDown() override
    {
        // The follower is released before the base TearDown, the reverse of the order in SetUp.
        follow.reset();
        VehiclePagesFixture::TearDown();
    }
    std::unique_ptr<CurrentVehicleFollow> follow;
    qint64 vehicleId(const char* idName)
    {
        return scalar("SELECT ID FROM VEHICLE WHERE IDNAME = ?", {QString::fromLatin1(idName)}).toLongLong();
    }
    // Counts every stored vehicle, active or not.
    int vehicles() { return count("SELECT COUNT(*) FROM VEHICLE"); }
};

// --- required fields, empty pickers ---------------------------------------------------------

struct RequiredCase {
    const char* name;
    const char* idName;
    const char* fuelType; // "" leaves the picker empty
    // The warning text expected when Save is refused.
    const char* message;
    int tab; // the tab shown after the refusal
};
void PrintTo(const RequiredCase& c, std::ostream* out)
{
    *out << c.name;
}

class VehicleRequired : public VehiclePageTest, public ::testing::WithParamInterface<RequiredCase> {};

TEST_P(VehicleRequired, RefusesWithItsMessageAndWritesNothing)
{
    const RequiredCase c = GetParam();
    openPage();
    click("btnNewVehicle");
    type("dbvehiclename", QString::fromLatin1(c.idName));
    // An empty string skips the pick, leaving fuel type 1 unset.
    if (*c.fuelType)
        pick("dbvehiclefueltype1", QString::fromLatin1(c.fuelType));
    dialogs.expect(Kind::Warning, QString::fromLatin1(c.message));
    click("btnSaveVehicle");
    // The refused new vehicle is not written. The page shows the tab of the missing value (4 for
    // the fuel type), and Save stays enabled.
    EXPECT_EQ(vehicles(), 0);
    EXPECT_EQ(widget<QTabWidget>("vehiclepage")->currentIndex(), c.tab);
    EXPECT_TRUE(enabled("btnSaveVehicle")); // the new vehicle waits for the missing value
}

INSTANTIATE_TEST_SUITE_P(Cases, VehicleRequired,
                         ::testing::Values(RequiredCase{"MissingFuelType", "V1", "",
                                                        "Fuel type is missing for this vehicle!", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehiclePageTest, EmptyPickersAreStoredAsNull)
{
    const qint64 stored = Builders::addVehicle(conn(), {.idName = "CAR1"});
    // Two pickers are filled directly in the table, so clearing one can be told apart from keeping
    // the other.
    conn().exec("UPDATE VEHICLE SET LOCATION = 'Main garage', TYPE = 'Car' WHERE ID = ?", {stored});
    openPage();

    clickRow(stored);
    // Clearing the location picker stores NULL, while TYPE keeps Car.
    clearPick("dbvehiclelocation");
    click("btnSaveVehicle");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VEHICLE WHERE ID = ? AND LOCATION IS NULL AND TYPE = 'Car'", {stored}), 1);

    // A new vehicle with only a name and fuel type 1: every picker left untouched is expected as
    // NULL.
    click("btnNewVehicle");
    type("dbvehiclename", "V2");
    pick("dbvehiclefueltype1", "Petrol");
    click("btnSaveVehicle");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VEHICLE WHERE IDNAME = 'V2' AND FUELTYPE1 = 'Petrol' AND TYPE IS NULL "
                    "AND CATEGORY IS NULL AND STATUS IS NULL AND LOCATION IS NULL AND \"GROUP\" IS NULL "
                    "AND FUELTYPE2 IS NULL AND QUANTITYUNIT1 IS NULL AND QUANTITYUNIT2 IS NULL "
                    "AND DISTANCEUNIT IS NULL AND MEASURE1 IS NULL AND MEASURE2 IS NULL AND DRIVER IS NULL "
                    "AND SITE IS NULL AND ACCOUNT IS NULL"),
              1);
}

TEST_F(VehiclePageTest, NewVehicleTakesTheSiteOfTheMainPage)
{
    // An active site row named North, the value the Main page's site source below returns.
    Builders::insertRow(conn(), "SITE", {{"NAME", "North"}, {"ACTIVE", 1}});
    openPage();
    // The page asks this function for the Main page's site; the vehicle saved next is expected
    // with SITE North.
    page->setSiteFilterSource([] { return QStringLiteral("North"); });
    click("btnNewVehicle");
    type("dbvehiclename", "V1");
    pick("dbvehiclefueltype1", "Diesel");
    click("btnSaveVehicle");
    EXPECT_EQ(scalar("SELECT SITE FROM VEHICLE WHERE IDNAME = 'V1'").toString(), "North");
}

TEST_F(VehiclePageTest, ConsumptionMethodRadiosEditTheRow)
{
    const qint64 stored = Builders::addVehicle(conn(), {.idName = "CAR1", .consumption = 2});
    openPage();
    clickRow(stored);
    // The radio matching the stored method 2 is checked when the row is shown.
    EXPECT_TRUE(widget<QRadioButton>("dbvehicleconsumption2")->isChecked());
    // Clicking another radio edits the row and enables Save, and the save stores 4.
    widget<QRadioButton>("dbvehicleconsumption4")->click();
    EXPECT_TRUE(enabled("btnSaveVehicle"));
    click("btnSaveVehicle");
    EXPECT_EQ(scalar("SELECT CONSUMPTION FROM VEHICLE WHERE ID = ?", {stored}).toInt(), 4);
}

// --- delete refused, current vehicle following ------------------------------------------------

TEST_F(VehiclePageTest, DeletingAVehicleInUseIsRefusedWithWhatUsesIt)
{
    const qint64 stored = Builders::addVehicle(conn(), {.idName = "CAR1"});
    // A fill-up still names CAR1, so the database refuses the delete.
    Builders::addFill(conn(), {.vehicle = "CAR1", .odometer = 1000});
    Session::instance().setCurrentVehicle("CAR1");
    openPage();
    clickRow(stored);
    // The confirmation is answered Yes; the warning naming the fill-ups follows.
    dialogs.expect(Kind::Question, "Delete the vehicle \"CAR1\"?", Answer::Yes);
    dialogs.expect(Kind::Warning, "still used by fill-ups");
    click("btnDeleteVehicle");
    EXPECT_EQ(vehicles(), 1);
    // After the refusal the same row is still selected, the list still holds it, and no pending
    // change is left.
    EXPECT_EQ(page->dataset().id(page->dataset().currentRow()), stored);
    EXPECT_EQ(page->dataset().rowCount(), 1);
    EXPECT_FALSE(page->dataset().hasChanges());
    // The current vehicle keeps its name.
    EXPECT_EQ(Session::instance().currentVehicle(), "CAR1");
}

enum class Action { RenameCurrent, RenameOther, DeactivateCurrent, DeleteCurrent };

// One follow case: the action taken on the page, whether CAR2 is active, and the expected current
// vehicle and page vehicle afterwards.
struct FollowCase {
    const char* name;
    Action action;
    bool car2Active;
    const char* current;     // the current vehicle afterwards
    const char* pageVehicle; // the vehicle page's selected vehicle afterwards
};
void PrintTo(const FollowCase& c, std::ostream* out)
{
    *out << c.name;
}

class VehicleFollow : public VehiclePageTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(VehicleFollow, TheCurrentVehicleFollowsTheSavedOrDeletedVehicle)
{
    const FollowCase c = GetParam();
    const qint64 car1 = Builders::addVehicle(conn(), {.idName = "CAR1"});
    const qint64 car2 = Builders::addVehicle(conn(), {.idName = "CAR2", .active = c.car2Active});
    // Only the rename of the current vehicle adds a fill-up and a reading, to check that both take
    // the new name.
    if (c.action == Action::RenameCurrent) {
        Builders::addFill(conn(), {.vehicle = "CAR1", .odometer = 1000});
        Builders::addReading(conn(), {.vehicle = "CAR1", .odometer = 1000});
    }
    // The Main page's active-vehicle list is placed on CAR1 as well as the session, so both can be
    // checked to follow the change.
    Dataset& active = dm.dataset("tblActiveVehicle");
    active.setCurrentRow(active.find("IDNAME", "CAR1"));
    Session::instance().setCurrentVehicle("CAR1");
    openPage();
    // Records each pageVehicleChanged signal with the name it carries.
    QSignalSpy pageVehicle(page.get(), &VehiclePage::pageVehicleChanged);
    int reminderLists = 0;
    // Counts the commits touching the tables the Main page's reminder list watches.
    CommitWatch mainList(dm, MainReminderList::tables(), [&](const CommitNotice&) { ++reminderLists; });

    switch (c.action) {
    case Action::RenameCurrent:
        clickRow(car1);
        type("dbvehiclename", "CAR9");
        click("btnSaveVehicle");
        break;
    case Action::RenameOther:
        clickRow(car2);
        type("dbvehiclename", "CAR8");
        click("btnSaveVehicle");
        break;
    case Action::DeactivateCurrent:
        clickRow(car1);
        widget<QCheckBox>("dbvehicleactive")->click();
        click("btnSaveVehicle");
        break;
    case Action::DeleteCurrent:
        clickRow(car1);
        dialogs.expect(Kind::Question, "Delete the vehicle \"CAR1\"?", Answer::Yes);
        click("btnDeleteVehicle");
        break;
    }

    // Commit notices are handed out before the checks, so the counter and the followers have heard
    // the commit.
    CommitNotices::deliver();
    EXPECT_EQ(reminderLists, 1); // the Main page's reminder list hears the commit once
    const QString expected = QString::fromLatin1(c.current);
    EXPECT_EQ(Session::instance().currentVehicle(), expected);
    const int row = active.currentRow();
    // With no current row the expected text is empty, as in the case where no active vehicle is
    // left.
    EXPECT_EQ(row >= 0 ? active.value(row, "IDNAME").toString() : QString(), expected);
    // The sub-pages hear of the page vehicle's new name.
    const QString selected = QString::fromLatin1(c.pageVehicle);
    EXPECT_EQ(page->pageVehicle(), selected);
    // The signal is checked only where the page vehicle's name changed; in the deactivation cases
    // the page keeps CAR1.
    if (selected != "CAR1") {
        ASSERT_FALSE(pageVehicle.isEmpty());
        EXPECT_EQ(pageVehicle.last().at(0).toString(), selected);
    }
    if (c.action == Action::RenameCurrent) {
        EXPECT_EQ(count("SELECT COUNT(*) FROM FUEL WHERE VEHICLEID = 'CAR9'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = 'CAR9'"), 1);
        // The other pages' rows are read again with the new name.
        EXPECT_EQ(dm.dataset("tblFuel").value(0, "VEHICLEID").toString(), "CAR9");
    }
}

// DeactivatedCurrentGivesTheFirstActive: CAR1 turns inactive, so the current vehicle becomes CAR2
// while the page keeps CAR1 selected. With CAR2 inactive as well, no vehicle is current and the
// expected name is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleFollow,
    ::testing::Values(FollowCase{"RenamedCurrentTakesTheNewName", Action::RenameCurrent, true, "CAR9", "CAR9"},
                      FollowCase{"RenamedOtherLeavesTheCurrent", Action::RenameOther, true, "CAR1", "CAR8"},
                      FollowCase{"DeactivatedCurrentGivesTheFirstActive", Action::DeactivateCurrent, true, "CAR2",
                                 "CAR1"},
                      FollowCase{"DeactivatedLastActiveLeavesNone", Action::DeactivateCurrent, false, "", "CAR1"},
                      FollowCase{"DeletedCurrentGivesTheFirstActive", Action::DeleteCurrent, true, "CAR2", "CAR2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehiclePageTest, RenameToATakenNameIsRefusedAndChangesNothingElse)
{
    const qint64 car1 = Builders::addVehicle(conn(), {.idName = "CAR1"});
    Builders::addVehicle(conn(), {.idName = "CAR2"});
    Builders::addFill(conn(), {.vehicle = "CAR1", .odometer = 1000});
    Session::instance().setCurrentVehicle("CAR1");
    openPage();
    clickRow(car1);
    type("dbvehiclename", "CAR2");
    // The name is taken by CAR2, so the save is refused with this warning.
    dialogs.expect(Kind::Warning, "A vehicle named \"CAR2\" exists already.");
    click("btnSaveVehicle");
    // The fill-up still names CAR1: the refused rename is not carried into other tables.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUEL WHERE VEHICLEID = 'CAR1'"), 1);
    EXPECT_TRUE(enabled("btnSaveVehicle")); // the change waits for a correction or Cancel
    click("btnCancelVehicle"); // no error: nothing of the refused save is carried over
    EXPECT_EQ(Session::instance().currentVehicle(), "CAR1");
    EXPECT_EQ(page->pageVehicle(), "CAR1");
}

// --- purchase odometer ------------------------------------------------------------------------

struct PurchaseCase {
    const char* name;
    double ownReading; // 0: none
    double ownFill;    // 0: none
    // The text typed into the purchase odometer; an empty one stores no reading.
    const char* purchase;
    // The OdometerReadAll setting, which lets a purchase odometer below the vehicle's own reading
    // be stored.
    bool readAll;
    bool stored;
};
void PrintTo(const PurchaseCase& c, std::ostream* out)
{
    *out << c.name;
}

class VehiclePurchaseOdometer : public VehiclePageTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(VehiclePurchaseOdometer, IsComparedWithTheSavedVehiclesOwnLastOdometer)
{
    const PurchaseCase c = GetParam();
    // The current vehicle is far ahead; the saved one is compared with its own history.
    Builders::addVehicle(conn(), {.idName = "CAR1"});
    // CAR1's 50000 is above every purchase odometer typed for V2, so any stored case shows that V2
    // is not compared with it.
    Builders::addReading(conn(), {.vehicle = "CAR1", .odometer = 50000});
    Session::instance().setCurrentVehicle("CAR1");
    const qint64 v2 = Builders::addVehicle(conn(), {.idName = "V2"});
    if (c.ownReading > 0)
        Builders::addReading(conn(), {.vehicle = "V2", .odometer = c.ownReading});
    if (c.ownFill > 0)
        Builders::addFill(conn(), {.vehicle = "V2", .odometer = c.ownFill});
    setConfig(ConfigKeys::OdometerReadAll, c.readAll);
    openPage();
    clickRow(v2);
    type("dbvehiclemaker", "Maker");
    type("dbvehiclepurchaseodometer", QString::fromLatin1(c.purchase));
    click("btnSaveVehicle");
    // When stored, the purchase odometer becomes a V2 reading with SOURCE Vehicle.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = 'V2' AND SOURCE = 'Vehicle' "
                    "AND ODOMETER = ?",
                    {QString::fromLatin1(c.purchase).toDouble()}),
              c.stored ? 1 : 0);
    // CAR1 keeps its single reading.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = 'CAR1'"), 1);
}

// BelowOwnReading: 1000 is under V2's reading of 5000, so it is not stored unless OdometerReadAll
// is on. BelowOwnFillUps: 6000 is under the fill-up at 8000, so it is not stored either. An empty
// field stores nothing even with the setting on.
INSTANTIATE_TEST_SUITE_P(
    Cases, VehiclePurchaseOdometer,
    ::testing::Values(PurchaseCase{"NoHistory", 0, 0, "1000", false, true},
                      PurchaseCase{"AboveOwnReading", 5000, 0, "6000", false, true},
                      PurchaseCase{"BelowOwnReading", 5000, 0, "1000", false, false},
                      PurchaseCase{"BelowOwnReadingReadAll", 5000, 0, "1000", true, true},
                      PurchaseCase{"BelowOwnFillUps", 0, 8000, "6000", false, false},
                      PurchaseCase{"Empty", 0, 0, "", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- colours ----------------------------------------------------------------------------------

struct ColourCase {
    const char* name;
    bool active;
    QDate renewal;
    QDate inspection;
    // The expected colour, one of the RowColouring values.
    quint32 colour;
};
void PrintTo(const ColourCase& c, std::ostream* out)
{
    *out << c.name;
}

// No page is opened: VehicleRowColour::colour is checked as a function of its inputs alone.
class VehicleColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(VehicleColours, RenewalAndInspectionDates)
{
    const ColourCase c = GetParam();
    const QDate today(2024, 6, 15);
    // An invalid QDate in a case is passed as nullopt, meaning no date.
    const auto date = [](const QDate& d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
    // With today at 2024-06-15 and 15 as the last argument, a renewal 15 days ahead (06-30) is Ok.
    // A renewal 14 days ahead (06-29) or today is DueSoon. A date already past is Overdue.
    EXPECT_EQ(VehicleRowColour::colour(c.active, date(c.renewal), date(c.inspection), today, 15), c.colour);
}

// Where both dates are set, the worse state is expected. A past renewal with an inspection due
// soon gives Overdue, and a soon renewal with a far inspection gives DueSoon. An inactive vehicle
// gives InactiveOrClosed even with a past renewal.
INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleColours,
    ::testing::Values(ColourCase{"Inactive", false, QDate(2024, 6, 1), QDate(), RowColouring::InactiveOrClosed},
                      ColourCase{"NoDates", true, QDate(), QDate(), RowColouring::Base},
                      ColourCase{"RenewalFar", true, QDate(2024, 8, 1), QDate(), RowColouring::Ok},
                      ColourCase{"RenewalIn15Days", true, QDate(2024, 6, 30), QDate(), RowColouring::Ok},
                      ColourCase{"RenewalIn14Days", true, QDate(2024, 6, 29), QDate(), RowColouring::DueSoon},
                      ColourCase{"RenewalIn10Days", true, QDate(2024, 6, 25), QDate(), RowColouring::DueSoon},
                      ColourCase{"RenewalToday", true, QDate(2024, 6, 15), QDate(), RowColouring::DueSoon},
                      ColourCase{"InspectionFar", true, QDate(), QDate(2025, 1, 1), RowColouring::Ok},
                      ColourCase{"InspectionYesterday", true, QDate(2024, 8, 1), QDate(2024, 6, 14),
                                 RowColouring::Overdue},
                      ColourCase{"RenewalOverdueInspectionSoon", true, QDate(2024, 6, 1), QDate(2024, 6, 20),
                                 RowColouring::Overdue},
                      ColourCase{"RenewalSoonInspectionFar", true, QDate(2024, 6, 20), QDate(2025, 1, 1),
                                 RowColouring::DueSoon}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehiclePageTest, GridPaintsTheVehicleColours)
{
    fixToday(QDate(2024, 3, 1));
    Builders::addVehicle(conn(), {.idName = "CAR1"});
    Builders::addVehicle(conn(), {.idName = "CAR2", .active = false});
    // The renewal was yesterday, so CAR3 is painted Overdue.
    Builders::addVehicle(conn(), {.idName = "CAR3", .renewal = Clock::today().addDays(-1)});
    setConfig(ConfigKeys::ColouredGrid, true);
    openPage();
    page->dataset().first(); // CAR1 is the selected row
    const auto colour = [&](const char* idName) {
        const int row = page->dataset().find("IDNAME", QString::fromLatin1(idName));
        // Reads the background the grid's model gives for column 0 of the vehicle's row.
        return page->grid()->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(colour("CAR2"), RowColouring::toColor(RowColouring::InactiveOrClosed));
    EXPECT_EQ(colour("CAR3"), RowColouring::toColor(RowColouring::Overdue));
}

// --- unsaved-data guard ------------------------------------------------------------------------

// The guard before the vehicle row changes lives exactly as long as its page: a second vehicle
// page (a new main window's) takes it over and keeps it when the first page goes, and once the
// last page is gone a row change runs no guard of a page that is no more.
TEST_F(VehiclePageTest, TheUnsavedDataGuardGoesWithItsPage)
{
    const qint64 car1 = Builders::addVehicle(conn(), {.idName = "CAR1"});
    const qint64 car2 = Builders::addVehicle(conn(), {.idName = "CAR2"});
    openPage();
    // The first page is kept alive while a second one is opened in its place.
    std::unique_ptr<VehiclePage> first = std::move(page);
    openPage();
    // The first page goes while the second stays; the guard must keep working for the second.
    first.reset();
    Session::instance().setStartupDone(true);

    clickRow(car1);
    type("dbvehiclename", "CAR7");
    ASSERT_TRUE(enabled("btnSaveVehicle"));
    Dataset& vehicles = page->dataset();
    dialogs.expect(Kind::Warning, "You are about to leave a record WITHOUT SAVING!");
    // Moving to CAR2 shows the leave warning, and the unsaved rename is dropped.
    ASSERT_TRUE(vehicles.locateId(car2));
    EXPECT_FALSE(vehicles.hasChanges());
    EXPECT_EQ(dialogs.pending(), 0u);

    // With the last page gone, an edit made straight in the dataset meets no guard.
    page.reset();
    ASSERT_TRUE(vehicles.locateId(car1));
    vehicles.setValue(vehicles.currentRow(), "MAKER", "unsaved");
    ASSERT_TRUE(vehicles.locateId(car2)); // no page left to ask: the change stays in the buffer
    EXPECT_TRUE(vehicles.hasChanges());
    // Still only the one warning, from the first move.
    EXPECT_EQ(dialogs.shown().size(), 1u);
    // Drops the change left in the buffer.
    vehicles.cancelUpdates();
}

// --- picture ----------------------------------------------------------------------------------

struct ClearCase {
    const char* name;
    // The rights level set after the page shows the vehicle; without S the Clear is refused.
    const char* level;
    bool cleared;
};
void PrintTo(const ClearCase& c, std::ostream* out)
{
    *out << c.name;
}

class VehiclePictureClear : public VehiclePageTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(VehiclePictureClear, NeedsTheSaveRightAndLeavesOtherEditsPending)
{
    const ClearCase c = GetParam();
    // A 4 by 4 red PNG stored as the vehicle's picture, so the label has something to show and
    // Clear has something to remove.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const qint64 stored = Builders::addVehicle(conn(), {.idName = "CAR1"});
    conn().exec("UPDATE VEHICLE SET PICTURE = ?, MAKER = 'Before' WHERE ID = ?", {png, stored});
    openPage();
    clickRow(stored);
    EXPECT_FALSE(widget<QLabel>("picvehicle")->pixmap().isNull()); // shown for the selected vehicle
    // An edit still pending when Clear is clicked; MAKER stays Before in the table until Save.
    type("dbvehiclemaker", "After");

    Session::instance().setRights(QString::fromLatin1(c.level), QString(), false);
    if (!c.cleared)
        dialogs.expect(Kind::Warning, "You have no right to save!");
    // When the right allows it, Clear writes the picture at once, apart from Save.
    click("lbclearvehiclepic");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VEHICLE WHERE PICTURE IS NULL"), c.cleared ? 1 : 0);
    EXPECT_EQ(widget<QLabel>("picvehicle")->pixmap().isNull(), c.cleared);
    // The other edit is neither written nor dropped.
    EXPECT_EQ(scalar("SELECT MAKER FROM VEHICLE WHERE ID = ?", {stored}).toString(), "Before");
    EXPECT_TRUE(page->dataset().hasChanges());
    EXPECT_TRUE(enabled("btnSaveVehicle"));

    // Full rights again, so Save writes the pending maker, and the picture stays as Clear left it.
    Session::instance().setRights(QString(), QString(), false);
    click("btnSaveVehicle");
    EXPECT_EQ(scalar("SELECT MAKER FROM VEHICLE WHERE ID = ?", {stored}).toString(), "After");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VEHICLE WHERE PICTURE IS NULL"), c.cleared ? 1 : 0);
}

// ,N,D, has no S and gets the warning; ,S, clears the picture.
INSTANTIATE_TEST_SUITE_P(Cases, VehiclePictureClear,
                         ::testing::Values(ClearCase{"WithoutSaveRight", ",N,D,", false},
                                           ClearCase{"WithSaveRight", ",S,", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another installation saves a picture after this page read the vehicle: Clear is a conflict,
// and their picture stays.
TEST_F(VehiclePageTest, ClearAfterAnotherUserSavedAPictureIsAConflict)
{
    const qint64 stored = Builders::addVehicle(conn(), {.idName = "CAR1"});
    conn().exec("UPDATE VEHICLE SET PICTURE = x'0102' WHERE ID = ?", {stored});
    openPage();
    clickRow(stored);
    // A second connection to the same database file changes the picture after the page read the
    // row.
    Connection(db.path()).exec(QStringLiteral("UPDATE VEHICLE SET PICTURE = x'0A0B0C' WHERE ID = ?"), {stored});

    dialogs.expect(Kind::Warning, "Another user has changed or deleted this record");
    click("lbclearvehiclepic");
    // The other connection's picture is still stored.
    EXPECT_EQ(scalar("SELECT hex(PICTURE) FROM VEHICLE WHERE ID = ?", {stored}).toString(), "0A0B0C");
}

// --- fleet ------------------------------------------------------------------------------------

TEST_F(VehiclePageTest, FleetPageOpensOnlyWithFleetManagement)
{
    // The Fleet page alone, with no vehicle page needed. prepare() is refused and shows the
    // information message first, then allowed once FleetManagement is on.
    FleetPage fleet;
    dialogs.expect(Kind::Information, "Fleet management function is disabled!");
    EXPECT_FALSE(fleet.prepare());
    setConfig(ConfigKeys::FleetManagement, true);
    EXPECT_TRUE(fleet.prepare());
}

} // namespace
