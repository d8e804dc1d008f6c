// The part page offscreen: the price calculators, global and vehicle-specific items, the stock
// figure, the picture's Clear, the site and code of a new item, and the kits: components added
// from the catalogue grid's menu, deleted, refused quantities, and an item a kit names kept.
#include "modules/parts/PartPage.h"

#include "data/ConfigKeys.h"
#include "data/SiteFilter.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"

#include "support/CommitNotices.h"
#include "support/PageTest.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Returns the error log's size in bytes, or 0 while the file does not exist; it is compared before
// and after a refused delete.
qint64 errorLogSize()
{
    return QFileInfo(ErrorLog::fileName()).size();
}

// Every test starts with vehicle "V" in the database but no current vehicle until a test sets one.
class PartPageTest : public PageTest<PartPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Builders::addVehicle(conn(), {.idName = "V"});
    }
    void TearDown() override
    {
        // The current vehicle lives on Session::instance(), which outlives the fixture. It is
        // cleared here so that a vehicle chosen in one test does not carry into the next.
        Session::instance().setCurrentVehicle(QString());
        PageTest::TearDown();
    }
    // Starts a new item through the New button, names it and sets a unit price of 12; nothing is
    // saved until the caller clicks Save.
    void newItem(const QString& name)
    {
        click("btnNewPart");
        type("dbpartname", name);
        type("dbpartunitprice", "12");
    }
    // Inserts a part, flags it with PARTKIT = 1 so that it is listed as a kit, and returns its id.
    qint64 addKit(const QString& partNumber)
    {
        const qint64 id = Builders::addPart(conn(), {.partNumber = partNumber, .name = "Kit " + partNumber});
        conn().exec(QStringLiteral("UPDATE PART SET PARTKIT = 1 WHERE ID = ?"), {id});
        return id;
    }
    // The catalogue item and the kit selected, then "Add Part to Kit" with the answer typed.
    // A refused answer is told with a warning naming what was typed.
    void addToKit(qint64 item, qint64 kit, const QString& typed, bool refused = false)
    {
        // The kit is selected in the kit list's own grid first, then the item in the catalogue
        // grid; the action uses both selections.
        UserInput::clickRow(page->kitList().grid(), kit);
        clickRow(item);
        // Queued before the trigger. A refused answer also queues a warning that must contain the
        // typed text, after the input, matching the order in which the page shows them.
        dialogs.expectInput("Please add the quantity of part need to be added", typed);
        if (refused)
            dialogs.expect(Kind::Warning, typed);
        page->findChild<QAction*>(QStringLiteral("btnPartKitNew"))->trigger();
        // Delivers the pending commit notices, so the page reflects the write before the caller
        // checks it.
        CommitNotices::deliver();
    }
};

// Worked example: a net of 100 at 27% gives a tax of 27. The unit price is 100 + 27 − 10 + 5 =
// 122, so the discount and freight are taken as amounts, not percentages.
TEST_F(PartPageTest, TheCalculatorsWorkOutTaxAndUnitPrice)
{
    openPage();
    newItem(QStringLiteral("Filter"));
    type("dbpartnet", "100");
    type("dbparttaxpercent", "27");
    type("dbpartdiscount", "10");
    type("dbpartfreight", "5");
    click("btnPartPriceCalc");
    EXPECT_EQ(text("dbparttax"), "27");
    EXPECT_EQ(text("dbpartunitprice"), "122");

    // A price part that is no number leaves the targets as they are.
    type("dbpartnet", "abc");
    // The warning names the text that could not be read as a number. Both targets keep their
    // previous values.
    dialogs.expect(Kind::Warning, "abc");
    click("btnPartPriceCalc");
    EXPECT_EQ(text("dbparttax"), "27");
    EXPECT_EQ(text("dbpartunitprice"), "122");
}

TEST_F(PartPageTest, AVehicleSpecificItemNeedsACurrentVehicleAndAGlobalOneDoesNot)
{
    openPage();
    newItem(QStringLiteral("Wiper"));
    // With no current vehicle, a new item is treated as vehicle-specific, so the save is refused
    // and no PART row is written.
    dialogs.expect(Kind::Warning, "Vehicle not found, but part is marked as vehicle specific!");
    click("btnSavePart");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PART"), 0);

    // Ticking use-for-all makes the item global: USEUP is stored as '*' and VEHICLEID as NULL.
    widget<QCheckBox>(QStringLiteral("dbpartuseforall"))->click();
    click("btnSavePart");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PART WHERE NAME = 'Wiper' AND USEUP = '*' AND VEHICLEID IS NULL"), 1);

    // Once a current vehicle is set, a vehicle-specific item stores that vehicle in both USEUP and
    // VEHICLEID.
    Session::instance().setCurrentVehicle(QStringLiteral("V"));
    newItem(QStringLiteral("Mirror"));
    pick("dbpartvehicle", "V");
    click("btnSavePart");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PART WHERE NAME = 'Mirror' AND USEUP = 'V' AND VEHICLEID = 'V'"), 1);
}

TEST_F(PartPageTest, ANewItemTakesTheChosenSiteAndTheCodeAndTheStockFigureSums)
{
    Builders::insertRow(conn(), "SITE", {{"NAME", "North"}, {"ACTIVE", 1}});
    // The configured prefix must open the part number that a new item is given.
    setConfig(ConfigKeys::PartPrefix, QStringLiteral("PRT_"));
    // The site chosen in the site filter becomes the SITE of the new item.
    dm.siteFilter().choose(QStringLiteral("North"));
    Session::instance().setCurrentVehicle(QStringLiteral("V"));
    openPage();
    newItem(QStringLiteral("Bulb"));
    EXPECT_TRUE(text("dbpartnumber").startsWith("PRT_")) << text("dbpartnumber").toStdString();
    click("btnSavePart");
    const qint64 bulb = scalar("SELECT ID FROM PART WHERE NAME = 'Bulb'").toLongLong();
    EXPECT_EQ(scalar("SELECT SITE FROM PART WHERE ID = ?", {bulb}).toString(), "North");

    clickRow(bulb);
    // An item with no batches shows a stock of 0.
    EXPECT_EQ(text("lblpartinstock"), "0");
    const QString number = scalar("SELECT PARTNUMBER FROM PART WHERE ID = ?", {bulb}).toString();
    // Two batches with the item's number, 3 + 2.5, must show as 5.5. The row is clicked again so
    // that the figure is read again.
    Builders::addBatch(conn(), {.partNumber = number, .inStock = 3});
    Builders::addBatch(conn(), {.partNumber = number, .inStock = 2.5});
    clickRow(bulb);
    EXPECT_EQ(text("lblpartinstock"), "5.5");
    EXPECT_EQ(text("lblpartonorder"), "0");
}

TEST_F(PartPageTest, ClearNeedsTheSaveRightAndTakesOnlyThePicture)
{
    const qint64 item = Builders::addPart(conn(), {.partNumber = "P1", .name = "Before"});
    // A two-byte picture and a unit price are written directly. The name is then changed only in
    // the editor, not saved.
    conn().exec(QStringLiteral("UPDATE PART SET PICTURE = x'0102', UNITPRICE = 4 WHERE ID = ?"), {item});
    openPage();
    clickRow(item);
    type("dbpartname", "After");

    // Under rights that lack the save right, Clear is refused with the save-right warning and the
    // picture stays.
    Session::instance().setRights(QStringLiteral(",N,D,"), QString(), false);
    dialogs.expect(Kind::Warning, "You have no right to save!");
    click("lblclearpartpicture");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PART WHERE PICTURE IS NULL"), 0);

    Session::instance().setRights(QStringLiteral(",S,"), QString(), false);
    // Clear sets only PICTURE to NULL. The unsaved name is not written ("Before" stays), and Save
    // stays enabled because that edit is still pending.
    click("lblclearpartpicture");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PART WHERE PICTURE IS NULL"), 1);
    EXPECT_EQ(scalar("SELECT NAME FROM PART WHERE ID = ?", {item}).toString(), "Before");
    EXPECT_TRUE(enabled("btnSavePart"));

    Session::instance().setRights(QString(), QString(), false);
    Session::instance().setCurrentVehicle(QStringLiteral("V"));
    // The later Save writes the name that was kept in the editor through the Clear.
    click("btnSavePart");
    EXPECT_EQ(scalar("SELECT NAME FROM PART WHERE ID = ?", {item}).toString(), "After");
}

TEST_F(PartPageTest, AComponentAddedTwiceGivesTwoRowsAndItsFlagOutlivesThem)
{
    const qint64 kit = addKit(QStringLiteral("KIT1"));
    const qint64 pad = Builders::addPart(conn(), {.partNumber = "PAD", .name = "Pad"});
    openPage();
    // Adding the same item twice gives two PARTKITITEM rows rather than one merged row. Their
    // quantities sum to 2 + 1.5 = 3.5.
    addToKit(pad, kit, QStringLiteral("2"));
    addToKit(pad, kit, QStringLiteral("1.5"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTKITITEM WHERE PARTKIT = 'KIT1' AND PARTNUMBER = 'PAD' AND PARTNAME = 'Pad' "
                    "AND CREATEDBY = 'admin'"),
              2);
    EXPECT_DOUBLE_EQ(scalar("SELECT SUM(QUANTITY) FROM PARTKITITEM").toDouble(), 3.5);
    // Adding an item to a kit sets PARTKITITEM = 1 on the catalogue item.
    EXPECT_EQ(scalar("SELECT PARTKITITEM FROM PART WHERE ID = ?", {pad}).toInt(), 1);
    EXPECT_EQ(page->kitComponents().rowCount(), 2);

    // The ids are collected before any delete, so no delete runs while this result set is still
    // being stepped through.
    QSqlQuery lines = conn().exec(QStringLiteral("SELECT ID FROM PARTKITITEM"));
    QList<qint64> ids;
    while (lines.next())
        ids << lines.value(0).toLongLong();
    for (const qint64 line : ids) {
        UserInput::clickRow(page->kitComponents().grid(), line);
        dialogs.expect(Kind::Question, "Are you sure to delete?", Answer::Yes);
        // Each delete asks for confirmation first. Once both rows are gone, the item's PARTKITITEM
        // flag is still 1, so removing its components does not reset it.
        click("btnPartKitItemDelete");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTKITITEM"), 0);
    EXPECT_EQ(scalar("SELECT PARTKITITEM FROM PART WHERE ID = ?", {pad}).toInt(), 1);
}

// A kit deleted by another installation while the quantity is typed takes no component: the
// kit is read again before anything is written, and the item keeps its flag unset.
TEST_F(PartPageTest, AKitDeletedMeanwhileTakesNoComponent)
{
    const qint64 kit = addKit(QStringLiteral("KIT1"));
    const qint64 pad = Builders::addPart(conn(), {.partNumber = "PAD", .name = "Pad"});
    openPage();
    UserInput::clickRow(page->kitList().grid(), kit);
    clickRow(pad);
    // The then-callback runs when the input dialog answers. The kit therefore disappears after it
    // was selected but before anything is written.
    dialogs.expectInput("Please add the quantity of part need to be added", QStringLiteral("2")).then([&] {
        Connection other(db.path());
        other.exec(QStringLiteral("DELETE FROM PART WHERE ID = ?"), {kit});
    });
    dialogs.expect(Kind::Warning, "Another user has changed or deleted this record");
    // totalChanges counts only changes made through this connection, so the other connection's
    // delete is not included. An equal count afterwards shows that the page wrote nothing.
    const qint64 changes = conn().totalChanges();
    page->findChild<QAction*>(QStringLiteral("btnPartKitNew"))->trigger();
    // Both the input and the warning were consumed, so the page did read the kit again and
    // reported it gone.
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(conn().totalChanges(), changes);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTKITITEM"), 0);
    EXPECT_EQ(scalar("SELECT PARTKITITEM FROM PART WHERE ID = ?", {pad}).toInt(), 0);
}

TEST_F(PartPageTest, AQuantityThatIsNotAboveZeroWritesNothing)
{
    const qint64 kit = addKit(QStringLiteral("KIT1"));
    const qint64 pad = Builders::addPart(conn(), {.partNumber = "PAD", .name = "Pad"});
    openPage();
    // Zero, a negative number and a non-number are each refused, with a warning that repeats what
    // was typed.
    for (const char* typed : {"0", "-1", "abc"})
        addToKit(pad, kit, QString::fromLatin1(typed), true);
    addToKit(pad, kit, QString()); // empty: nothing, no message
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTKITITEM"), 0);
    // No component row was written, so the item's flag stays unset.
    EXPECT_EQ(scalar("SELECT PARTKITITEM FROM PART WHERE ID = ?", {pad}).toInt(), 0);
}

TEST_F(PartPageTest, AnItemThatAKitNamesIsNotDeleted)
{
    const qint64 kit = addKit(QStringLiteral("KIT1"));
    const qint64 pad = Builders::addPart(conn(), {.partNumber = "PAD", .name = "Pad"});
    openPage();
    addToKit(pad, kit, QStringLiteral("1"));
    clickRow(pad);
    const qint64 logBefore = errorLogSize();
    // The confirmation names the part number. After Yes, the usage check refuses the delete, the
    // row stays, and the log is unchanged.
    dialogs.expect(Kind::Question, "Delete \"PAD\"?", Answer::Yes);
    dialogs.expect(Kind::Warning, "still used by");
    click("btnDeletePart");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PART WHERE ID = ?", {pad}), 1);
    EXPECT_EQ(errorLogSize(), logBefore);
}

// "Put in stock": refused for kit components; the typed quantity (prefilled
// with the minimum order quantity) must be above 0; a booked item shows in the stock figure.
TEST_F(PartPageTest, PutInStockBooksABatchOfTheSelectedItem)
{
    const qint64 component = Builders::addPart(conn(), {.partNumber = "PAD"});
    conn().exec(QStringLiteral("UPDATE PART SET PARTKITITEM = 1 WHERE ID = ?"), {component});
    const qint64 oil = Builders::addPart(conn(), {.partNumber = "OIL"});
    // MINORDERQTY 4 is the value the quantity input is prefilled with. UNITPRICE 2.5 makes a
    // booking of 6 cost 6 × 2.5 = 15.
    conn().exec(QStringLiteral("UPDATE PART SET MINORDERQTY = 4, UNITPRICE = 2.5 WHERE ID = ?"), {oil});
    openPage();

    // The component carries PARTKITITEM = 1, so Put in stock is refused before any quantity is
    // asked for.
    clickRow(component);
    dialogs.expect(Kind::Warning, "This is a part kit item");
    click("btnPutPart");
    clickRow(oil);
    // An answer of 0 is rejected with an error and no batch is written.
    dialogs.expectInput("How many part would you like to book in?", "0");
    dialogs.expect(Kind::Error, "The quantity must be a number above 0!");
    click("btnPutPart");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTINVENTORY"), 0);

    dialogs.expectInput("How many part would you like to book in?", "6");
    dialogs.expect(Kind::Information, "Part has been successfully added!");
    click("btnPutPart");
    // The booked batch holds 6 at a TOTALPRICE of 15 with a NULL POID. The stock figure shows 6
    // without the row being clicked again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTINVENTORY WHERE PARTNUMBER = 'OIL' AND INSTOCK = 6 "
                    "AND TOTALPRICE = 15 AND POID IS NULL"), 1);
    EXPECT_EQ(text("lblpartinstock"), "6");
}

} // namespace
