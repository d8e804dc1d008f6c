/*
 * Builds the declarations of the vehicle page's tabs. Each function fills a RecordPageDecl with
 * the dataset, table, button names, grid columns with caption ids, bound fields, required fields,
 * delete question, colour columns and extra tools. Most start from ofPageVehicle, which ties child
 * rows to the vehicle through VEHICLEID holding the vehicle's IDNAME and picks the reminder
 * palette. payment instead ties EXPENSE rows to the vehicle's ID through SID. The functions share
 * no state, and each call returns a fresh declaration that a caller can change without affecting
 * another.
 */
#include "modules/vehicles/VehicleSubPageDecls.h"

namespace VehicleSubPageDecls {

namespace {

// The New, Save, Delete, Cancel and Refresh buttons of a tab; the tabs have no Main, Export,
// First or Last of their own.
ButtonNames tabButtons(const QString& x)
{
    // The tab's name part, e.g. "Insurance", goes to ButtonNames::standard with the three trailing
    // arguments at 0, so every tab built through this function gets its button names from that one
    // rule.
    return ButtonNames::standard(x, 0, 0, 0);
}

// The rows belong to the row selected on the vehicle page (the page vehicle), not to the Main
// page's vehicle, and colour as the vehicle's reminders do.
RecordPageDecl ofPageVehicle()
{
    RecordPageDecl d;
    // The owner's IDNAME is what the child's VEHICLEID holds, the same value VehicleSubPage
    // filters on and stamps, so this column pair and that code must stay in step.
    d.owner = OwnerDecl{QStringLiteral("tblVehicle"), QStringLiteral("IDNAME"), QStringLiteral("VEHICLEID")};
    // Only the palette is set here; each tab chooses its own colour columns, and a tab that
    // declares none gets no reminder colours.
    d.colours.palette = RowColouring::Palette::Reminder;
    return d;
}

} // namespace

RecordPageDecl insurance()
{
    // Starts from the page-vehicle base, so the owner and palette match the other tabs.
    RecordPageDecl d = ofPageVehicle();
    d.dataset = QStringLiteral("tblInsurance");
    d.table = QStringLiteral("INSURANCE");
    d.buttons = tabButtons(QStringLiteral("Insurance"));
    d.grid = QStringLiteral("DBGrid56");
    d.gridColumns = {{"ID", "title_56_1"},        {"COMPANY", "title_56_2"}, {"REFERENCE", "title_56_3"},
                     {"FREQUENCY", "title_56_4"}, {"PAYMENT", "title_56_5"}, {"DUEDATE", "title_56_6"},
                     {"ACTIVE", "title_56_7"}};
    d.fields = {
        Field::text("INSURER", "dbvehicleinsuranceinsurer", "lbl_insurance_1"),
        Field::text("COMPANY", "dbvehicleinsurancecompany", "lbl_insurance_2"),
        Field::text("REFERENCE", "dbvehicleinsurancereference", "lbl_insurance_3"),
        Field::date("INSDATE", "dbvehicleinsurancedate", "lbl_insurance_4"),
        Field::date("DUEDATE", "dbvehicleinsuranceduedate", "lbl_insurance_5"),
        Field::number("FREQUENCY", "dbvehicleinsurancefrequency", "lbl_insurance_6"),
        Field::number("PAYMENT", "dbvehicleinsurancepayment", "lbl_insurance_7"),
        Field::text("ADDRESS", "dbvehicleinsuranceaddress", "lbl_insurance_8"),
        Field::text("COVERAGE", "dbvehicleinsurancecoverage", "lbl_insurance_9"),
        Field::check("ACTIVE", "dbvehicleinsuranceactive", "lbl_insurance_10"),
        Field::memo("NOTE", "dbvehicleinsurancenote", "lbl_insurance_11"),
    };
    // COMPANY and REFERENCE must be filled; the delete question names the row by REFERENCE, then
    // COMPANY.
    d.required = {"COMPANY", "REFERENCE"};
    d.changeHandler = QStringLiteral("dbvehicleinsurancecompanyChange");
    d.deleteQuestion = {QStringLiteral("delete_insurance"), {QStringLiteral("REFERENCE"), QStringLiteral("COMPANY")}};
    // ACTIVE is the state column, so an inactive policy turns grey, and DUEDATE drives the
    // due-soon and overdue colours.
    d.colours.state = QStringLiteral("ACTIVE");
    d.colours.dueDate = QStringLiteral("DUEDATE");
    // One tool button of the tab's own, with the catalogue id of its caption.
    d.tools = {{"btnNewInsurance1", "insurance_fromcompany"}};
    return d;
}

RecordPageDecl licence()
{
    RecordPageDecl d = ofPageVehicle();
    d.dataset = QStringLiteral("tblLicense");
    d.table = QStringLiteral("LICENCE");
    d.buttons = tabButtons(QStringLiteral("License"));
    d.grid = QStringLiteral("DBGrid48");
    d.gridColumns = {{"ID", "title_48_1"},     {"NAME", "title_48_2"},  {"DATE", "title_48_3"},
                     {"TYPE", "title_48_4"},   {"STATE", "title_48_5"}, {"COUNTY", "title_48_6"},
                     {"PRICE", "title_48_7"},  {"EXPDATE", "title_48_8"}, {"ACTIVE", "title_48_9"}};
    d.fields = {
        Field::text("NAME", "dblicensename", "lbl_license_1"),
        Field::pick("TYPE", "dblicensetype", "lbl_license_2", 31).withAdd("btnadd37"),
        Field::number("ODOMETER", "dblicenseodometer", "lbl_license_3"),
        Field::date("DATE", "dblicensedate", "lbl_license_4"),
        Field::text("STATE", "dblicensestate", "lbl_license_5"),
        Field::text("COUNTY", "dblicensecounty", "lbl_license_6"),
        Field::number("PRICE", "dblicenseprice", "lbl_license_7"),
        Field::date("EXPDATE", "dblicenseexpdate", "lbl_license_8"),
        Field::role("RESPONSIBLE", "dblicenseresponsible", "lbl_license_9",
                    RoleSource::people({"TECHNICIAN", "DRIVER", "EMPLOYEE"}))
            .withAdd("btnadd53"),
        Field::check("ACTIVE", "dblicenseactive", "lbl_license_10"),
    };
    // NAME is the only required field and also names the row in the delete question.
    d.required = {"NAME"};
    // The licence lists load through this named loader, which VehicleSubPage runs on each row
    // click.
    d.listLoader = QStringLiteral("LoadLicenseLists");
    d.changeHandler = QStringLiteral("dblicensenameChange");
    d.deleteQuestion = {QStringLiteral("delete_licence"), {QStringLiteral("NAME")}};
    d.colours.state = QStringLiteral("ACTIVE");
    d.colours.dueDate = QStringLiteral("EXPDATE");
    // A check box placed before the Main side of the tool bar, which the tab can use as an extra
    // filter beside the page vehicle.
    d.tools = {{"onlyactivelicense", "license_onlyactive", ToolPlace::BeforeMain, ToolKind::CheckBox}};
    return d;
}

RecordPageDecl warranty()
{
    RecordPageDecl d = ofPageVehicle();
    d.dataset = QStringLiteral("tblWarranty");
    d.table = QStringLiteral("WARRANTY");
    d.buttons = tabButtons(QStringLiteral("Warranty"));
    d.grid = QStringLiteral("DBGrid51");
    d.gridColumns = {{"ID", "title_51_1"},      {"NAME", "title_51_2"}, {"TYPE", "title_51_3"},
                     {"EXPDATE", "title_51_4"}, {"EXPODO", "title_51_5"}, {"ITEM", "title_51_6"},
                     {"CLOSED", "title_51_7"}};
    d.fields = {
        Field::text("NAME", "dbwarrantyname", "lbl_warranty_1"),
        Field::pick("TYPE", "dbwarrantytype", "lbl_warranty_2", 36).withAdd("btnadd42"),
        Field::date("EXPDATE", "dbwarrantyexpdate", "lbl_warranty_3"),
        Field::number("EXPODO", "dbwarrantyexpodo", "lbl_warranty_4"),
        Field::text("ITEM", "dbwarrantyitem", "lbl_warranty_5"),
        Field::memo("NOTE", "dbwarrantynote", "lbl_warranty_6"),
        Field::check("CLOSED", "dbwarrantyclosed", "lbl_warranty_7"),
    };
    // NAME is required and names the row in the delete question.
    d.required = {"NAME"};
    d.listLoader = QStringLiteral("LoadWarrantyLists");
    d.changeHandler = QStringLiteral("dbwarrantynameChange");
    d.deleteQuestion = {QStringLiteral("delete_warranty"), {QStringLiteral("NAME")}};
    // With CLOSED as the state column, a warranty turns grey once closed rather than once
    // inactive.
    d.colours.state = QStringLiteral("CLOSED");
    d.colours.dueDate = QStringLiteral("EXPDATE");
    // The only declaration in this file with a due odometer column; EXPODO is compared with the
    // page vehicle's highest reading.
    d.colours.dueOdometer = QStringLiteral("EXPODO");
    return d;
}

RecordPageDecl specification()
{
    RecordPageDecl d = ofPageVehicle();
    d.dataset = QStringLiteral("tblSpecification");
    d.table = QStringLiteral("SPECIFICATION");
    d.buttons = tabButtons(QStringLiteral("Specification"));
    d.grid = QStringLiteral("DBGrid62");
    // Three grid columns and three fields with no state or due columns, so its rows get no
    // reminder colours.
    d.gridColumns = {{"ID", "title_62_1"}, {"DESCRIPTION", "title_62_2"}, {"VALUE", "title_62_3"}};
    d.fields = {
        Field::text("DESCRIPTION", "dbvehiclespecdescription", "lbl_spec_1"),
        Field::text("VALUE", "dbvehiclespecvalue", "lbl_spec_2"),
        Field::memo("NOTE", "dbvehiclespecnote", "lbl_spec_3"),
    };
    // Both DESCRIPTION and VALUE must be filled before a save.
    d.required = {"DESCRIPTION", "VALUE"};
    d.changeHandler = QStringLiteral("dbvehiclespecdescriptionChange");
    d.deleteQuestion = {QStringLiteral("delete_techdata"), {QStringLiteral("DESCRIPTION")}};
    return d;
}

RecordPageDecl emission()
{
    RecordPageDecl d = ofPageVehicle();
    d.dataset = QStringLiteral("tblEmission");
    d.table = QStringLiteral("EMISSION");
    // Button names are given one by one here instead of through tabButtons; each must match the
    // name of the emission tab's own button.
    d.buttons.newButton = QStringLiteral("btnEmissionNew");
    d.buttons.save = QStringLiteral("btnEmissionSave");
    d.buttons.remove = QStringLiteral("btnEmissionDelete");
    d.buttons.cancel = QStringLiteral("btnEmissionCancel");
    d.buttons.refresh = QStringLiteral("btnEmissionRefresh");
    d.grid = QStringLiteral("DBGrid61");
    // DUEDATE and ACTIVE appear in the grid, but neither is declared as a colour column.
    d.gridColumns = {{"ID", "title_61_1"},     {"DATE", "title_61_2"},   {"DUEDATE", "title_61_3"},
                     {"CERTNO", "title_61_4"}, {"PASSED", "title_61_5"}, {"ACTIVE", "title_61_6"}};
    d.fields = {
        Field::text("CERTNO", "dbemissioncertno", "lbl_emission_1"),
        Field::date("DATE", "dbemissiondate", "lbl_emission_2"),
        Field::text("INSPECTEDBY", "dbemissioninspectedby", "lbl_emission_3"),
        Field::number("FEE", "dbemissionfee", "lbl_emission_4"),
        Field::date("DUEDATE", "dbemissionduedate", "lbl_emission_5"),
        Field::check("PASSED", "dbemissionpassed", "lbl_emission_6"),
        Field::check("ACTIVE", "dbemissionactive", "lbl_emission_7"),
        Field::memo("NOTE", "dbemissionnote", "lbl_emission_8"),
    };
    // CERTNO is the only required field and names the row in the delete question.
    d.required = {"CERTNO"};
    d.changeHandler = QStringLiteral("dbemissioncertnoChange");
    d.deleteQuestion = {QStringLiteral("delete_emission"), {QStringLiteral("CERTNO")}};
    return d;
}

RecordPageDecl accessory()
{
    RecordPageDecl d = ofPageVehicle();
    d.dataset = QStringLiteral("tblAccessory");
    d.table = QStringLiteral("ACCESSORY");
    // The accessories are added by "Add" and never edited: no New and no Save.
    d.buttons.remove = QStringLiteral("btnDeleteAccessory");
    // Only Delete, Cancel and Refresh are declared for this tab.
    d.buttons.cancel = QStringLiteral("btnCancelAccessory");
    d.buttons.refresh = QStringLiteral("btnRefreshAccessory");
    d.grid = QStringLiteral("DBGrid25");
    d.gridColumns = {{"ID", "title_25_1"}, {"ACCESSORY", "title_25_2"}, {"NOTE", "title_25_3"},
                     {"ACTIVE", "title_25_4"}};
    // LoadVehicleLists is also the list loader of the payment tab.
    d.listLoader = QStringLiteral("LoadVehicleLists");
    d.changeHandler = QStringLiteral("dbaccessorylistChange");
    d.deleteQuestion = {QStringLiteral("delete_accessory"), {QStringLiteral("ACCESSORY")}};
    // "Add" takes the accessory from the list and the note as typed; neither is bound to a row.
    ToolDecl list{QStringLiteral("dbaccessorylist"), QStringLiteral("lbl_accessory_1"), ToolPlace::Panel,
                  ToolKind::Picker};
    // The accessory picker reads list 25 and has its own add button; the note edit and the Add
    // button follow it on the panel in that order.
    list.list = 25;
    list.addButton = QStringLiteral("btnadd27");
    d.tools = {list,
               {QStringLiteral("dbaccessorynote"), QStringLiteral("lbl_accessory_2"), ToolPlace::Panel, ToolKind::Edit},
               {QStringLiteral("btnAddAccessory"), QStringLiteral("accessory_add"), ToolPlace::Panel}};
    return d;
}

RecordPageDecl reminder()
{
    RecordPageDecl d = ofPageVehicle();
    d.dataset = QStringLiteral("tblReminder");
    d.table = QStringLiteral("REMINDER");
    d.buttons = tabButtons(QStringLiteral("Reminder"));
    d.grid = QStringLiteral("DBGrid46");
    // MAXIMUM, DUE, STATUS and RUN are shown in the grid but have no field on the form.
    d.gridColumns = {{"ID", "title_46_1"},       {"NAME", "title_46_2"},    {"STARTDATE", "title_46_3"},
                     {"ENDDATE", "title_46_4"},  {"STARTODO", "title_46_5"}, {"ENDODO", "title_46_6"},
                     {"MAXIMUM", "title_46_7"},  {"DUE", "title_46_8"},      {"STATUS", "title_46_9"},
                     {"ACTIVE", "title_46_10"},  {"RUN", "title_46_11"}};
    d.fields = {
        Field::text("NAME", "dbremindername", "lbl_reminder_1"),
        Field::date("STARTDATE", "dbreminderstartdate", "lbl_reminder_2"),
        Field::date("ENDDATE", "dbreminderenddate", "lbl_reminder_3"),
        Field::number("STARTODO", "dbreminderstartodometer", "lbl_reminder_4"),
        Field::number("ENDODO", "dbreminderendodometer", "lbl_reminder_5"),
        Field::check("ACTIVE", "dbreminderactive", "lbl_reminder_6"),
    };
    d.required = {"NAME"};
    d.changeHandler = QStringLiteral("dbremindernameChange");
    d.deleteQuestion = {QStringLiteral("delete_reminder"), {QStringLiteral("NAME")}};
    return d;
}

RecordPageDecl payment()
{
    // The page vehicle's payments of one kind: EXPENSE rows with MID 1, 2 or 3 (the kind chosen
    // on the tab) and SID = the vehicle's ID, listed read-only. "Payment" writes them; they
    // are corrected on the Expense page. No New, Save or Delete of its own.
    RecordPageDecl d;
    // Unlike the other tabs, the owner key here is the vehicle's ID, which EXPENSE stores in SID.
    d.owner = OwnerDecl{QStringLiteral("tblVehicle"), QStringLiteral("ID"), QStringLiteral("SID")};
    // MID is declared as a fixed value of 1 for the rows of this declaration.
    d.fixedValues = {{QStringLiteral("MID"), 1}};
    d.dataset = QStringLiteral("qryPayVehicle");
    d.table = QStringLiteral("EXPENSE");
    d.buttons.cancel = QStringLiteral("btnVehiclePaymentCancel");
    d.grid = QStringLiteral("DBGrid22");
    d.gridColumns = {{"ID", "title_22_1"},     {"DATE", "title_22_2"}, {"NAME", "title_22_3"},
                     {"TOTAL", "title_22_4"},  {"PAIDTO", "title_22_5"}, {"TYPE", "title_22_6"},
                     {"REFERENCE", "title_22_7"}, {"CLOSED", "title_22_8"}};
    // Only the selected row is marked; the rows have no colours of their own.
    d.colours.palette = RowColouring::Palette::Reminder;
    d.listLoader = QStringLiteral("LoadVehicleLists");
    // The radio group's three options carry the values 1, 2 and 3, each with its own control name
    // and caption id.
    ToolDecl kind{QStringLiteral("paymentkind"), QStringLiteral("payment_frame"), ToolPlace::Panel, ToolKind::Radio};
    kind.options = {{1, QStringLiteral("paymentpurchase"), QStringLiteral("payment_purchase")},
                    {2, QStringLiteral("paymentleasing"), QStringLiteral("payment_leasing")},
                    {3, QStringLiteral("paymentinsurance"), QStringLiteral("payment_insurance")}};
    // Builds a panel tool from a control name, a caption id and a kind, so each entry below needs
    // only one call.
    const auto panel = [](const char* name, const char* captionId, ToolKind toolKind) {
        return ToolDecl{QLatin1String(name), QLatin1String(captionId), ToolPlace::Panel, toolKind};
    };
    ToolDecl paidTo = panel("vehiclepaymentpaidto", "payment_paidto", ToolKind::Picker);
    // The paid-to picker offers partners in the DEALER role and has its own add button.
    paidTo.roleSource = RoleSource::partners({QStringLiteral("DEALER")});
    paidTo.addButton = QStringLiteral("btnadd51");
    ToolDecl type = panel("vehiclepaymenttype", "payment_type", ToolKind::Picker);
    // The payment type picker reads list 9.
    type.list = 9;
    type.addButton = QStringLiteral("btnadd11");
    // The panel tools are listed in placing order, ending with the Payment button.
    d.tools = {kind,
               panel("vehicletransactionname", "payment_name", ToolKind::Edit),
               panel("vehiclepaymentamount", "payment_amount", ToolKind::Number),
               panel("vehicletransactiondate", "payment_date", ToolKind::Date),
               paidTo,
               type,
               panel("vehiclereference", "payment_reference", ToolKind::Edit),
               panel("vehiclecomment", "payment_comment", ToolKind::Edit),
               panel("btnVehiclePayment", "payment_pay", ToolKind::Button)};
    return d;
}

RecordPageDecl picture()
{
    RecordPageDecl d = ofPageVehicle();
    d.dataset = QStringLiteral("tblPicture");
    d.table = QStringLiteral("PICTURE");
    d.buttons = tabButtons(QStringLiteral("Picture"));
    d.grid = QStringLiteral("DBGrid47");
    // The picture's bytes are no column of the grid: they are read for the current row only.
    d.gridColumns = {{"ID", "title_47_1"}, {"NAME", "title_47_2"}, {"TYPE", "title_47_3"}, {"ACTIVE", "title_47_4"}};
    d.fields = {
        Field::text("NAME", "dbpicturename", "lbl_picture_1"),
        Field::pick("TYPE", "dbpicturetype", "lbl_picture_2", 30).withAdd("btnadd36"),
        Field::memo("NOTE", "dbpicturenote", "lbl_picture_3"),
        Field::check("ACTIVE", "dbpictureactive", "lbl_picture_4"),
        Field::readOnly("PATH", "dbpicturepath", "lbl_picture_5"),
        // Centred and in proportion; "+" shows the next row's picture, "-" the one before.
        Field::picture("PICTURE", "dbpicture", PictureLinks{})
            .withButton("btnPictureUp", "+")
            .withButton("btnPictureDown", "-")
            .onTab(1),
    };
    d.required = {"NAME"};
    d.listLoader = QStringLiteral("LoadPictureLists");
    d.deleteQuestion = {QStringLiteral("delete_picture"), {QStringLiteral("NAME")}};
    d.changeHandler = QStringLiteral("dbpicturenameChange");
    // The picture page control has two tabs, the data tab and the picture tab; the picture field
    // is bound with onTab(1).
    d.pageControl = QStringLiteral("PageControlPicture");
    d.tabs = {QStringLiteral("picturetab_data"), QStringLiteral("picturetab_picture")};
    // The grid stands beside the form.
    d.arrangement = Arrangement::GridBesideForm;
    // The file of the row (AttachedFile), below the fields of the "Data" tab.
    d.tools = {{"btnAttachPictureFile", "file_attach", ToolPlace::Panel},
               {"btnOpenPicture", "file_open", ToolPlace::Panel},
               {"btnSaveAttachPicture", "file_save", ToolPlace::Panel}};
    return d;
}

} // namespace VehicleSubPageDecls
