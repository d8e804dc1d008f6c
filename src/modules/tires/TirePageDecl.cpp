/*
 * Declares the older tire page as data that the record page machinery reads. tireCosts names the
 * expenses of origin TireCost on TIRE records that are summed and checked against the record's
 * cost. tireDecl names the TIRE dataset, its grid columns, its fields with their "=" and add
 * buttons, its three tabs, and the ten inputs of an additional expense on the AddCost tab. The two
 * declarations are tied by control names: the "costproblem" mark and the "totalcost" and
 * "btnCostUpdate" names in tireCosts refer to controls the page builds.
 */
#include "modules/tires/TirePageDecl.h"

#include "data/OriginExpense.h"

CostSumMember TirePageDecl::tireCosts()
{
    CostSumMember member = CostSumMember::expenses(QStringLiteral("TIRE"), OriginExpense::TireCost);
    // The sum check is set not to follow the total-cost control.
    member.followsTotalCostControl = false;
    // The mark is the button declared beside COST in tireDecl's fields, so the two names have to
    // stay equal.
    member.mark = QStringLiteral("costproblem");
    member.sumLabel = QStringLiteral("totalcost");
    member.update = QStringLiteral("btnCostUpdate");
    return member;
}

RecordPageDecl TirePageDecl::tireDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblTire");
    d.table = QStringLiteral("TIRE");
    // The standard button set is named from "Tire" with these three numbers, as they stand.
    d.buttons = ButtonNames::standard(QStringLiteral("Tire"), 13, 9, 8);
    d.grid = QStringLiteral("DBGrid16");
    // Each pair is a column and its caption key. ODOMETERTO, DATETO, QUANTITY, UNITPRICE and
    // several other fields are edited but not shown in the grid.
    d.gridColumns = {{"ID", "title_16_1"},           {"TIREID", "title_16_2"},    {"ACTION", "title_16_3"},
                     {"ODOMETERFROM", "title_16_4"}, {"DISTANCE", "title_16_5"},  {"DATEFROM", "title_16_6"},
                     {"DEALER", "title_16_7"},       {"MANUFACTURER", "title_16_8"}, {"MODEL", "title_16_9"},
                     {"COST", "title_16_10"},        {"TIRELOCATION", "title_16_11"}, {"STATUS", "title_16_12"},
                     {"CHECKDATE", "title_16_13"},   {"TREAD", "title_16_14"},    {"PRESSURE", "title_16_15"}};
    // TIREID gets a new code from the TirePrefix setting at New. COST carries both its "="
    // calculator and the cost-problem mark.
    d.fields = {
        Field::text("TIREID", "dbtireID", "tire_id").atNew(AtNew::recordCode(ConfigKeys::TirePrefix)),
        Field::pick("ACTION", "dbtireaction", "tire_action", 12).withAdd("btnadd17"),
        Field::number("ODOMETERFROM", "dbtireodometerstart", "tire_odometerstart"),
        Field::number("ODOMETERTO", "dbtireodometerend", "tire_odometerend"),
        Field::date("DATEFROM", "dbtirestart", "tire_start"),
        Field::date("DATETO", "dbtireend", "tire_end"),
        Field::number("QUANTITY", "dbtirequantity", "tire_quantity").withButton("btncalctire", "="),
        Field::number("UNITPRICE", "dbtireunitprice", "tire_unitprice").withButton("btncalctire1", "="),
        Field::number("COST", "dbtirecost", "tire_cost")
            .withButton("btncalctire2", "=")
            .withButton("costproblem", QStringLiteral("\u25CF")),
        Field::check("INUSE", "dbtireinuse", "tire_inuse"),
        Field::number("DISTANCE", "dbtiredistance", "tire_distance").withButton("btncalctire3", "="),
        Field::role("MANUFACTURER", "dbtiremanufacturer", "tire_manufacturer", RoleSource::partners({"MANUFACTURER"}))
            .withAdd("btnadd68"),
        Field::pick("MODEL", "dbtiremodel", "tire_model", 15).withAdd("btnadd18"),
        Field::date("WARRANTY", "dbtirewarranty", "tire_warranty").onTab(TirePageDecl::Others),
        Field::pick("TIRELOCATION", "dbtirelocation", "tire_location", 16).withAdd("btnadd19").onTab(TirePageDecl::Others),
        Field::pick("STATUS", "dbtirestatus", "tire_status", 22).withAdd("btnadd23").onTab(TirePageDecl::Others),
        Field::date("CHECKDATE", "dbtireinspectiondate", "tire_checkdate").onTab(TirePageDecl::Others),
        Field::number("TREAD", "dbtiretread", "tire_tread").onTab(TirePageDecl::Others),
        Field::number("PRESSURE", "dbtirepressure", "tire_pressure").onTab(TirePageDecl::Others),
        Field::memo("NOTE", "dbtirenote", "tire_note").onTab(TirePageDecl::Others).withHeight(60),
        Field::role("DEALER", "dbtirevendor", "tire_vendor", RoleSource::partners({"DEALER"}))
            .withAdd("btnadd69")
            .onTab(TirePageDecl::Others),
        Field::text("SIZE", "dbtiresize", "tire_size").onTab(TirePageDecl::Others),
        Field::pick("TRIPID", "dbtiretripid", "tire_trip", 0).onTab(TirePageDecl::Others),
    };
    // Only TIREID is required, and it is already filled at New, so a new record can be saved with
    // everything else empty.
    d.required = {"TIREID"};
    // Records belong to the current vehicle.
    d.owner = OwnerDecl::currentVehicle();
    d.radios = {QStringLiteral("INUSE"), QStringLiteral("all4"), QStringLiteral("active4"), QStringLiteral("inactive4"),
                QStringLiteral("tire_radio_inuse"), QStringLiteral("tire_radio_notinuse")};
    // Save checks ODOMETERFROM and ODOMETERTO as odometer readings, with msg_64 as the declared
    // source.
    d.save.odometer.source = QStringLiteral("msg_64");
    d.save.odometer.columns = {QStringLiteral("ODOMETERFROM"), QStringLiteral("ODOMETERTO")};
    // Rows are coloured by how near their CHECKDATE is.
    d.colours.dueDate = QStringLiteral("CHECKDATE");
    d.listLoader = QStringLiteral("LoadTireLists");
    d.changeHandler = QStringLiteral("dbtireactionChange");
    d.pageControl = QStringLiteral("PageControl10");
    // The tabs are listed in the order of the Tab enum (Basic, Others, AddCost), because fields
    // and tools refer to tabs by those values.
    d.tabs = {QStringLiteral("tire_tab_basic"), QStringLiteral("tire_tab_others"), QStringLiteral("tire_cost_tab_add")};
    d.details.tabControl = QStringLiteral("costpage");
    // The additional expense is entered on a tab of the edit area and listed below: the switch
    // shows or hides both.
    d.details.shownBy = {ConfigKeys::TireSubModule, {TirePageDecl::AddCost}};
    // Each tool built here goes on the panel of the AddCost tab. A list of 0 means no pick list.
    const auto panel = [](const char* name, const char* caption, ToolKind kind, int list = 0) {
        return ToolDecl{QLatin1String(name), QLatin1String(caption), ToolPlace::Panel, kind, list, {}, TirePageDecl::AddCost};
    };
    // The order matters: the line below reaches the paid-to picker by its index, 3, so inserting a
    // tool before it would move that setting to another input.
    d.tools = {panel("dbaddcostdate", "tire_cost_date", ToolKind::Date),
               panel("dbaddcostname", "tire_cost_name", ToolKind::Edit),
               panel("dbaddcosttotal", "tire_cost_total", ToolKind::Number),
               panel("dbaddcostpaidto", "tire_cost_paidto", ToolKind::Picker),
               panel("dbaddcosttype", "tire_cost_type", ToolKind::Picker, 9),
               panel("dbaddcostreference", "tire_cost_reference", ToolKind::Edit),
               panel("dbaddcostnet", "tire_cost_net", ToolKind::Number),
               panel("dbaddcosttax", "tire_cost_tax", ToolKind::Number),
               panel("dbaddcostdiscount", "tire_cost_discount", ToolKind::Number),
               panel("dbaddcostclosed", "tire_cost_closed", ToolKind::CheckBox)};
    // The paid-to picker takes partners with no role list, unlike the MANUFACTURER and DEALER
    // fields, which restrict theirs.
    d.tools[3].roleSource = RoleSource::partners();
    return d;
}
