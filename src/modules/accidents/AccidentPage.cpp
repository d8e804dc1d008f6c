/*
 * Declares the accident page entirely as data for LinkedCostPage. accidentDecl lists the dataset,
 * grid columns, fields by tab, required and non-negative fields, the vehicle owner, filters and
 * odometer source. accidentCosts names the cost member, the linked expense list's widgets and the
 * menu entry. expenseValues supplies the values for a new expense tied to a stored accident row.
 * The menu name Menu_ appears in both the costs and the grid menu, and that shared name is what
 * connects the entry to createExpenseClick.
 */
#include "modules/accidents/AccidentPage.h"

#include "data/OriginExpense.h"
#include "data/export/SpreadsheetExporter.h"
#include "shell/Clock.h"
#include "strings/Catalogue.h"

namespace {

// The order must match d.tabs: Data is tab 0 and the default, OtherParty is 1 and Picture is 2, as
// used by onTab.
enum Tab { Data, OtherParty, Picture };

const QString Menu_ = QStringLiteral("accidentexpense");

LinkedCostPage::Costs accidentCosts()
{
    // 7 is the origin carried by the expenses that make up an accident's cost, the MID from the
    // header.
    CostSumMember member = CostSumMember::expenses(QStringLiteral("ACCIDENT"), 7);
    member.mark = QStringLiteral("shpaccidentcost");
    member.sumLabel = QStringLiteral("lblaccidentsum");
    member.update = QStringLiteral("btnaccidentupdatecost");
    // The aggregate is in Costs order: the member, the list's object names, the list caption id,
    // then the menu entry.
    return {member,
            {QStringLiteral("qryCostAccident"), QStringLiteral("tblAccident"), QStringLiteral("DBGrid29"),
             QStringLiteral("btnCostDelete2"), QStringLiteral("btnCostRefresh2")},
            QStringLiteral("acc_costs"),
            Menu_};
}

RecordPageDecl accidentDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblAccident");
    d.table = QStringLiteral("ACCIDENT");
    d.buttons = ButtonNames::standard(QStringLiteral("Accident"), 15, 11, 11);
    d.grid = QStringLiteral("DBGrid18");
    d.gridColumns = {{"ID", "title_18_1"},       {"DATE", "title_18_2"},     {"DRIVER", "title_18_3"},
                     {"LOCATION", "title_18_4"}, {"TYPE", "title_18_5"},     {"ODOMETER", "title_18_6"},
                     {"CLOSED", "title_18_7"}};
    // The COST field's button uses the same object name as member.mark, which ties the cost
    // check's mark to that button; fields without onTab go on the Data tab.
    d.fields = {
        Field::date("DATE", "dbaccidentdate", "acc_date").atNew(AtNew::today()),
        Field::role("DRIVER", "dbaccidentdriver", "acc_driver", RoleSource::people({"DRIVER"})).withAdd("btnadd20"),
        Field::text("LOCATION", "dbaccidentlocation", "acc_location"),
        Field::pick("TYPE", "dbaccidenttype", "acc_type", 6).withAdd("btnadd71"),
        Field::pick("ACCOUNT", "dbaccidentaccount", "acc_account", 44).withAdd("btnadd91"),
        Field::number("ODOMETER", "dbaccidentodometer", "acc_odometer"),
        Field::number("COST", "dbaccidentcost", "acc_cost").withButton(QStringLiteral("shpaccidentcost"), QStringLiteral("\u25CF")),
        Field::date("DATEREPAIRED", "dbaccidentrepaired", "acc_daterepaired"),
        Field::check("CAUSER", "dbaccidentcauser", "acc_causer"),
        Field::check("INJURED", "dbaccidentinjured", "acc_injured"),
        Field::check("TOWING", "dbaccidenttowing", "acc_towing"),
        Field::check("CLOSED", "dbaccidentclosed", "acc_closed"),
        Field::memo("NOTE", "dbaccidentnote", "acc_note").withHeight(70),
        Field::text("OTHERCONTACT", "dbaccidentothercontact", "acc_othercontact").onTab(OtherParty),
        Field::text("OTHERVEHICLE", "dbaccidentothervehicle", "acc_othervehicle").onTab(OtherParty),
        Field::text("DOCUMENTID", "dbaccidentdocumentid", "acc_documentid").onTab(OtherParty),
        Field::picture("PICTURE", "picaccident",
                       {"lblaccidentchangepic", "acc_pic_change", "lblaccidentclearpic", "acc_pic_clear"})
            .onTab(Picture)
            .withHeight(200),
    };
    // An accident needs a date and a driver; the date is already filled with today for a new
    // record.
    d.required = {"DATE", "DRIVER"};
    d.notNegative = {"ODOMETER"};
    d.owner = OwnerDecl::currentVehicle();
    d.radios = FilterRadios::openClosed(18);
    // The odometer is handed to the readings under the same caption id that names the new
    // expenses.
    d.save.odometer.source = QStringLiteral("msg_65");
    d.listLoader = QStringLiteral("LoadAccidentLists");
    d.changeHandler = QStringLiteral("dbaccidentdriverChange");
    d.pageControl = QStringLiteral("PageControl13");
    d.tabs = {QStringLiteral("acc_tab_data"), QStringLiteral("acc_tab_other"), QStringLiteral("acc_tab_picture")};
    d.details.tabControl = QStringLiteral("pgaccidentcost");
    d.details.shownBy.key = ConfigKeys::AccidentSubModule;
    // The grid menu entry uses Menu_, the same name passed to Costs, so LinkedCostPage finds and
    // connects this entry.
    d.gridMenu = {{Menu_, QStringLiteral("acc_menu_expense")}};
    // Unlike the breakdown page, this page registers an exporter.
    d.exporter = &FPSExport4();
    return d;
}

} // namespace

AccidentPage::AccidentPage(DataModule& dataModule, QWidget* parent)
    : LinkedCostPage(dataModule, accidentDecl(), accidentCosts(), parent)
{
}

QVariantMap AccidentPage::expenseValues(int row) const
{
    // The row is a stored one, because the menu entry that leads here is enabled only when the ID
    // is positive.
    const qint64 id = dataset().id(row);
    // For ID 42 the expense has SID 42, today's date, the translated caption as its name, and the
    // caption followed by " 42" as its note.
    return {{QStringLiteral("MID"), int(OriginExpense::Accident)},
            {QStringLiteral("SID"), id},
            {QStringLiteral("DATE"), Clock::today()},
            {QStringLiteral("NAME"), tr_("msg_65")},
            {QStringLiteral("NOTE"), tr_("msg_65") + QLatin1Char(' ') + QString::number(id)}};
}
