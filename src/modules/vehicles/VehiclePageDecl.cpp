/*
 * Builds the declaration that the generic record page reads for vehicles: the dataset and table,
 * button names, grid columns, every field editor with its tab and framed group, the required and
 * not-negative checks, the filter radios, the tab layout and two steps that a save runs after
 * writing. The helpers in the anonymous namespace derive each editor's object name and caption id
 * from its column, so most entries give only a column and a tab. The returned RecordPageDecl is
 * plain data. Both save steps are keyed on the vehicle's IDNAME: the purchase odometer handover
 * and the refiguring of the vehicle's fill-ups.
 */
#include "modules/vehicles/VehiclePageDecl.h"

#include "data/FuelAverage.h"
#include "data/export/SpreadsheetExporter.h"

namespace VehiclePageDecl {

namespace {

const QString PictureColumn = QStringLiteral("PICTURE");
const QString ConsumptionColumn = QStringLiteral("CONSUMPTION");
// The number of consumption radio buttons; they are numbered from 1, so the last one carries the
// value 5.
constexpr int ConsumptionMethods = 5;

// Editors are named "dbvehicle" and captioned "vfld_" after their column, unless given.
using MakeField = FieldDecl (*)(const QString& column, const QString& objectName, const QString& captionId);
// The column keeps its own case, and only the object name and caption id are lowered: "YEAR" gives
// the column "YEAR", the editor "dbvehicleyear" and the caption "vfld_year".
FieldDecl named(MakeField make, const char* column, Tab tab)
{
    const QString lower = QString::fromLatin1(column).toLower();
    return make(QLatin1String(column), QStringLiteral("dbvehicle") + lower, QStringLiteral("vfld_") + lower).onTab(tab);
}
// text, number, date and memo differ only in the Field factory they hand to named().
FieldDecl text(const char* column, Tab tab)
{
    return named(Field::text, column, tab);
}
FieldDecl number(const char* column, Tab tab)
{
    return named(Field::number, column, tab);
}
FieldDecl date(const char* column, Tab tab)
{
    return named(Field::date, column, tab);
}
FieldDecl memo(const char* column, Tab tab)
{
    // Notes keep to a few lines, so that the other fields of their tab stay in view.
    return named(Field::memo, column, tab).withHeight(100);
}
// A pick list takes its object name as given, while its caption id is still derived from the
// column ("TYPE" gives "vfld_type"). The list number is passed on to Field::pick unchanged, and
// addButton names the button placed beside the pick.
FieldDecl pick(const char* column, const char* objectName, int list, const char* addButton, Tab tab)
{
    return Field::pick(QLatin1String(column), QLatin1String(objectName),
                       QStringLiteral("vfld_") + QString::fromLatin1(column).toLower(), list)
        .withAdd(QLatin1String(addButton))
        .onTab(tab);
}
// The consumption methods 1 to 5, each a radio button.
QList<RadioOption> consumptionMethods()
{
    // Builds one option per method: method 3 gets the value 3, the button "dbvehicleconsumption3"
    // and the caption "vcons_3".
    QList<RadioOption> options;
    for (int method = 1; method <= ConsumptionMethods; ++method)
        options.append({method, QStringLiteral("dbvehicleconsumption%1").arg(method), QStringLiteral("vcons_%1").arg(method)});
    return options;
}

// Fields that sit together in one framed box of their tab.
QList<FieldDecl> group(const char* captionId, QList<FieldDecl> fields)
{
    // The list is taken by value, so the group is set on copies and the caller's fields stay
    // unchanged.
    for (FieldDecl& f : fields)
        f.inGroup(QLatin1String(captionId));
    return fields;
}

} // namespace

RecordPageDecl vehicle()
{
    // Every member not set below keeps the default of RecordPageDecl.
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblVehicle");
    d.table = QStringLiteral("VEHICLE");
    d.buttons = ButtonNames::standard(QStringLiteral("Vehicle"), 1, 22, 0);
    d.grid = QStringLiteral("DBGrid3");
    // Each pair maps a column to its caption id; these seven columns are what the split size of
    // the grid below is meant to show.
    d.gridColumns = {{"ID", "title_3_1"},    {"PLATE", "title_3_2"}, {"IDNAME", "title_3_3"}, {"YEAR", "title_3_4"},
                     {"MAKER", "title_3_5"}, {"MODEL", "title_3_6"}, {"ACTIVE", "title_3_7"}};
    // The field lists are joined with + into one list. Framed groups and plain lists mix freely
    // because group() also returns QList<FieldDecl>.
    d.fields = QList<FieldDecl>{Field::picture(PictureColumn, "picvehicle",
                                               {"lblchangevehiclepic", "vpic_change", "lbclearvehiclepic",
                                                "vpic_clear"})
                                    .onTab(Picture)}
               + group("vgrp_vehicledata",
                     {
                         Field::text(Name, QStringLiteral("dbvehiclename"), QStringLiteral("vfld_idname")).onTab(General),
                         number("YEAR", General),
                         text("MAKER", General),
                         text("MODEL", General),
                         text("VIN", General),
                         pick("TYPE", "dbvehicletype", 1, "btnadd1", General),
                         pick("CATEGORY", "dbvehiclecategory", 2, "btnadd2", General),
                         pick("STATUS", "dbvehiclestatus", 3, "btnadd4", General),
                         pick("LOCATION", "dbvehiclelocation", 21, "btnadd5", General),
                         pick("GROUP", "dbvehiclegroup", 13, "btnadd3", General),
                         Field::check("ACTIVE", "dbvehicleactive", "vfld_active").onTab(General),
                         memo("NOTE", General),
                     })
               + group("vgrp_driver",
                       {
                           Field::role("DRIVER", "dbvehicledriver", "vfld_driver", RoleSource::people({"DRIVER"}))
                               .withAdd("btnadd31")
                               .onTab(General),
                           memo("DRIVERNOTE", General),
                       })
               + group("vgrp_site", {Field::role("SITE", "dbvehiclesite", "vfld_site", RoleSource::sites()).onTab(General)})
               + group("vgrp_cards", {text("EZPASS", General), text("FUELCARD", General)})
               + group("vgrp_account", {pick("ACCOUNT", "dbvehicleaccount", 44, "btnadd88", General)})
               + group("vgrp_alarms", {number("ALARM1", General), number("ALARM2", General)})
               // Technical Data, with Registration, Inspection and Tires in a tab control of its own
               + QList<FieldDecl>{
                   text("TRANSMISSION", Technical),
                   text("ENGINE", Technical),
                   text("COLOR", Technical),
                   text("ENGINEID", Technical),
                   text("ENGINESIZE", Technical),
                   text("HP", Technical),
                   text("KW", Technical),
                   text("FUELTANK", Technical),
                   number("GVW", Technical),
                   text("PLATE", Registration),
                   date("RENEWAL", Registration),
                   text("REGTITLE", Registration),
                   text("REGNO", Registration),
                   number("REGFEE", Registration),
                   text("REGSTATE", Registration),
                   date("LASTINSPECTION", Inspection),
                   date("NEXTINSPECTION", Inspection),
                   text("CERTNO", Inspection),
                   text("INSPECTEDBY", Inspection),
                   memo("INSPECTIONNOTE", Inspection),
               }
               + group("vgrp_front", {text("TIRESIZE", Tires), text("WHEELSIZEF", Tires), text("TIREPRESSUREF", Tires)})
               + group("vgrp_rear", {text("TIRESIZER", Tires), text("WHEELSIZER", Tires), text("TIREPRESSURER", Tires)})
               // Purchase
               + group("vgrp_purchase",
                       {
                           date("PURCHASEDATE", Purchase),
                           number("PURCHASEODOMETER", Purchase),
                           text("PURCHASEFROM", Purchase),
                           date("WARRANTYDATE", Purchase),
                           number("WARRANTYODOMETER", Purchase),
                           date("ASSISTANCEDATE", Purchase),
                           date("WARRANTYBODY", Purchase),
                           number("DEPRECIATION", Purchase),
                           number("ACTUALVALUE", Purchase),
                       })
               + group("vgrp_payments",
                       {
                           number("PURCHASEPRICE", Purchase).withButton("btnexchange3", "E"),
                           number("PRICEPAID", Purchase),
                           number("PRICEBALANCE", Purchase),
                           number("PAYMENTFREQUENCY", Purchase),
                           date("PAYMENTFROM", Purchase),
                           date("PAYMENTTO", Purchase),
                           number("PAYMENTCOST", Purchase),
                       })
               + group("vgrp_replacement",
                       {number("MAXODOMETER", Purchase), number("MAXSERVICECOST", Purchase), date("FIXDATE", Purchase)})
               // Unit, with the consumption method as radio buttons
               + QList<FieldDecl>{
                   pick("FUELTYPE1", "dbvehiclefueltype1", 4, "btnadd7", Unit),
                   pick("FUELTYPE2", "dbvehiclefueltype2", 4, "btnadd8", Unit),
                   pick("QUANTITYUNIT1", "dbvehiclequantityunit1", 19, "btnadd9", Unit),
                   pick("QUANTITYUNIT2", "dbvehiclequantityunit2", 19, "btnadd10", Unit),
                   pick("DISTANCEUNIT", "dbvehicledistanceunit", 18, "btnadd6", Unit),
                   pick("MEASURE1", "dbvehiclemeasure1", 24, "btnadd25", Unit),
                   pick("MEASURE2", "dbvehiclemeasure2", 24, "btnadd26", Unit),
                   Field::radios(ConsumptionColumn, "dbvehicleconsumption", "vgrp_consumption", consumptionMethods())
                       .onTab(Unit),
                   // Leasing
                   number("LEASINGFREQUENCY", Leasing),
                   date("LEASINGFROM", Leasing),
                   date("LEASINGTO", Leasing),
                   number("LEASINGCOST", Leasing),
               }
               // Owners
               + group("vgrp_purchasedfrom", {text("PRIOROWNERNAME", Owners), text("PRIOROWNERADDRESS", Owners)})
               + group("vgrp_soldto",
                       {text("SOLDTONAME", Owners), text("SOLDTOADDRESS", Owners), number("SOLDPRICE", Owners),
                        date("SOLDDATE", Owners)})
               + group("vgrp_owner", {text("OWNER", Owners), text("OWNERADDRESS", Owners)});
    d.required = {Name}; // the first fuel type has a message and tab of its own (checkSave)
    // These odometer and price columns may be empty or zero, but not below zero.
    d.notNegative = {"PURCHASEODOMETER", "WARRANTYODOMETER", "MAXODOMETER", "PURCHASEPRICE", "PRICEPAID"};
    // The ACTIVE column drives the three grid filter radios: all, active and inactive vehicles.
    d.radios = FilterRadios{QStringLiteral("ACTIVE"), QStringLiteral("vehicleall"), QStringLiteral("vehicleactive"),
                            QStringLiteral("vehicleinactive")};
    // The list loader and the change handler are named by string and resolved by the record page.
    d.listLoader = QStringLiteral("LoadVehicleLists");
    d.changeHandler = QStringLiteral("dbvehiclenameChange");
    // The delete question fills its text from the row's IDNAME.
    d.deleteQuestion = {QStringLiteral("delete_vehicle"), {QStringLiteral("IDNAME")}};
    d.pageControl = QStringLiteral("vehiclepage");
    // The order must match the Tab enum, because a tab is given as an enum value: Picture is 0 and
    // Tires is 9. Inserting a name here without changing the enum moves every later field onto the
    // wrong tab.
    d.tabs = {"vtab_picture", "vtab_general",      "vtab_technical", "vtab_purchase",   "vtab_unit",
              "vtab_leasing", "vtab_owners",       "vtab_registration", "vtab_inspection", "vtab_tires"};
    d.exporter = &FPSExport5();
    // Registration, Inspection and Tires are shown inside "PageControl2" on the Technical tab
    // rather than as tabs of their own in `vehiclepage`.
    d.innerTabs = {{QStringLiteral("PageControl2"), Technical, {Registration, Inspection, Tires}}};
    // Grid on the left, the vehicle's name over its tabs on the right, the sub-pages below.
    d.arrangement = Arrangement::GridBesideForm;
    d.splitSizes = {560, 900}; // the grid shows its seven columns
    // One figure, shown above the form, with an empty second value.
    d.figures = {{QStringLiteral("pagevehiclename"), QString()}};
    d.figurePlace = FigurePlace::AboveForm;
    // The vehicle sub-pages are added into this tab control.
    d.details.tabControl = QStringLiteral("vehicleSubPages");
    // The purchase odometer is handed over for the saved vehicle itself.
    d.save.odometer.source = QStringLiteral("msg_59");
    // Only PURCHASEODOMETER is handed over, and the reading is filed for the vehicle named in the
    // saved row's IDNAME.
    d.save.odometer.columns = {QStringLiteral("PURCHASEODOMETER")};
    d.save.odometer.vehicleColumn = Name;
    // The figures stored on the vehicle's fill-ups follow its method and fuel types: a save
    // that changes one of them refigures every fill-up with this installation's settings, as
    // the next fuel save would.
    d.save.dependentFigures = {FuelAverage::vehicleColumns(), Name, [](Connection& connection, const QString& vehicle) {
                                   // The callback receives the save's own connection, so the
                                   // refiguring belongs to the same write as the vehicle row.
                                   FuelAverage::refigure(connection, vehicle, {}, -1);
                               }};
    return d;
}

} // namespace VehiclePageDecl
