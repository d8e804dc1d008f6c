// The Part Inventory page offscreen: where a batch is stored is saved without undoing a stock
// change another installation made meanwhile, and rows are coloured by the sign of the stock.
#include "modules/parts/PartInventoryPage.h"

#include "data/ConfigKeys.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RowColouring.h"

#include "support/PageTest.h"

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

} // namespace
