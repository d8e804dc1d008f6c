// The Part Inventory page offscreen: where a batch is stored is saved without undoing a stock
// change another installation made meanwhile, rows are coloured by the sign of the stock, and a
// saved batch that is hidden now clears the zero-stock box or is announced as hidden by the site.
#include "modules/parts/PartInventoryPage.h"

#include "data/ConfigKeys.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/SiteFilter.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RowColouring.h"

#include "support/PageTest.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QColor>

namespace {

class PartInventoryPageTest : public PageTest<PartInventoryPage> {};

TEST_F(PartInventoryPageTest, ABinSavedWhileAnotherInstallationTookStockKeepsBoth)
{
    const qint64 batch = Builders::addBatch(conn(), {.partNumber = "OIL", .inStock = 10});
    openPage();
    clickRow(batch);
    type("dbpartinvbin", "B7");
    {
        Connection other(db.path());
        other.exec(QStringLiteral("UPDATE PARTINVENTORY SET INSTOCK = INSTOCK - 4 WHERE ID = ?"), {batch});
    }
    click("btnSavePartBin");
    EXPECT_EQ(scalar("SELECT BIN FROM PARTINVENTORY WHERE ID = ?", {batch}).toString(), "B7");
    EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {batch}).toDouble(), 6.0);
}

TEST_F(PartInventoryPageTest, RowsAreColouredByTheSignOfTheStock)
{
    setConfig(ConfigKeys::ColouredGrid, true);
    const qint64 some = Builders::addBatch(conn(), {.partNumber = "A", .inStock = 2});
    const qint64 none = Builders::addBatch(conn(), {.partNumber = "B", .inStock = 0});
    const qint64 short_ = Builders::addBatch(conn(), {.partNumber = "C", .inStock = -1});
    const qint64 current = Builders::addBatch(conn(), {.partNumber = "D", .inStock = 1});
    openPage();
    page->dataset().locateId(current);
    const auto brush = [&](qint64 id) {
        const QModelIndex index = page->grid()->model()->index(page->dataset().findId(id), 0);
        return page->grid()->model()->data(index, Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(brush(some), RowColouring::toColor(0xA6ECB0));
    EXPECT_EQ(brush(none), RowColouring::toColor(0xC1FFFF));
    EXPECT_EQ(brush(short_), RowColouring::toColor(0x9393FF));
}

TEST_F(PartInventoryPageTest, TheZeroStockBoxLeavesEmptyBatchesOut)
{
    const qint64 some = Builders::addBatch(conn(), {.partNumber = "A", .inStock = 2});
    const qint64 none = Builders::addBatch(conn(), {.partNumber = "B", .inStock = 0});
    openPage();
    EXPECT_GE(page->dataset().findId(none), 0);
    widget<QCheckBox>("cbZeroStock")->click();
    EXPECT_LT(page->dataset().findId(none), 0);
    EXPECT_GE(page->dataset().findId(some), 0);
    widget<QCheckBox>("cbZeroStock")->click();
    EXPECT_GE(page->dataset().findId(none), 0);
}

// A saved batch that the zero-stock box hides now (another installation took its last units):
// the box is cleared, msg_228 tells it, and the batch stays the current row.
TEST_F(PartInventoryPageTest, ASavedBatchHiddenByTheZeroStockBoxClearsTheBox)
{
    const qint64 batch = Builders::addBatch(conn(), {.partNumber = "OIL", .inStock = 2});
    Builders::addBatch(conn(), {.partNumber = "FILTER", .inStock = 5});
    openPage();
    widget<QCheckBox>("cbZeroStock")->click();
    clickRow(batch);
    type("dbpartinvbin", "B1");
    {
        Connection other(db.path());
        other.exec(QStringLiteral("UPDATE PARTINVENTORY SET INSTOCK = 0 WHERE ID = ?"), {batch});
    }
    dialogs.expect(Kind::Information, "Record visibility changed, so filtering has been disabled!");
    click("btnSavePartBin");
    EXPECT_FALSE(widget<QCheckBox>("cbZeroStock")->isChecked());
    const Dataset& ds = page->dataset();
    ASSERT_GE(ds.currentRow(), 0);
    EXPECT_EQ(ds.id(ds.currentRow()), batch);
    EXPECT_EQ(scalar("SELECT BIN FROM PARTINVENTORY WHERE ID = ?", {batch}).toString(), "B1");
}

// A saved batch that another installation moved to another site meanwhile is announced as
// hidden by the site (msg_229); nothing is cleared.
TEST_F(PartInventoryPageTest, ASavedBatchOfAnotherSiteNowIsAnnounced)
{
    Builders::insertRow(conn(), QStringLiteral("SITE"), {{"NAME", "North"}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), QStringLiteral("SITE"), {{"NAME", "South"}, {"ACTIVE", 1}});
    const qint64 batch = Builders::addBatch(conn(), {.partNumber = "OIL", .inStock = 2});
    conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET SITE = 'North' WHERE ID = ?"), {batch});
    dm.siteFilter().choose(QStringLiteral("North"));
    openPage();
    clickRow(batch);
    type("dbpartinvbin", "B2");
    {
        Connection other(db.path());
        other.exec(QStringLiteral("UPDATE PARTINVENTORY SET SITE = 'South' WHERE ID = ?"), {batch});
    }
    dialogs.expect(Kind::Information, "Updated record has been hidden because of site selection!");
    click("btnSavePartBin");
    EXPECT_LT(page->dataset().findId(batch), 0);
    EXPECT_EQ(scalar("SELECT BIN FROM PARTINVENTORY WHERE ID = ? AND SITE = 'South'", {batch}).toString(), "B2");
    dm.siteFilter().clear();
}

} // namespace
