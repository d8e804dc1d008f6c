/*
 * Builds the plain RecordPageDecl values the part page is made from: the catalogue with its
 * fields, tabs, required and key columns, calculator buttons, figures, grid menu and stock tool,
 * plus the kit list and the kit components below it. RecordPage turns these values into widgets
 * and datasets. The object names given here for buttons, figures, menu entries and tool buttons
 * must match the ones PartPage later looks up through button(), figure(), menuAction() and
 * connect; a renamed entry on one side only leaves that control unwired. The components
 * declaration is owned by the kit list, so it follows the selected kit.
 */
#include "modules/parts/PartPageDecl.h"

#include "data/ConfigKeys.h"

RecordPageDecl PartPageDecl::part()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPart");
    d.table = QStringLiteral("PART");
    d.buttons = ButtonNames::standard(QStringLiteral("Part"), 10, 6, 0);
    d.grid = QStringLiteral("DBGrid13");
    d.gridColumns = {{"ID", "title_13_1"},        {"PARTNUMBER", "title_13_2"}, {"SUPPLIERID", "title_13_3"},
                     {"NAME", "title_13_4"},      {"MANUFACTURER", "title_13_5"}, {"DEALER", "title_13_6"},
                     {"NET", "title_13_7"},       {"TAX", "title_13_8"},        {"DISCOUNT", "title_13_9"},
                     {"TAXPERCENT", "title_13_10"}, {"FREIGHT", "title_13_11"}, {"UNITPRICE", "title_13_12"},
                     {"PRICE", "title_13_13"},    {"SITE", "title_13_14"},      {"UPDATEDON", "title_13_15"}};
    // notGlobal enables the vehicle picker only while USEFORALL is unticked. fluid enables FUEL
    // only while FLUID is ticked, which matches writeBeforeRow clearing FUEL for non-fluids.
    const auto notGlobal = [](const RowValues& row) { return !row.flag(QStringLiteral("USEFORALL")); };
    const auto fluid = [](const RowValues& row) { return row.flag(QStringLiteral("FLUID")); };
    d.fields = {
        Field::text("PARTNUMBER", "dbpartnumber", "part_number").atNew(AtNew::recordCode(ConfigKeys::PartPrefix)),
        Field::text("NAME", "dbpartname", "part_name"),
        Field::text("SUPPLIERID", "dbpartsupplierid", "part_supplierid"),
        Field::role("MANUFACTURER", "dbpartmanufacturer", "part_manufacturer", RoleSource::partners({"MANUFACTURER"}))
            .withAdd(QStringLiteral("btnadd63")),
        Field::role("DEALER", "dbpartdealer", "part_dealer", RoleSource::partners({"DEALER"}))
            .withAdd(QStringLiteral("btnadd64")),
        Field::pick("MEASURE", "dbpartmeasure", "part_measure", 14).withAdd(QStringLiteral("btnadd32")),
        Field::role("SITE", "dbpartsite", "part_site", RoleSource::sites()),
        Field::check("ACTIVE", "dbpartactive", "part_active"),
        Field::check("USEFORALL", "dbpartuseforall", "part_useforall").inGroup(QStringLiteral("part_grp_use")),
        Field::role("VEHICLEID", "dbpartvehicle", "part_vehicle", RoleSource::vehicles().ofChosenSite())
            .inGroup(QStringLiteral("part_grp_use"))
            .enabledIf(notGlobal),
        Field::check("PART", "dbpartpart", "part_part").inGroup(QStringLiteral("part_grp_kind")),
        Field::check("MATERIAL", "dbpartmaterial", "part_material").inGroup(QStringLiteral("part_grp_kind")),
        Field::check("FLUID", "dbpartfluid", "part_fluid").inGroup(QStringLiteral("part_grp_kind")),
        Field::check("FUEL", "dbpartfuel", "part_fuel").inGroup(QStringLiteral("part_grp_kind")).enabledIf(fluid),
        Field::check("PARTKIT", "dbpartkit", "part_kit").inGroup(QStringLiteral("part_grp_kind")),
        Field::readOnly("PARTKITITEM", "dbpartkititem", "part_kititem").inGroup(QStringLiteral("part_grp_kind")),

        Field::number("NET", "dbpartnet", "part_net").onTab(Prices),
        Field::number("TAXPERCENT", "dbparttaxpercent", "part_taxpercent").onTab(Prices),
        Field::number("TAX", "dbparttax", "part_tax").onTab(Prices).withButton(TaxCalc, QStringLiteral("=")),
        Field::number("DISCOUNT", "dbpartdiscount", "part_discount").onTab(Prices),
        Field::number("FREIGHT", "dbpartfreight", "part_freight").onTab(Prices),
        Field::number("UNITPRICE", "dbpartunitprice", "part_unitprice").onTab(Prices).withButton(PriceCalc, QStringLiteral("=")),
        Field::number("PRICE", "dbpartprice", "part_price").onTab(Prices),
        Field::date("UPDATEDON", "dbpartupdatedon", "part_updatedon").onTab(Prices),

        Field::check("INVENTORYTRACKED", "dbpartinventorytracked", "part_tracked").onTab(Stock),
        Field::number("MINIMUMSTOCK", "dbpartminimumstock", "part_minimumstock").onTab(Stock),
        Field::number("MAXIMUMSTOCK", "dbpartmaximumstock", "part_maximumstock").onTab(Stock),
        Field::number("MINORDERQTY", "dbpartminorderqty", "part_minorderqty").onTab(Stock),
        Field::number("WARRANTYDAY", "dbpartwarrantyday", "part_warrantyday").onTab(Stock),
        Field::number("WARRANTYODO", "dbpartwarrantyodo", "part_warrantyodo").onTab(Stock),

        Field::memo("DESCRIPTION", "dbpartdescription", "part_description").onTab(Description).withHeight(80),
        Field::picture("PICTURE", "dbpartpicture",
                       {QStringLiteral("lblchangepartpicture"), QStringLiteral("part_changepicture"),
                        QStringLiteral("lblclearpartpicture"), QStringLiteral("part_clearpicture")})
            .onTab(Description),
    };
    // UNITPRICE is required, and the price "=" button can fill it from the other price fields.
    d.required = {"PARTNUMBER", "NAME", "UNITPRICE"};
    // PARTNUMBER is also the key the page uses elsewhere: the stock figures and the kit link both
    // go by it, not by ID.
    d.keyField = QStringLiteral("PARTNUMBER");
    d.colours.state = QStringLiteral("ACTIVE");
    // The SITE column lets the catalogue follow the site filter, as kitList does below.
    d.siteColumn = QStringLiteral("SITE");
    d.listLoader = QStringLiteral("LoadPartLists");
    d.changeHandler = QStringLiteral("dbpartnumberChange");
    d.pageControl = QStringLiteral("PageControl3");
    d.tabs = {QStringLiteral("part_tab_general"), QStringLiteral("part_tab_prices"), QStringLiteral("part_tab_stock"),
              QStringLiteral("part_tab_description")};
    d.details.tabControl = QStringLiteral("pgpartkits");
    // The label names are the ones showFigures writes the stock and on-order texts into.
    d.figures = {{StockFigure, QStringLiteral("part_instock"), 0, 0}, {OrderFigure, QStringLiteral("part_onorder"), 0, 1}};
    // "Add Part to Kit" on the catalogue grid's menu.
    d.gridMenu = {{QStringLiteral("btnPartKitNew"), QStringLiteral("part_addtokit")}};
    // btnPutPart is the tool button PartPage connects to btnPutPartClick.
    d.tools = {{QStringLiteral("btnPutPart"), QStringLiteral("part_putinstock"), ToolPlace::AfterRefresh}};
    return d;
}

// The kits: active catalogue items flagged PARTKIT, narrowed by the site filter too.
RecordPageDecl PartPageDecl::kitList()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPartKit");
    // The kit list reads the same PART table as the catalogue, through its own dataset.
    d.table = QStringLiteral("PART");
    d.grid = QStringLiteral("DBGrid58");
    d.gridColumns = {{"ID", "title_58_1"}, {"PARTNUMBER", "title_58_2"}, {"NAME", "title_58_3"}};
    d.siteColumn = QStringLiteral("SITE");
    // This tab control holds the components page that PartPage adds to the kit page.
    d.details.tabControl = QStringLiteral("pgpartkititems");
    return d;
}

// The components of the selected kit; they are added from the catalogue grid's menu.
RecordPageDecl PartPageDecl::kitComponents()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPartKitItem");
    d.table = QStringLiteral("PARTKITITEM");
    // Only delete, cancel and refresh are named, so no New or Save button is declared for
    // components.
    d.buttons.remove = QStringLiteral("btnPartKitItemDelete");
    d.buttons.cancel = QStringLiteral("btnPartKitItemCancel");
    d.buttons.refresh = QStringLiteral("btnPartKitItemRefresh");
    d.grid = QStringLiteral("DBGrid70");
    d.gridColumns = {{"ID", "title_70_1"},
                     {"PARTNUMBER", "title_70_2"},
                     {"PARTNAME", "title_70_3"},
                     {"QUANTITY", "title_70_4"},
                     {"MEASURE", "title_70_5"}};
    // Ties the components to the current row of tblPartKit, matching the kit's PARTNUMBER with the
    // component rows' PARTKIT column.
    d.owner = OwnerDecl{QStringLiteral("tblPartKit"), QStringLiteral("PARTNUMBER"), QStringLiteral("PARTKIT")};
    return d;
}
