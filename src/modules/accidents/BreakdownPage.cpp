/*
 * Declares the breakdown page as data for LinkedCostPage, in the same way as the accident page but
 * with no tabs and no exporter. breakdownDecl lists the fields, required ones and filters;
 * breakdownCosts names the cost member, list widgets and menu entry; and expenseValues fills a new
 * expense from a stored breakdown row. BreakdownMenu_ is shared by the costs and the grid menu,
 * and it is that shared name which connects the menu entry.
 */
#include "modules/accidents/BreakdownPage.h"

#include "data/OriginExpense.h"
#include "shell/Clock.h"
#include "strings/Catalogue.h"

namespace {

const QString BreakdownMenu_ = QStringLiteral("breakdownexpense");

LinkedCostPage::Costs breakdownCosts()
{
    // 6 is the origin carried by the expenses that make up a breakdown's cost.
    CostSumMember member = CostSumMember::expenses(QStringLiteral("BREAKDOWN"), 6);
    member.mark = QStringLiteral("shpbreakdowncost");
    member.sumLabel = QStringLiteral("lblbreakdownsum");
    member.update = QStringLiteral("btnbreakdownupdatecost");
    return {member,
            {QStringLiteral("qryCostBreakdown"), QStringLiteral("tblBreakdown"), QStringLiteral("DBGrid30"),
             QStringLiteral("btnCostDelete3"), QStringLiteral("btnCostRefresh3")},
            QStringLiteral("brk_costs"),
            BreakdownMenu_};
}

RecordPageDecl breakdownDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblBreakdown");
    d.table = QStringLiteral("BREAKDOWN");
    d.buttons = ButtonNames::standard(QStringLiteral("Breakdown"), 17, 13, 13);
    d.grid = QStringLiteral("DBGrid20");
    d.gridColumns = {{"ID", "title_20_1"},       {"NAME", "title_20_2"},  {"DRIVER", "title_20_3"},
                     {"STARTDATE", "title_20_4"}, {"ODOMETER", "title_20_5"}, {"TYPE", "title_20_6"},
                     {"COST", "title_20_7"},     {"REASON", "title_20_8"}, {"CLOSED", "title_20_9"}};
    // NAME starts empty on a new record and is required, so it must be typed before saving.
    d.fields = {
        Field::text("NAME", "dbbreakdownname", "brk_name").atNew(AtNew::value(QStringLiteral(""))),
        Field::date("STARTDATE", "dbbreakdownstart", "brk_startdate"),
        Field::date("ENDDATE", "dbbreakdownend", "brk_enddate"),
        Field::number("ODOMETER", "dbbreakdownodometer", "brk_odometer"),
        Field::role("DRIVER", "dbbreakdowndriver", "brk_driver", RoleSource::people({"DRIVER"})).withAdd("btnadd22"),
        Field::text("REASON", "dbbreakdownreason", "brk_reason"),
        Field::pick("TYPE", "dbbreakdowntype", "brk_type", 8).withAdd("btnadd72"),
        Field::pick("ACCOUNT", "dbbreakdownaccount", "brk_account", 44).withAdd("btnadd92"),
        Field::number("COST", "dbbreakdowncost", "brk_cost").withButton(QStringLiteral("shpbreakdowncost"), QStringLiteral("\u25CF")),
        Field::check("CLOSED", "dbbreakdownclosed", "brk_closed"),
        Field::memo("NOTE", "dbbreakdownnote", "brk_note").withHeight(70),
    };
    // Unlike an accident, a breakdown also needs its odometer, which must not be negative.
    d.required = {"NAME", "DRIVER", "ODOMETER"};
    d.notNegative = {"ODOMETER"};
    d.owner = OwnerDecl::currentVehicle();
    d.radios = FilterRadios::openClosed(20);
    // The odometer goes to the readings under the same caption id that starts each new expense's
    // note.
    d.save.odometer.source = QStringLiteral("msg_66");
    d.listLoader = QStringLiteral("LoadBreakdownLists");
    d.changeHandler = QStringLiteral("dbbreakdownstartChange");
    d.details.tabControl = QStringLiteral("pgbreakdowncost");
    d.details.shownBy.key = ConfigKeys::BreakdownSubModule;
    d.gridMenu = {{BreakdownMenu_, QStringLiteral("brk_menu_expense")}};
    return d;
}

} // namespace

BreakdownPage::BreakdownPage(DataModule& dataModule, QWidget* parent)
    : LinkedCostPage(dataModule, breakdownDecl(), breakdownCosts(), parent)
{
}

// The expense takes the breakdown's stored name, not an unsaved edit, because it reads
// originalValue; for ID 9 the note is the caption followed by " 9".
QVariantMap BreakdownPage::expenseValues(int row) const
{
    const Dataset& ds = dataset();
    const qint64 id = ds.id(row);
    return {{QStringLiteral("MID"), int(OriginExpense::Breakdown)},
            {QStringLiteral("SID"), id},
            {QStringLiteral("DATE"), Clock::today()},
            {QStringLiteral("NAME"), ds.originalValue(row, ds.column(QStringLiteral("NAME")))},
            {QStringLiteral("NOTE"), tr_("msg_66") + QLatin1Char(' ') + QString::number(id)}};
}
