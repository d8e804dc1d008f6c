// The Parts Used and Material pages offscreen: the vehicle box, the warranty colours, Delete's
// warning that the stock is not given back, a saved price that touches nothing else, and the
// Material lists of the current vehicle's active items.
#include "modules/parts/MaterialPage.h"
#include "modules/parts/PartsUsedPage.h"

#include "data/DataModule.h"
#include "data/export/WorkbookReader.h"
#include "pages/record/RowColouring.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

// Today is pinned so that the warranty days below are overdue or due soon whatever day the test
// runs. Van is the current vehicle, and Car exists so that rows of another vehicle can be filtered
// out.
class PartsUsedPageTest : public PageTest<PartsUsedPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        fixToday(QDate(2026, 5, 2));
        Builders::addVehicle(conn(), {.idName = "Van"});
        Builders::addVehicle(conn(), {.idName = "Car"});
        Session::instance().setCurrentVehicle(QStringLiteral("Van"));
    }
    // Inserts a PARTUSED row for part FLT: quantity 1 at 2, total 2, FUEL 0, for the given
    // vehicle. A warranty day or odometer left as an empty QVariant is stored as NULL. Returns the
    // row id.
    qint64 used(const QString& vehicle, const QVariant& warrantyDay = QVariant(), const QVariant& warrantyOdo = QVariant())
    {
        return Builders::insertRow(conn(), QStringLiteral("PARTUSED"),
                                   {{"PARTNUMBER", "FLT"}, {"NAME", "Filter"}, {"VEHICLEID", vehicle}, {"QUANTITY", 1},
                                    {"UNITPRICE", 2}, {"TOTALPRICE", 2}, {"WARRANTYDAY", warrantyDay},
                                    {"WARRANTYODO", warrantyOdo}, {"FUEL", 0}});
    }
    // moduleKey selects the module that openPage opens; it is "partsused" here and "material" in
    // the other fixture.
    void openUsed()
    {
        moduleKey = QStringLiteral("partsused");
        openPage();
    }
};

TEST_F(PartsUsedPageTest, TheVehicleBoxListsTheVehicleOrAll)
{
    used(QStringLiteral("Van"));
    used(QStringLiteral("Car"));
    openUsed();
    // The recurring parts have a grid of their own name, not one of the Service page's.
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("DBGridRecurring")), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("DBGrid36")), nullptr);
    // The vehicle box starts ticked, so only Van's row shows. Unticking it shows both vehicles'
    // rows.
    EXPECT_EQ(page->dataset().rowCount(), 1);
    widget<QCheckBox>("cbpartusedfilter")->setChecked(false);
    EXPECT_EQ(page->dataset().rowCount(), 2);
}

TEST_F(PartsUsedPageTest, WarrantyColours)
{
    // Van's latest reading is 9600, which leaves 400 to the warranty odometer of 10000; the page
    // counts that as due soon.
    Builders::insertRow(conn(), QStringLiteral("ODOREADING"), {{"VEHICLEID", "Van"}, {"DATE", "2026-05-01"}, {"ODOMETER", 9600}});
    // A warranty day one day before today is Overdue, and one ten days ahead is DueSoon. A row
    // with no warranty gets the fixed colour value checked below.
    const qint64 overdue = used(QStringLiteral("Van"), "2026-05-01");
    const qint64 soon = used(QStringLiteral("Van"), "2026-05-12");
    const qint64 none = used(QStringLiteral("Van"));
    const qint64 byOdometer = used(QStringLiteral("Van"), QVariant(), 10000);
    openUsed();
    const Dataset& ds = page->dataset();
    EXPECT_EQ(page->rowColour(ds.findId(overdue)), RowColouring::Overdue);
    EXPECT_EQ(page->rowColour(ds.findId(soon)), RowColouring::DueSoon);
    EXPECT_EQ(page->rowColour(ds.findId(none)), 0xDADADAu);
    EXPECT_EQ(page->rowColour(ds.findId(byOdometer)), RowColouring::DueSoon);
}

TEST_F(PartsUsedPageTest, DeleteWarnsAndLeavesTheBatch)
{
    const qint64 batch = Builders::addBatch(conn(), {.partNumber = "FLT", .inStock = 3});
    const qint64 row = used(QStringLiteral("Van"));
    // PIID links the used row to the batch, so the delete has a batch it could give stock back to.
    conn().exec(QStringLiteral("UPDATE PARTUSED SET PIID = ? WHERE ID = ?"), {batch, row});
    openUsed();
    clickRow(row);
    // The stock warning comes before the confirmation. After Yes the row is gone, but the batch
    // still holds 3.
    dialogs.expect(Kind::Warning, "deletion will cause incorrect part stock");
    dialogs.expect(Kind::Question, "Are you sure to delete?", Dialogs::Answer::Yes);
    click("btnDeletePartUsed");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED"), 0);
    EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {batch}).toDouble(), 3.0);
}

TEST_F(PartsUsedPageTest, ASavedPriceChangesNothingElse)
{
    const qint64 batch = Builders::addBatch(conn(), {.partNumber = "FLT", .inStock = 3});
    const qint64 service = Builders::addService(conn(), {.vehicle = QStringLiteral("Van"), .totalCost = 2});
    const qint64 row = used(QStringLiteral("Van"));
    // The row is linked to both a batch and a service, so the save has stock and a cost it could
    // touch.
    conn().exec(QStringLiteral("UPDATE PARTUSED SET PIID = ?, SID = ? WHERE ID = ?"), {batch, service, row});
    openUsed();
    clickRow(row);
    type("dbpartusedunitprice", "5");
    click("btnSavePartUsed");
    // Only the unit price changes; the batch stock and the service's TOTALCOST keep their values.
    EXPECT_EQ(scalar("SELECT UNITPRICE FROM PARTUSED WHERE ID = ?", {row}).toDouble(), 5.0);
    EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {batch}).toDouble(), 3.0);
    EXPECT_EQ(scalar("SELECT TOTALCOST FROM SERVICE WHERE ID = ?", {service}).toDouble(), 2.0);
}

TEST_F(PartsUsedPageTest, ARowWithoutVehicleTakesTheCurrentOneAndNeedsOne)
{
    const qint64 row = used(QString());
    openUsed();
    // The box is unticked because the row has no vehicle, so it would not show among Van's rows.
    widget<QCheckBox>("cbpartusedfilter")->setChecked(false);
    clickRow(row);
    type("dbpartusedunitprice", "5");
    // With no current vehicle the save is refused with a warning, and the stored price stays 2.
    Session::instance().setCurrentVehicle(QString());
    dialogs.expect(Kind::Warning, "Please select a vehicle!");
    click("btnSavePartUsed");
    EXPECT_EQ(scalar("SELECT UNITPRICE FROM PARTUSED WHERE ID = ?", {row}).toDouble(), 2.0);

    // With Car as the current vehicle, the save writes the new price and fills the empty VEHICLEID
    // with Car.
    Session::instance().setCurrentVehicle(QStringLiteral("Car"));
    click("btnSavePartUsed");
    EXPECT_EQ(scalar("SELECT UNITPRICE FROM PARTUSED WHERE ID = ?", {row}).toDouble(), 5.0);
    EXPECT_EQ(scalar("SELECT VEHICLEID FROM PARTUSED WHERE ID = ?", {row}).toString(), QStringLiteral("Car"));
}

class MaterialPageTest : public PageTest<MaterialPage> {
protected:
    // Van's fluids OIL (active) and OLDOIL (inactive), its part BOLT, and Car's OIL.
    void SetUp() override
    {
        PageTest::SetUp();
        Builders::addVehicle(conn(), {.idName = "Van"});
        Builders::addVehicle(conn(), {.idName = "Car"});
        Session::instance().setCurrentVehicle(QStringLiteral("Van"));
        const qint64 oil = Builders::addPart(conn(), {.partNumber = "OIL"});
        const qint64 old = Builders::addPart(conn(), {.partNumber = "OLDOIL", .active = false});
        Builders::addPart(conn(), {.partNumber = "BOLT"});
        // OIL and OLDOIL are flagged as fluids; BOLT is not. Van uses one of each, and Car uses
        // 2.5 of OIL.
        conn().exec(QStringLiteral("UPDATE PART SET FLUID = 1 WHERE ID IN (?, ?)"), {oil, old});
        for (const char* number : {"OIL", "OLDOIL", "BOLT"})
            Builders::insertRow(conn(), QStringLiteral("PARTUSED"),
                                {{"PARTNUMBER", number}, {"NAME", number}, {"VEHICLEID", "Van"}, {"QUANTITY", 1}});
        Builders::insertRow(conn(), QStringLiteral("PARTUSED"),
                            {{"PARTNUMBER", "OIL"}, {"NAME", "OIL"}, {"VEHICLEID", "Car"}, {"QUANTITY", 2.5}});
        // Set in SetUp, so every openPage in this fixture opens the Material module.
        moduleKey = QStringLiteral("material");
    }
};

TEST_F(MaterialPageTest, FluidsOfTheCurrentVehicleWithActiveItems)
{
    openPage();
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("DBGridMaterial")), nullptr);
    // The Fluids button fills the data module's qryAdHoc dataset. Only Van's OIL qualifies: OLDOIL
    // is inactive, BOLT is no fluid, and the 2.5 of OIL is Car's.
    click("btnFluids");
    const Dataset& rows = dm.dataset(QStringLiteral("qryAdHoc"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, QStringLiteral("PARTNUMBER")).toString(), "OIL");
    EXPECT_TRUE(page->homeClick());
}

// Export writes the list on the page, as every list's export does; before a kind is chosen
// there is no list and nothing is asked.
TEST_F(MaterialPageTest, ExportWritesTheListShown)
{
    openPage();
    click("btnExport21");
    // Before a kind is chosen there is no list, so Export opens no dialog at all.
    EXPECT_TRUE(dialogs.shown().empty());

    click("btnFluids");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fluids.xlsx"));
    // The save dialog is answered with a path in the temporary directory, and the success notice
    // follows. No pending expectations afterwards means both were shown.
    dialogs.expectFile(Kind::SaveFile, file);
    dialogs.expect(Kind::Information, "Exporting has been successfully finished");
    click("btnExport21");
    EXPECT_EQ(dialogs.pending(), 0u);

    // The written workbook is read back: a heading row plus one data row.
    const QJsonArray rows = workbook_reader::readWorkbook(file).value("rows").toArray();
    ASSERT_EQ(rows.size(), 2); // the heading and Van's active fluid
    const QStringList heading = workbook_reader::heading(rows);
    EXPECT_EQ(heading, QStringList({"PARTNUMBER", "SUPPLIERID", "MANUFACTURER", "DEALER", "NAME", "QUANTITY",
                                    "UNITPRICE", "TOTALPRICE", "USEUP", "SID", "PID", "PARTKIT"}));
    const QJsonArray oil = rows.at(1).toArray();
    EXPECT_EQ(oil.at(int(heading.indexOf("PARTNUMBER"))).toObject().value("v").toString(), QStringLiteral("OIL"));
    // A quantity of 1 proves that the exported row is Van's; Car's row would carry 2.5.
    EXPECT_EQ(oil.at(int(heading.indexOf("QUANTITY"))).toObject().value("v").toDouble(), 1.0) << "Van's, not Car's";
}

} // namespace
