/*
 * Builds the Expense page from a declaration of EXPENSE's fields in a cost group and a details
 * group. Each expense carries MID, the module it came from, and SID, its record there. onNew marks
 * a typed expense as this module's. The save hooks refresh SOURCE and set SID to the row's own ID:
 * before the write for a stored row, after the insert for a new one. The "=" button computes TAX
 * and TOTAL from NET, DISCOUNT, the two taxable boxes and the configured rates, and "E" fills
 * TOTAL from the currency converter.
 */
#include "modules/expense/ExpensePage.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/OriginExpense.h"
#include "data/StoredFormat.h"
#include "pages/record/CurrencyConverter.h"
#include "pages/record/Refusal.h"
#include "rules/ExpenseTax.h"
#include "shell/ErrorLog.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// These column names are shared by the save hooks and the calculator.
const QString Mid = QStringLiteral("MID");
const QString Sid = QStringLiteral("SID");
const QString Net = QStringLiteral("NET");
const QString Discount = QStringLiteral("DISCOUNT");
const QString Tax = QStringLiteral("TAX");
const QString Total = QStringLiteral("TOTAL");

RecordPageDecl expenseDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblExpense");
    d.table = QStringLiteral("EXPENSE");
    d.buttons = ButtonNames::standard(QStringLiteral("Expense"), 7, 3, 2);
    d.grid = QStringLiteral("DBGrid10");
    d.gridColumns = {{"ID", "title_10_1"},         {"SOURCE", "title_10_2"},  {"DATE", "title_10_3"},
                     {"ODOMETER", "title_10_4"},   {"NAME", "title_10_5"},    {"PAIDTO", "title_10_6"},
                     {"DRIVER", "title_10_7"},     {"NET", "title_10_8"},     {"TAX", "title_10_9"},
                     {"DISCOUNT", "title_10_10"},  {"TOTAL", "title_10_11"},  {"TYPE", "title_10_12"},
                     {"REFERENCE", "title_10_13"}, {"REMINDER", "title_10_14"}};
    d.fields = Field::inGroup(QStringLiteral("exp_grp_cost"),
                       {
                           Field::date("DATE", "dbexpensedate", "exp_date").atNew(AtNew::today()),
                           Field::number("ODOMETER", "dbexpenseodometer", "exp_odometer"),
                           Field::text("NAME", "dbexpensename", "exp_name"),
                           Field::number("NET", "dbexpensenet", "exp_net"),
                           Field::check("TAXABLE1", "dbexpensetaxable1", "exp_taxable1"),
                           Field::number("DISCOUNT", "dbexpensediscount", "exp_discount"),
                           Field::check("TAXABLE2", "dbexpensetaxable2", "exp_taxable2"),
                           Field::number("TAX", "dbexpensetax", "exp_tax"),
                           Field::number("TOTAL", "dbexpensecost", "exp_total")
                               .zeroAtNew()
                               .withButton("btncalcexpensecost", "=")
                               .withButton("btnexchange1", "E"),
                       })
               + Field::inGroup(QStringLiteral("exp_grp_details"),
                         {
                             Field::pick("TYPE", "dbexpensetype", "exp_type", 9).withAdd("btnadd12"),
                             Field::pick("ACCOUNT", "dbexpenseaccount", "exp_account", 44).withAdd("btnadd97"),
                             // Any active partner; "+" adds one without a role.
                             Field::role("PAIDTO", "dbexpensepaidto", "exp_paidto", RoleSource::partners())
                                 .withAdd("btnadd59"),
                             Field::role("DRIVER", "dbexpensedriver", "exp_driver", RoleSource::people({"DRIVER"}))
                                 .withAdd("btnadd60"),
                             Field::text("REFERENCE", "dbexpensereference", "exp_reference"),
                             Field::date("REMINDER", "dbexpensereminder", "exp_reminder"),
                             Field::check("BUSINESS", "dbexpensebusiness", "exp_business"),
                             Field::check("CLOSED", "dbexpenseclosed", "exp_closed"),
                             Field::readOnly("SOURCE", "dbexpensesource", "exp_source"),
                             Field::memo("NOTE", "dbexpensenote", "exp_note").withHeight(80),
                         });
    // The origin module's stored word, in the language in force.
    d.shownWords = {{QStringLiteral("SOURCE"), OriginExpense::shownSource}};
    d.required = {"DATE", "NAME", "TOTAL"};
    d.notNegative = {"ODOMETER"};
    d.owner = OwnerDecl::currentVehicle();
    d.radios = FilterRadios::openClosed(1);
    d.colours.dueDate = QStringLiteral("REMINDER");
    d.save.odometer.source = QStringLiteral("msg_62");
    d.listLoader = QStringLiteral("LoadExpenseLists");
    d.changeHandler = QStringLiteral("dbexpensevehicleChange");
    return d;
}

// The separator is read at each call, so a change of display formats applies to the next parse or
// formatted number.
QChar separator()
{
    return DisplayFormats::current().decimalSeparator;
}

} // namespace

ExpensePage::ExpensePage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, expenseDecl(), parent)
{
    // Both buttons are the ones declared with withButton on the TOTAL field.
    connect(button(QStringLiteral("btncalcexpensecost")), &QPushButton::clicked, this,
            &ExpensePage::btncalcexpensecostClick);
    connect(button(QStringLiteral("btnexchange1")), &QPushButton::clicked, this, &ExpensePage::btnexchange1Click);
}

// Every row created on this page gets MID set to this module.
void ExpensePage::onNew(int row)
{
    // An expense typed on this page; a page that opens it prefilled puts its own origin in.
    dataset().setValue(row, Mid, int(OriginExpense::ExpenseModule));
}

// --- Save ---------------------------------------------------------------------------------

void ExpensePage::writeBeforeRow(Connection& connection, int row)
{
    // This runs before the row is written, with the save's connection.
    Dataset& ds = dataset();
    const QVariant mid = ds.value(row, Mid);
    // Every save takes the origin module's text anew.
    if (const std::optional<QVariant> source = OriginExpense::sourceText(connection, mid))
        ds.setValue(row, QStringLiteral("SOURCE"), *source);
    // A stored expense of this page refers to itself; a new one gets its ID after the insert.
    const qint64 id = ds.id(row);
    // Only a stored expense of this module whose SID differs from its ID gets SID set; ID 42 with
    // an empty SID gets SID 42. A new row has no ID above 0 yet and is left for writeAfterRow. An
    // expense of another origin keeps its SID.
    if (mid.toInt() == OriginExpense::ExpenseModule && id > 0 && ds.value(row, Sid).toLongLong() != id)
        ds.setValue(row, Sid, id);
}

void ExpensePage::writeAfterRow(Connection& connection, int row)
{
    (void)connection;
    Dataset& ds = dataset();
    // After the insert the row has its ID. Example: a new row stored as ID 57 with an empty SID
    // gets SID 57; rows of other origins, or rows whose SID already matches, return at once.
    const qint64 id = ds.id(row);
    if (ds.value(row, Mid).toInt() != OriginExpense::ExpenseModule || ds.value(row, Sid).toLongLong() == id)
        return;
    // The new row's own ID, written in the same transaction as the row.
    ds.setValue(row, Sid, id);
    // applyUpdates writes the SID changed after the insert back to the table.
    ds.applyUpdates();
}

// --- calculator and converter ---------------------------------------------------------------

void ExpensePage::btncalcexpensecostClick()
{
    guarded("btncalcexpensecostClick", [&] {
        // With no current row the calculator does nothing.
        if (dataset().currentRow() < 0)
            return;
        ExpenseTax::Input input;
        // An empty amount is absent; one that is no number stops the calculator at its field.
        const auto amount = [&](const QString& column, const char* captionId, std::optional<double>& into) {
            const QString text = editorText(column).trimmed();
            if (text.isEmpty())
                return true;
            into = StoredFormat::parseNumber(text, separator());
            if (into)
                return true;
            return Refusal::refuse(editor(column), Refusal::notANumber(Refusal::fieldName(QLatin1String(captionId), column), text));
        };
        // NET is checked before DISCOUNT, so a bad NET stops the calculator before DISCOUNT is
        // read.
        if (!amount(Net, "exp_net", input.net) || !amount(Discount, "exp_discount", input.discount))
            return;
        input.netTaxable = editor<QCheckBox>(QStringLiteral("TAXABLE1"))->isChecked();
        input.discountTaxable = editor<QCheckBox>(QStringLiteral("TAXABLE2"))->isChecked();
        const Config& config = Config::instance();
        // The expense and discount rates are read from Config at each click.
        input.expenseRate = config.read(ConfigKeys::CompanyExpenseTax);
        input.discountRate = config.read(ConfigKeys::CompanyDiscountTax);
        const std::optional<ExpenseTax::Figures> figures = ExpenseTax::compute(input);
        // When compute gives no figures, TAX and TOTAL keep their text.
        if (!figures)
            return;
        // The figures go into the TAX and TOTAL editors as plain numbers with the separator in
        // force.
        setEditorText(Tax, ExpenseTax::plainNumber(figures->tax, separator()));
        setEditorText(Total, ExpenseTax::plainNumber(figures->total, separator()));
    });
}

void ExpensePage::btnexchange1Click()
{
    guarded("btnexchange1Click", [&] {
        if (dataset().currentRow() < 0)
            return;
        // With no current row no converter opens; otherwise the amount the converter returns is
        // put into the TOTAL editor as text.
        CurrencyConverter::run(dataModule(), this, [this](const QString& amount) { setEditorText(Total, amount); });
    });
}
