#include "modules/fuel/FuelPageDecl.h"

#include "data/DataModule.h"
#include "modules/fuel/store/FillUpOrder.h"
#include "pages/record/RecordPage.h"

namespace {

// A fill-up from own stock takes its dealer, unit price and cost from the batch; its quantity
// is typed unless the stored fill-up already came from stock. The batch and the switch are
// locked once the batch has been lowered.
bool ownFuel(const RowValues& row)
{
    return !row.flag(QStringLiteral("FROMSTOCK"));
}
bool quantityTyped(const RowValues& row)
{
    return !row.storedFlag(QStringLiteral("FROMSTOCK"));
}
bool stockSwitch(const RowValues& row)
{
    return !(row.flag(QStringLiteral("FROMSTOCK")) && row.flag(QStringLiteral("STOCKOK")));
}
bool batchChoice(const RowValues& row)
{
    return row.flag(QStringLiteral("FROMSTOCK")) && !row.flag(QStringLiteral("STOCKOK"));
}

} // namespace

namespace FuelPageDecl {

RecordPageDecl fillUps()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblFuel");
    d.table = QStringLiteral("FUEL");
    d.buttons = ButtonNames::standard(QStringLiteral("Fuel"), 2, 2, 1);
    d.grid = QStringLiteral("DBGrid2");
    d.gridColumns = {{"ID", "title_2_0"},        {"DATE", "title_2_1"},      {"ODOMETER", "title_2_2"},
                     {"FUELTYPE", "title_2_3"},  {"BRAND", "title_2_4"},     {"PRODUCT", "title_2_5"},
                     {"STOCKID", "title_2_6"},   {"DEALER", "title_2_7"},    {"QUANTITY", "title_2_8"},
                     {"UNITPRICE", "title_2_9"}, {"MILEAGE", "title_2_10"},  {"COST", "title_2_11"},
                     {"CONSUMPTION", "title_2_12"}, {"DISTANCEPERUNIT", "title_2_13"}};
    d.fields = {
        // "Fuel"
        Field::role("DRIVER", "dbfueldriver", "fuel_driver", RoleSource::people({"DRIVER"})).withAdd("btnadd55"),
        Field::pick("FUELTYPE", "dbfuelfueltype", "fuel_fueltype", 0),
        // Empty at New: a forgotten odometer is asked for, never taken as a reading of 0.
        Field::number("ODOMETER", "dbfuelodometer", "fuel_odometer"),
        Field::number("MILEAGE", "dbfuelmileage", "fuel_mileage").withButton("btncalcfuelmileage", "="),
        Field::pick("BRAND", "dbfuelbrand", "fuel_brand", 17).withAdd("btnadd"),
        Field::date("DATE", "dbfueldate", "fuel_date"),
        Field::role("DEALER", "dbfueldealer", "fuel_dealer", RoleSource::partners({"PETROLSTATION"}))
            .withAdd("btnadd54")
            .enabledIf(ownFuel),
        Field::number("QUANTITY", "dbfuelquantity", "fuel_quantity")
            .zeroAtNew()
            .withButton("btncalcfuelquantity", "=")
            .enabledIf(quantityTyped),
        Field::number("UNITPRICE", "dbfuelunitprice", "fuel_unitprice")
            .withButton("btncalcfuelunitprice", "=")
            .enabledIf(ownFuel),
        Field::number("COST", "dbfuelcost", "fuel_cost")
            .zeroAtNew()
            .withButton("btncalcfuelcost", "=")
            .withButton("btnexchange", "E")
            .enabledIf(ownFuel),
        Field::check("FULL", "dbfuelfull", "fuel_full"),
        Field::pick("PRODUCT", "dbfuelproduct", "fuel_product", 20).withAdd("btnadd56"),
        Field::check("MISSED", "dbfuelmissed", "fuel_missed"),
        Field::check("FROMSTOCK", "dbfuelfromstock", "fuel_fromstock").enabledIf(stockSwitch),
        Field::pick("STOCKID", "dbfuelstockid", "fuel_stockid", 0).enabledIf(batchChoice),
        // Kept with the row but never shown.
        Field::check("STOCKOK", "dbfuelstockok", "fuel_stockok").hide(),
        // "Others"
        Field::text("REFERENCE", "dbfuelreference", "fuel_reference").onTab(1),
        Field::pick("TRIPID", "dbfueltripid", "fuel_trip", 0).onTab(1),
        Field::memo("NOTE", "dbfuelnote", "fuel_note").onTab(1),
        Field::check("BUSINESS", "dbfuelbusiness", "fuel_business").onTab(1),
        Field::pick("ACCOUNT", "dbfuelaccount", "fuel_account", 44).withAdd("btnadd93").onTab(1),
        Field::pick("STATE", "dbfuelstate", "fuel_state", 43).withAdd("btnadd52").onTab(1),
        // "Details"
        Field::pick("DRIVINGSTYLE", "dbfueldrivingstyle", "fuel_drivingstyle", 37).withAdd("btnadd44").onTab(2),
        Field::pick("TIRETYPE", "dbfueltiretype", "fuel_tiretype", 38).withAdd("btnadd45").onTab(2),
        Field::check("AIRCONDITION", "dbfuelaircondition", "fuel_aircondition").onTab(2),
        Field::check("WINTERUSAGE", "dbfuelwinterusage", "fuel_winterusage").onTab(2),
        Field::check("INSTRUCTOR", "dbfuelinstructor", "fuel_instructor").onTab(2),
        Field::number("UPHILL", "dbfueluphill", "fuel_uphill").onTab(2),
        Field::number("DIRTROAD", "dbfueldirtroad", "fuel_dirtroad").onTab(2),
        Field::number("CAPITAL", "dbfuelcapital", "fuel_capital").onTab(2),
        Field::number("COUNTYDOWN", "dbfuelcountydown", "fuel_countydown").onTab(2),
        Field::number("OUTOFTOWN", "dbfueloutoftown", "fuel_outoftown").onTab(2),
        Field::number("GROUND", "dbfuelground", "fuel_ground").onTab(2),
        Field::number("TRAFFICJAM", "dbfueltrafficjam", "fuel_trafficjam").onTab(2),
    };
    // The odometer first: it is the key edit. Without a date the fill-up has no place among
    // the vehicle's others.
    d.required = {"ODOMETER", "QUANTITY", "COST", "FUELTYPE", "DATE"};
    d.notNegative = {"ODOMETER", "QUANTITY", "UNITPRICE", "COST"};
    d.owner = OwnerDecl::currentVehicle();
    // In odometer order, as the (VEHICLEID, ODOMETER) index gives them without a sort; equal
    // odometers come in the order they were stored.
    d.readOrder = {QStringLiteral("ODOMETER")};
    d.save.odometer.source = QStringLiteral("msg_60");
    // A fill-up whose date and odometer contradict the vehicle's others is saved only after the
    // user confirms it.
    d.save.questions = {{QStringLiteral("msg_24"), [](const RecordPage& page, int row) {
                             const Dataset& ds = page.dataset();
                             return FillUpOrder::question(page.dataModule().connection(), page.vehicle(),
                                                          ds.value(row, QStringLiteral("DATE")),
                                                          ds.value(row, QStringLiteral("ODOMETER")), ds.id(row));
                         }}};
    d.listLoader = QStringLiteral("LoadFuelLists");
    d.changeHandler = QStringLiteral("dbfueldriverChange");
    d.deleteQuestion = {QStringLiteral("delete_fillup"), {QStringLiteral("DATE"), QStringLiteral("ODOMETER")}};
    d.pageControl = QStringLiteral("PageControl2");
    d.tabs = {QStringLiteral("fuel_tab_fuel"), QStringLiteral("fuel_tab_others"), QStringLiteral("fuel_tab_details")};
    // The vehicle's fuel types, and per type the used quantity and the average consumption.
    d.figures = {
        {"fueltype1", "fuel_type1", 0, 0},
        {"fueltype2", "fuel_type2", 1, 0},
        {"usedquantity1", "fuel_usedquantity", 0, 1, 2},
        {"usedquantity2", "", 1, 1},
        {"avgconsumption1", "fuel_avgconsumption", 0, 2, 2},
        {"avgconsumption2", "", 1, 2},
    };
    return d;
}

} // namespace FuelPageDecl
