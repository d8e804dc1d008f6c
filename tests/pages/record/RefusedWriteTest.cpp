// Writes the database refuses because of what the user entered are refusals, not failures: a
// name or number that a natural key holds already, and a vehicle that another installation
// renamed or deleted since the page read it. The message names the field and the value,
// nothing reaches the error log, nothing is written, and what was typed stays for the user.
#include "modules/fuel/FuelPage.h"
#include "modules/vehicles/AccessoryPage.h"
#include "modules/vehicles/OdometerPage.h"
#include "modules/vehicles/VehicleSubPageFixture.h"
#include "pages/record/PickCombo.h"
#include "shell/ErrorLog.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>

#include <functional>
#include <vector>

namespace {

// QFileInfo reports 0 for a missing file, so comparing sizes before and after a save shows whether
// anything was appended to the log.
qint64 errorLogSize()
{
    return QFileInfo(ErrorLog::fileName()).size();
}

using Values = std::vector<std::pair<QString, QVariant>>;

// --- natural keys ------------------------------------------------------------------------------

struct TakenCase {
    // The name labels the case through PrintTo and the suite's name generator. Dataset, table and
    // column build the page, and told is the exact warning text the save must show.
    const char* name;
    const char* dataset;
    const char* table;
    const char* column;
    Values stored; // the row that holds the value already
    const char* typed;
    const char* told;
    // Only the wheel-configuration case overrides this default, with CAR2.
    const char* corrected = "Free 1"; // a value nobody holds
};
// Prints a case by its label instead of its raw bytes.
void PrintTo(const TakenCase& c, std::ostream* out)
{
    *out << c.name;
}

// A page of the table with its key as its one required field, as a module declares one.
RecordPageDecl keyPage(const TakenCase& c)
{
    RecordPageDecl d;
    d.dataset = QLatin1String(c.dataset);
    d.table = QLatin1String(c.table);
    // The button names derive from "Key", giving btnNewKey and btnSaveKey, which the test clicks.
    d.buttons = ButtonNames::standard(QStringLiteral("Key"), 0, 0, 0);
    d.grid = QStringLiteral("DBGridKey");
    d.gridColumns = {{"ID", ""}, {QLatin1String(c.column), ""}};
    d.fields = {Field::text(QLatin1String(c.column), "dbkey", "")};
    // A new tire also gets today's purchase date, and the stored TIRES row carries PURDATE too.
    if (QLatin1String(c.table) == QLatin1String("TIRES"))
        d.fields << Field::date("PURDATE", "dbkeydate", "").atNew(AtNew::today());
    // The key is the only required field, so the taken value is the only thing that can stop the
    // save.
    d.required = {QLatin1String(c.column)};
    return d;
}

// Each case in the list below runs once on a fresh fixture.
class TakenKey : public VehicleSubPageFixture, public ::testing::WithParamInterface<TakenCase> {};

// After the refused save: no dialog is left waiting, the row count is unchanged and the log has
// not grown. Focus returns to the key field, the typed value stays, and Save stays enabled.
TEST_P(TakenKey, IsAPlainRefusalNamingTheValueAndTheEditStays)
{
    const TakenCase& c = GetParam();
    const QString table = QLatin1String(c.table);
    Builders::insertRow(conn(), table, c.stored);
    showPage(std::make_unique<RecordPage>(dm, keyPage(c)));
    open(*page);
    // QApplication::focusWidget reports focus only within the active window, so the focus check
    // below needs the page activated.
    QApplication::setActiveWindow(page.get());
    const int rows = count(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    const qint64 logBefore = errorLogSize();

    click("btnNewKey");
    type("dbkey", QString::fromUtf8(c.typed));
    // The warning is registered before the click because it appears during the save; a pending
    // count of 0 afterwards proves it was shown.
    dialogs.expect(Kind::Warning, QString::fromUtf8(c.told));
    click("btnSaveKey");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), rows);
    EXPECT_EQ(errorLogSize(), logBefore);
    EXPECT_EQ(QApplication::focusWidget(), widget("dbkey"));
    EXPECT_EQ(text("dbkey"), QString::fromUtf8(c.typed));
    EXPECT_TRUE(enabled("btnSaveKey"));

    // The edit waits for a correction.
    type("dbkey", QString::fromUtf8(c.corrected));
    click("btnSaveKey");
    // One more row shows that the same edit stayed open and saves once the key is free.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), rows + 1);
}

// The list value is stored under list type 4, and the warning names that list.
INSTANTIATE_TEST_SUITE_P(
    Keys, TakenKey,
    ::testing::Values(
        TakenCase{"VehicleName", "tblVehicle", "VEHICLE", "IDNAME", {{"IDNAME", "Work van"}}, "Work van",
                  "A vehicle named \"Work van\" exists already."},
        TakenCase{"PersonName", "tblPeople", "PEOPLE", "FULLNAME", {{"FULLNAME", "Anna Driver"}}, "Anna Driver",
                  "A person named \"Anna Driver\" exists already."},
        TakenCase{"PartnerName", "tblPartner", "PARTNER", "NAME", {{"NAME", "Fuel Stop"}}, "Fuel Stop",
                  "A partner named \"Fuel Stop\" exists already."},
        TakenCase{"SiteName", "tblSite", "SITE", "NAME", {{"NAME", "North yard"}}, "North yard",
                  "A site named \"North yard\" exists already."},
        TakenCase{"UserName", "tblUsers", "USERS", "USERNAME", {{"USERNAME", "clerk"}}, "clerk",
                  "A user named \"clerk\" exists already."},
        TakenCase{"PartNumber", "tblPart", "PART", "PARTNUMBER", {{"PARTNUMBER", "PRT-1"}}, "PRT-1",
                  "A part with the number \"PRT-1\" exists already."},
        TakenCase{"TireId", "tblTires", "TIRES", "TIREID", {{"TIREID", "TIR-1"}, {"PURDATE", "2024-01-01"}}, "TIR-1",
                  "A tire with the ID \"TIR-1\" exists already."},
        TakenCase{"WheelConfiguration", "tblTireConfig", "TIRECONFIG", "VEHICLEID", {{"VEHICLEID", "CAR1"}}, "CAR1",
                  "The vehicle \"CAR1\" has a wheel-position configuration already.", "CAR2"},
        // List values are unique across all lists: the list that holds it is named.
        TakenCase{"ListValue", "tblList", "LIST", "VALUE", {{"TYPE", "4"}, {"VALUE", "Biogas"}, {"ACTIVE", 1}}, "Biogas",
                  "\"Biogas\" is a value of the list \"Fuel Type\" already."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a vehicle gone meanwhile ------------------------------------------------------------------

enum class Change { Rename, Delete };
// Chooses which page writes the row for the vehicle.
enum class Write { NewFillUp, AddManually, AddAccessory };

struct GoneCase {
    const char* name;
    Write write;
    Change change;
    const char* vehicle; // the vehicle the page writes for
};
void PrintTo(const GoneCase& c, std::ostream* out)
{
    *out << c.name;
}

// The change runs through a second Connection on the same file, so the page's own connection does
// not see it happen. A rename appends " (sold)", so the name the page holds no longer exists.
class VehicleGone : public VehicleSubPageFixture, public ::testing::WithParamInterface<GoneCase> {
protected:
    // Another installation on the same file.
    void changeElsewhere(const GoneCase& c)
    {
        Connection other(db.path());
        if (c.change == Change::Rename)
            other.exec(QStringLiteral("UPDATE VEHICLE SET IDNAME = IDNAME || ' (sold)' WHERE IDNAME = ?"),
                       {QLatin1String(c.vehicle)});
        else
            other.exec(QStringLiteral("DELETE FROM VEHICLE WHERE IDNAME = ?"), {QLatin1String(c.vehicle)});
    }
};

TEST_P(VehicleGone, IsAPlainMessageAndTheTypedValuesStay)
{
    const GoneCase& c = GetParam();
    // The accessory list needs a value of list type 25 so the accessory case has an entry to pick.
    Builders::insertRow(conn(), "LIST", {{"TYPE", "25"}, {"VALUE", "Roof box"}, {"ACTIVE", 1}});
    // One count over the three tables catches a write by any of the three pages.
    const auto rows = [&] {
        return count("SELECT (SELECT COUNT(*) FROM FUEL) + (SELECT COUNT(*) FROM ODOREADING) + "
                     "(SELECT COUNT(*) FROM ACCESSORY)");
    };
    const int before = rows();
    const qint64 logBefore = errorLogSize();
    const QString told = QStringLiteral("The vehicle \"%1\" was renamed or deleted by another user")
                             .arg(QLatin1String(c.vehicle));

    // Each branch fills the page before changeElsewhere, so the page still holds the vehicle name
    // it read before the change.
    switch (c.write) {
    case Write::NewFillUp:
        showPage(std::make_unique<FuelPage>(dm));
        open(*page);
        click("btnNewFuel");
        type("dbfueldate", "2024-02-01");
        type("dbfuelodometer", "12000");
        type("dbfuelquantity", "40");
        type("dbfuelcost", "60");
        pick("dbfuelfueltype", "Petrol");
        changeElsewhere(c);
        dialogs.expect(Kind::Warning, told);
        click("btnSaveFuel");
        EXPECT_EQ(text("dbfuelodometer"), "12000");
        EXPECT_EQ(text("dbfuelcost"), "60");
        EXPECT_TRUE(enabled("btnSaveFuel"));
        break;
    case Write::AddManually:
        showPage(std::make_unique<OdometerPage>(dm));
        open(*page);
        changeElsewhere(c);
        // The odometer page first asks for the reading; the scripted answer 12000 comes before the
        // warning.
        dialogs.expectInput("Please give the actual odometer value!", QStringLiteral("12000"));
        dialogs.expect(Kind::Warning, told);
        click("btnAddOdometer");
        break;
    case Write::AddAccessory: {
        AccessoryPage& tab = show(std::make_unique<AccessoryPage>(dm));
        tab.accessoryList()->setCurrentIndex(tab.accessoryList()->findText("Roof box"));
        tab.accessoryNote()->setText("black");
        changeElsewhere(c);
        dialogs.expect(Kind::Warning, told);
        click("btnAddAccessory");
        EXPECT_EQ(tab.accessoryList()->value(), "Roof box");
        EXPECT_EQ(tab.accessoryNote()->text(), "black");
        break;
    }
    }
    // The checks shared by every branch: all scripted dialogs shown, no row written, nothing
    // logged.
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(errorLogSize(), logBefore);
}

// The fill-up and odometer cases write for CAR1, the accessory cases for CAR2.
INSTANTIATE_TEST_SUITE_P(
    Writes, VehicleGone,
    ::testing::Values(GoneCase{"NewFillUpOfARenamedVehicle", Write::NewFillUp, Change::Rename, "CAR1"},
                      GoneCase{"NewFillUpOfADeletedVehicle", Write::NewFillUp, Change::Delete, "CAR1"},
                      GoneCase{"AddManuallyForARenamedVehicle", Write::AddManually, Change::Rename, "CAR1"},
                      GoneCase{"AddManuallyForADeletedVehicle", Write::AddManually, Change::Delete, "CAR1"},
                      GoneCase{"AccessoryOfARenamedVehicle", Write::AddAccessory, Change::Rename, "CAR2"},
                      GoneCase{"AccessoryOfADeletedVehicle", Write::AddAccessory, Change::Delete, "CAR2"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
