/*
 * Declares the Income record page and implements its "=" button. The declaration lists the grid
 * columns and detail fields, then appends the cost parts, their taxable checks and the tax,
 * extra-cost and total fields on the Costs tab, all from one static table. The button reads the
 * typed parts through that same table, along with each part's taxable check and the company's
 * configured rate. It adds the customer's surcharges, runs IncomeCalc and writes tax, extra cost
 * and total back as plain numbers.
 */
#include "modules/income/IncomePage.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "modules/income/store/CustomerSurcharges.h"
#include "rules/IncomeCalc.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/Refusal.h"
#include "shell/ErrorLog.h"

#include <QPushButton>

#include <array>

namespace {

// These are the tab indices passed to onTab: Details is 0 and Costs 1, matching the order of
// d.tabs below.
enum Tab { Details, Costs };

// The six cost parts in the calculator's order, each with its taxable flag and the company's
// tax rate.
struct CostPart {
    // column names the amount's field and objectName its editor; taxable and taxableName do the
    // same for its check box, and captionId captions both.
    const char* column;
    const char* objectName;
    const char* captionId;
    const char* taxable;
    const char* taxableName;
    FloatKey rate;
};
// The array index is the part index IncomeCalc uses for parts, taxable and ratePercent, and
// CustomerSurcharges uses for its columns, so the rows must keep this order. The static array is
// built on the first call only.
const std::array<CostPart, IncomeCalc::partCount>& costParts()
{
    static const std::array<CostPart, IncomeCalc::partCount> parts{{
        {"PARTCOST", "dbincomepartcost", "cost_part", "TAXABLE1", "dbincometaxable1", ConfigKeys::CompanyPartTax},
        {"MATERIALCOST", "dbincomematerialcost", "cost_material", "TAXABLE2", "dbincometaxable2",
         ConfigKeys::CompanyMaterialTax},
        {"LABORCOST", "dbincomelaborcost", "cost_labor", "TAXABLE3", "dbincometaxable3", ConfigKeys::CompanyLaborTax},
        {"OTHER", "dbincomeother", "cost_other", "TAXABLE4", "dbincometaxable4", ConfigKeys::CompanyOtherTax},
        {"DISCOUNT", "dbincomediscount", "cost_discount", "TAXABLE5", "dbincometaxable5",
         ConfigKeys::CompanyDiscountTax},
        {"FREIGHT", "dbincomefreight", "cost_freight", "TAXABLE6", "dbincometaxable6", ConfigKeys::CompanyFreightTax},
    }};
    return parts;
}

// These column names are shared by the declaration and the button handler, so both address the
// same editors.
const QString Tax = QStringLiteral("TAX");
const QString ExtraCost = QStringLiteral("EXTRACOST");
const QString Cost = QStringLiteral("COST");
const QString Customer = QStringLiteral("CUSTOMER");

RecordPageDecl incomeDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblIncome");
    d.table = QStringLiteral("INCOME");
    d.buttons = ButtonNames::standard(QStringLiteral("Income"), 14, 10, 9);
    d.grid = QStringLiteral("DBGrid17");
    d.gridColumns = {{"ID", "title_17_1"},           {"TYPE", "title_17_2"},         {"DESCRIPTION", "title_17_3"},
                     {"CUSTOMER", "title_17_4"},     {"STARTDATE", "title_17_5"},    {"ENDDATE", "title_17_6"},
                     {"ODOMETERFROM", "title_17_7"}, {"ODOMETERTO", "title_17_8"},   {"DISTANCE", "title_17_9"},
                     {"COST", "title_17_10"}};
    d.fields = {
        Field::pick("TYPE", "dbincometype", "inc_type", 23).withAdd("btnadd24"),
        Field::role("CUSTOMER", "dbincomecustomer", "inc_customer", RoleSource::partners({"CUSTOMER"}))
            .withAdd("btnadd70"),
        Field::text("DESCRIPTION", "dbincomedescription", "inc_description"),
        Field::date("STARTDATE", "dbincomestartdate", "inc_startdate"),
        Field::date("ENDDATE", "dbincomeenddate", "inc_enddate"),
        Field::number("ODOMETERFROM", "dbincomeodometerfrom", "inc_odometerfrom"),
        Field::number("ODOMETERTO", "dbincomeodometerto", "inc_odometerto"),
        Field::number("DISTANCE", "dbincomedistance", "inc_distance"),
        Field::pick("ACCOUNT", "dbincomeaccount", "inc_account", 44).withAdd("btnadd98"),
        Field::check("CLOSED", "dbincomeclosed", "inc_closed"),
        Field::memo("NOTE", "dbincomenote", "inc_note").withHeight(80),
    };
    // The two loops add all amount fields before all check boxes, so both groups list the parts in
    // the same order.
    for (const CostPart& part : costParts())
        d.fields.append(Field::number(QLatin1String(part.column), QLatin1String(part.objectName),
                                      QLatin1String(part.captionId))
                            .onTab(Costs)
                            .inGroup(QStringLiteral("inc_grp_parts")));
    for (const CostPart& part : costParts())
        d.fields.append(Field::check(QLatin1String(part.taxable), QLatin1String(part.taxableName),
                                     QLatin1String(part.captionId))
                            .onTab(Costs)
                            .inGroup(QStringLiteral("inc_grp_taxable")));
    d.fields.append(Field::number(Tax, QStringLiteral("dbincometax"), QStringLiteral("inc_tax"))
                        .onTab(Costs)
                        .inGroup(QStringLiteral("inc_grp_total")));
    d.fields.append(Field::number(ExtraCost, QStringLiteral("dbincomeextracost"), QStringLiteral("inc_extracost"))
                        .onTab(Costs)
                        .inGroup(QStringLiteral("inc_grp_total")));
    // This is the "=" button that the constructor connects to btncalcincomecostClick.
    d.fields.append(Field::number(Cost, QStringLiteral("dbincomecost"), QStringLiteral("inc_cost"))
                        .zeroAtNew()
                        .withButton(QStringLiteral("btncalcincomecost"), QStringLiteral("="))
                        .onTab(Costs)
                        .inGroup(QStringLiteral("inc_grp_total")));
    d.required = {"COST", "TYPE"};
    d.notNegative = {"ODOMETERFROM", "ODOMETERTO"};
    d.owner = OwnerDecl::currentVehicle();
    d.radios = FilterRadios::openClosed(5);
    d.save.odometer.source = QStringLiteral("msg_71");
    d.save.odometer.columns = {QStringLiteral("ODOMETERFROM"), QStringLiteral("ODOMETERTO")};
    d.listLoader = QStringLiteral("LoadIncomeLists");
    d.changeHandler = QStringLiteral("dbincometypeChange");
    d.pageControl = QStringLiteral("pgincome");
    d.tabs = {QStringLiteral("inc_tab_details"), QStringLiteral("inc_tab_costs")};
    return d;
}

} // namespace

IncomePage::IncomePage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, incomeDecl(), parent)
{
    connect(button(QStringLiteral("btncalcincomecost")), &QPushButton::clicked, this,
            &IncomePage::btncalcincomecostClick);
}

void IncomePage::btncalcincomecostClick()
{
    guarded("btncalcincomecostClick", [&] {
        // With no current row there is no record to fill, so the button does nothing.
        if (dataset().currentRow() < 0)
            return;
        const QChar separator = DisplayFormats::current().decimalSeparator;
        const Config& config = Config::instance();
        IncomeCalc::Input input;
        for (int i = 0; i < IncomeCalc::partCount; ++i) {
            const CostPart& part = costParts()[i];
            const QString column = QLatin1String(part.column);
            // A blank part leaves input.parts[i] without a value for IncomeCalc to handle; only
            // non-empty text has to parse.
            const QString typed = editorText(column).trimmed();
            if (!typed.isEmpty()) {
                // The text is parsed with the decimal separator currently displayed, the same one
                // the user types.
                input.parts[i] = StoredFormat::parseNumber(typed, separator);
                if (!input.parts[i]) {
                    // The first part that fails to parse is refused at its own editor, and the
                    // handler returns before anything is written, so tax, extra cost and total
                    // keep their old values.
                    Refusal::refuse(editor(column),
                                    Refusal::notANumber(Refusal::fieldName(QLatin1String(part.captionId), column), typed));
                    return;
                }
            }
            // Any non-empty editor text of the part's check box counts as taxable.
            input.taxable[i] = !editorText(QLatin1String(part.taxable)).isEmpty();
            // The rate is read from the config on every click, so a changed company rate applies
            // at once.
            input.ratePercent[i] = config.read(part.rate);
        }
        // The customer comes from its editor as now typed, not from the stored row, so a customer
        // picked but not yet saved already counts; an empty name gives no surcharges.
        input.surcharges = CustomerSurcharges::read(dataModule().connection(), editorText(Customer));
        const IncomeCalc::Result result = IncomeCalc::compute(input);
        const NumberFormat plain = NumberFormat::plain();
        setEditorText(Tax, plain.text(result.tax));
        setEditorText(ExtraCost, plain.text(result.extra));
        setEditorText(Cost, plain.text(result.total));
    });
}
