/*
 * The part inventory page is declared for RecordPage, and only LOCATION, BIN, ROW and AISLE are
 * editable fields. A zero-stock check box is added after Refresh. Ticking it installs an extra row
 * filter, unticking removes it, and liftOwnFilter unticks it when RecordPage asks. rowColour picks
 * each row's tint from the sign of its counted INSTOCK.
 */
#include "modules/parts/PartInventoryPage.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/StockQuantity.h"
#include "pages/record/RowColouring.h"
#include "shell/ErrorLog.h"

#include <QCheckBox>

namespace {

RecordPageDecl inventoryDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPartInventory");
    d.table = QStringLiteral("PARTINVENTORY");
    d.buttons.save = QStringLiteral("btnSavePartBin");
    d.buttons.cancel = QStringLiteral("btnCancelPartBin");
    d.buttons.refresh = QStringLiteral("btnRefreshPartInventory");
    d.buttons.home = QStringLiteral("btnHome26");
    d.buttons.exportButton = QStringLiteral("btnExportPartInventory");
    d.grid = QStringLiteral("DBGrid33");
    d.gridColumns = {{"ID", "title_33_0"},          {"PARTNUMBER", "title_33_1"},  {"SUPPLIERID", "title_33_2"},
                     {"NAME", "title_33_3"},        {"FUEL", "title_33_4"},        {"MANUFACTURER", "title_33_5"},
                     {"DEALER", "title_33_6"},      {"INSTOCK", "title_33_7"},     {"MEASURE", "title_33_8"},
                     {"UNITPRICE", "title_33_9"},   {"TOTALPRICE", "title_33_10"}, {"BOOKINGDATE", "title_33_11"},
                     {"LOCATION", "title_33_12"},   {"AISLE", "title_33_13"},      {"ROW", "title_33_14"},
                     {"BIN", "title_33_15"},        {"POID", "title_33_16"},       {"POUSERID", "title_33_17"},
                     {"USEUP", "title_33_18"},      {"WARRANTYDAY", "title_33_19"}, {"SITE", "title_33_20"},
                     {"WARRANTYODO", "title_33_21"}, {"PARTKIT", "title_33_22"}};
    d.fields = {
        Field::pick("LOCATION", "dbpartinvlocation", "title_33_12", 27).withAdd(QStringLiteral("btnadd33")),
        Field::text("BIN", "dbpartinvbin", "title_33_15"),
        Field::text("ROW", "dbpartinvrow", "title_33_14"),
        Field::text("AISLE", "dbpartinvaisle", "title_33_13"),
    };
    d.siteColumn = QStringLiteral("SITE");
    d.listLoader = QStringLiteral("LoadPartInventoryLists");
    d.changeHandler = QStringLiteral("dbpartinvChange");
    d.tools = {{QStringLiteral("cbZeroStock"), QStringLiteral("inv_zerostock"), ToolPlace::AfterRefresh,
                ToolKind::CheckBox}};
    return d;
}

} // namespace

PartInventoryPage::PartInventoryPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, inventoryDecl(), parent)
{
    // tool returns the declared widget, which is cast to reach the check box's toggled signal.
    connect(qobject_cast<QCheckBox*>(tool(QStringLiteral("cbZeroStock"))), &QCheckBox::toggled, this,
            &PartInventoryPage::cbZeroStockClick);
}

void PartInventoryPage::cbZeroStockClick(bool excluded)
{
    guarded("cbZeroStockClick", [&] {
        // The site is narrowed by the page itself; the box only leaves the empty batches out.
        if (excluded)
            setExtraFilter(
                [](const Dataset::RowView& row) { return StockQuantity::counted(row.value(QStringLiteral("INSTOCK"))) != 0; });
        else
            setExtraFilter(nullptr);
    });
}

bool PartInventoryPage::liftOwnFilter()
{
    auto* box = qobject_cast<QCheckBox*>(tool(QStringLiteral("cbZeroStock")));
    // False means nothing was lifted: the box is missing or already unticked.
    if (!box || !box->isChecked())
        return false;
    // Unticking runs cbZeroStockClick, which drops the term.
    box->setChecked(false);
    // The filter is already gone because setChecked emitted toggled synchronously.
    return true;
}

quint32 PartInventoryPage::rowColour(int row) const
{
    // Three values by sign: INSTOCK 2.5 gives the first, -1 the second, and 0 the third.
    const double inStock = StockQuantity::counted(dataset().value(row, QStringLiteral("INSTOCK")));
    if (inStock > 0)
        return 0xA6ECB0;
    return inStock < 0 ? 0x9393FF : 0xC1FFFF;
}
