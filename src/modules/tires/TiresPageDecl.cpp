/*
 * Declares the modern tire inventory and its history. tires() names the TIRES dataset and grid,
 * its fields, its two tabs (inventory and wheels), two tools after Refresh, and the
 * "pgtirehistory" control that holds the history. history() names the TIRETRACK operations, linked
 * to the inventory by TIREID, edited in their grid and exported with one button. TiresPage builds
 * its page from tires() and its detail page from history().
 */
#include "modules/tires/TiresPageDecl.h"

#include "data/ConfigKeys.h"

RecordPageDecl TiresPageDecl::tires()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblTires");
    d.table = QStringLiteral("TIRES");
    // The standard buttons are named from "Tires" with these numbers, as they stand.
    d.buttons = ButtonNames::standard(QStringLiteral("Tires"), 43, 25, 0);
    d.grid = QStringLiteral("DBGrid57");
    d.gridColumns = {{"ID", "title_57_1"},      {"TIREID", "title_57_2"},   {"DOT", "title_57_3"},
                     {"TYPE", "title_57_4"},    {"MANUFACTURER", "title_57_5"}, {"MODEL", "title_57_6"},
                     {"SIZE", "title_57_7"},    {"PURDATE", "title_57_8"},  {"MILEAGE", "title_57_9"},
                     {"VEHICLE", "title_57_10"}, {"POSITION", "title_57_11"}, {"MOUNTED", "title_57_12"},
                     {"INACTIVE", "title_57_13"}};
    d.fields = {
        Field::text("TIREID", "dbtiresid", "tires_id").atNew(AtNew::recordCode(ConfigKeys::TirePrefix)),
        Field::text("DOT", "dbtiresdot", "tires_dot"),
        Field::role("MANUFACTURER", "dbtiresmanufacturer", "tires_manufacturer", RoleSource::partners({"MANUFACTURER"}))
            .withAdd("btnadd81"),
        Field::pick("MODEL", "dbtiresmodel", "tires_model", 15).withAdd("btnadd29"),
        Field::check("INACTIVE", "dbtiresinactive", "tires_inactive"),
        Field::pick("TYPE", "dbtirestype", "tires_type", 38).withAdd("btnadd30"),
        Field::text("SIZE", "dbtiressize", "tires_size"),
        Field::role("DEALER", "dbtiresdealer", "tires_dealer", RoleSource::partners({"DEALER"})).withAdd("btnadd82"),
        Field::number("PURPRICE", "dbtirespurchaseprice", "tires_price"),
        Field::check("USED", "dbtiresused", "tires_used"),
        Field::check("ORIGINAL", "dbtiresoriginal", "tires_original"),
        Field::number("PURODO", "dbtirespurchasemileage", "tires_purodo"),
        Field::number("WARODO", "dbtireswarrantyodometer", "tires_warodo"),
        Field::date("WARDATE", "dbtireswarrantydate", "tires_wardate"),
        Field::date("PURDATE", "dbtirespurchasedate", "tires_purdate").atNew(AtNew::today()),
        Field::pick("ACCOUNT", "dbtiresaccount", "tires_account", 44).withAdd("btnadd89"),
    };
    // Both required fields are filled at New, TIREID with a code and PURDATE with today.
    d.required = {"TIREID", "PURDATE"};
    d.listLoader = QStringLiteral("LoadTiresLists");
    d.changeHandler = QStringLiteral("dbtiresidChange");
    d.pageControl = QStringLiteral("PageControl17");
    d.tabs = {QStringLiteral("tires_tab_inventory"), QStringLiteral("tires_tab_wheels")};
    // MileageUpdate is the same name TiresPage uses to find, enable and disable this button.
    d.tools = {{QStringLiteral("btnOldTireModule"), QStringLiteral("tires_oldmodule"), ToolPlace::AfterRefresh},
               {MileageUpdate, QStringLiteral("tires_mileageupdate"), ToolPlace::AfterRefresh}};
    // The history page is placed in this tab control.
    d.details.tabControl = QStringLiteral("pgtirehistory");
    return d;
}

// The selected tire's operations, with their Export only.
RecordPageDecl TiresPageDecl::history()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("qryTireTrack");
    d.table = QStringLiteral("TIRETRACK");
    // Only the export button is named, so the history has no New, Save or Delete buttons.
    d.buttons.exportButton = QStringLiteral("btnExport27");
    d.grid = QStringLiteral("DBGrid65");
    d.gridColumns = {{"ID", "title_65_1"},          {"DATE", "title_65_2"},       {"ODOMETER", "title_65_3"},
                     {"VEHICLE", "title_65_4"},     {"POSITION", "title_65_5"},   {"MILEAGE", "title_65_6"},
                     {"MOUNT", "title_65_7"},       {"DISMOUNT", "title_65_8"},   {"INSPECTION", "title_65_9"},
                     {"REPAIR", "title_65_10"},     {"OTHER", "title_65_11"},     {"OPERATION", "title_65_12"},
                     {"COST", "title_65_13"},       {"GARAGE", "title_65_14"},    {"TECHNICIAN", "title_65_15"},
                     {"TREAD", "title_65_16"},      {"PRESSURE", "title_65_17"}};
    // The current tblTires row's TIREID selects the history rows with the same TIREID.
    d.owner = OwnerDecl{QStringLiteral("tblTires"), QStringLiteral("TIREID"), QStringLiteral("TIREID")};
    // The history is edited in its grid, with no separate editing fields.
    d.arrangement = Arrangement::EditedInGrid;
    return d;
}
