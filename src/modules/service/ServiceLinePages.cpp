/*
 * Adds the edit panels of a service's part and labour lines to the list declarations they receive,
 * and wires each panel's "=" buttons and field handlers. Every calculator first reads its edits
 * through typed, chained with ||, so the first value that is not a number ends it. It then passes
 * the optional values and the configured decimal mask to ServiceLineCalc. The result goes back
 * into an edit through setEditorText, and only when a value is returned. On labour lines, the
 * "Done by" radios decide which names fill the picker. Choosing a name looks up its rate, puts it
 * in the rate edit and reruns the labour total.
 */
#include "modules/service/ServiceLinePages.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "modules/service/store/LabourLine.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/ListLoader.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RadioGroup.h"
#include "pages/record/RecordChecks.h"
#include "rules/ExpenseTax.h"
#include "rules/ServiceLineCalc.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The line's buttons of this name (btnSaveServicePart, ...); no New: lines come from the
// "Available" tabs.
void panelButtons(RecordPageDecl& d, const QString& x)
{
    // Each name is the prefix plus the suffix; "ServicePart" gives btnSaveServicePart and
    // "ServiceLabor" gives btnDeleteServiceLabor.
    d.buttons.save = QStringLiteral("btnSave") + x;
    d.buttons.cancel = QStringLiteral("btnCancel") + x;
    d.buttons.refresh = QStringLiteral("btnRefresh") + x;
    d.buttons.remove = QStringLiteral("btnDelete") + x;
    d.arrangement = Arrangement::GridBesideForm;
    // Pairs the owner's VEHICLEID column with the line's VEHICLEID column.
    d.owner.copies = {{QStringLiteral("VEHICLEID"), QStringLiteral("VEHICLEID")}};
    // The "Available" tabs never add a line to a closed service.
    d.owner.appendLock = OwnerLock::always(QStringLiteral("msg_61"), QStringLiteral("msg_165"));
}

// Takes the list declaration by value and returns it with the panel added; the constructors move
// their declaration in.
RecordPageDecl partPanel(RecordPageDecl d)
{
    panelButtons(d, QStringLiteral("ServicePart"));
    d.changeHandler = QStringLiteral("dbservicepartdefaultpriceChange");
    d.fields = {
        Field::number("UNITPRICE", "dbservicepartdefaultprice", "srvl_defaultprice"),
        Field::number("TAXPERCENT", "dbserviceparttaxpercent", "srvl_taxpercent"),
        Field::check("TAXABLE", "dbserviceparttaxable", "srv_taxable"),
        Field::number("SELLINGPRICE", "dbservicepartsellingprice", "srvl_sellingprice")
            .withButton(QStringLiteral("btncalcservicecost2"), QStringLiteral("=")),
        Field::number("TOTALPRICE", "dbserviceparttotal", "srvl_total")
            .withButton(QStringLiteral("btncalcservicecost3"), QStringLiteral("=")),
        Field::check("INWARRANTY", "dbservicepartinwarranty", "srv_inwarranty"),
        Field::date("WARRANTYDAY", "dbservicepartwarrantyday", "srvl_warrantyday"),
        Field::number("WARRANTYODO", "dbservicepartwarrantyodo", "srvl_warrantyodo"),
    };
    // Deleting a line gives nothing back to its batch: the user is warned first.
    d.beforeDeleteQuestion = [](RecordPage&, int) { return RecordChecks::warnStockNotReturned(); };
    // The labour panel sets no beforeDeleteQuestion, so this warning is particular to part lines.
    return d;
}

RecordPageDecl labourPanel(RecordPageDecl d)
{
    // Same buttons, arrangement, owner copy and append lock as the part panel.
    panelButtons(d, QStringLiteral("ServiceLabor"));
    d.changeHandler = QStringLiteral("dbservicelaborrateChange");
    // DONEBY stores "1" or "2". DONEBYNAME is a PickCombo bound through its currentText property.
    // Its items come from fillNames, not from this declaration.
    d.fields = {
        Field::number("STDHOUR", "dbservicelaborbillable", "srvl_billable"),
        Field::number("STDLABRPRICE", "dbservicelaborrate", "srvl_rate"),
        Field::number("TOTALLABPRICE", "dbservicelabortotal", "srvl_total")
            .withButton(QStringLiteral("btncalcservicecost1"), QStringLiteral("=")),
        Field::check("INWARRANTY", "dbservicelaborinwarranty", "srv_inwarranty"),
        Field::radios("DONEBY", "gbservicelabordoneby", "srvl_doneby",
                      {{QStringLiteral("1"), QStringLiteral("dbservicelabordoneby1"), QStringLiteral("srvl_doneby_1")},
                       {QStringLiteral("2"), QStringLiteral("dbservicelabordoneby2"), QStringLiteral("srvl_doneby_2")}}),
        Field::bound("DONEBYNAME", "dbservicelabordonebyname", "srvl_donebyname",
                     [](QWidget* parent) { return new PickCombo(parent); }, "currentText"),
        Field::number("ACTUALUNIT", "dbservicelaboractualunit", "srvl_actualunit"),
        Field::number("WARRANTYDAY", "dbservicelaborwarrantyday", "srvl_warrantydays"),
        Field::memo("NOTE", "dbservicelabornote", "srv_note").withHeight(60),
    };
    return d;
}

// The number typed into a column's edit, which may stay empty; false after the refusal.
bool typed(const RecordPage& page, const char* column, const char* captionId, std::optional<double>& value)
{
    // Finds the column's edit by name; callers chain calls with || so the first refused field ends
    // the calculator.
    return CalculatorInput::optionalNumber(page.editor<QLineEdit>(QLatin1String(column)), QLatin1String(captionId),
                                           value);
}

QString amountText(double value)
{
    // Applies only the current decimal separator, not the configured mask; it serves rates and tax
    // percents written back into edits.
    return ExpenseTax::plainNumber(value, DisplayFormats::current().decimalSeparator);
}

// What an "=" puts into its edit: the amount in the DefaultDecimal pattern ("105.00"); a total
// in warranty is a plain "0".
QString computedText(double value, bool inWarranty = false)
{
    // A warranty total skips the mask entirely, so the edit holds the literal "0".
    if (inWarranty)
        return QStringLiteral("0");
    return DecimalMask::fromConfig().format(value, DisplayFormats::current().decimalSeparator);
}

} // namespace

// --- part lines ---------------------------------------------------------------------------

ServicePartLines::ServicePartLines(DataModule& dataModule, RecordPageDecl listDecl, QWidget* parent)
    : CostList(dataModule, partPanel(std::move(listDecl)), parent)
{
    connect(button(QStringLiteral("btncalcservicecost2")), &QPushButton::clicked, this,
            &ServicePartLines::btncalcservicecost2Click);
    connect(button(QStringLiteral("btncalcservicecost3")), &QPushButton::clicked, this,
            &ServicePartLines::btncalcservicecost3Click);
    // QCheckBox::clicked is emitted on user clicks, not on setChecked, so showing a stored row
    // does not refill the percent.
    connect(editor<QCheckBox>(QStringLiteral("TAXABLE")), &QCheckBox::clicked, this,
            &ServicePartLines::dbserviceparttaxableChange);
}

void ServicePartLines::btncalcservicecost2Click()
{
    guarded("btncalcservicecost2Click", [&] {
        // With no current line the button does nothing.
        if (dataset().currentRow() < 0)
            return;
        std::optional<double> price;
        std::optional<double> percent;
        // Both edits are validated even when the line is not taxable, so a malformed percent also
        // blocks the plain copy below.
        if (!typed(*this, "UNITPRICE", "srvl_defaultprice", price)
            || !typed(*this, "TAXPERCENT", "srvl_taxpercent", percent))
            return;
        const bool taxable = editor<QCheckBox>(QStringLiteral("TAXABLE"))->isChecked();
        // Untaxed lines take UNITPRICE's raw text, unformatted by the mask, and skip
        // ServiceLineCalc.
        if (!taxable) {
            // The default price as it was typed.
            setEditorText(QStringLiteral("SELLINGPRICE"), editor<QLineEdit>(QStringLiteral("UNITPRICE"))->text());
            return;
        }
        // The taxable flag is passed as true because the untaxed case returned above. When no
        // value comes back, SELLINGPRICE keeps its text.
        if (const auto selling = ServiceLineCalc::sellingPrice(price, percent, true, DecimalMask::fromConfig()))
            setEditorText(QStringLiteral("SELLINGPRICE"), computedText(*selling));
    });
}

void ServicePartLines::btncalcservicecost3Click()
{
    guarded("btncalcservicecost3Click", [&] {
        const int row = dataset().currentRow();
        if (row < 0)
            return;
        std::optional<double> selling;
        std::optional<double> price;
        if (!typed(*this, "SELLINGPRICE", "srvl_sellingprice", selling)
            || !typed(*this, "UNITPRICE", "srvl_defaultprice", price))
            return;
        const double quantity = dataset().value(row, QStringLiteral("QUANTITY")).toDouble();
        const bool inWarranty = editor<QCheckBox>(QStringLiteral("INWARRANTY"))->isChecked();
        // In warranty, computedText writes "0" whatever partTotal returned.
        if (const auto total = ServiceLineCalc::partTotal(selling, price, quantity, inWarranty, DecimalMask::fromConfig()))
            setEditorText(QStringLiteral("TOTALPRICE"), computedText(*total, inWarranty));
    });
}

void ServicePartLines::dbserviceparttaxableChange(bool checked)
{
    guarded("dbserviceparttaxableChange", [&] {
        // A taxable line without its own percent takes the company's part tax.
        if (checked && editor<QLineEdit>(QStringLiteral("TAXPERCENT"))->text().trimmed().isEmpty())
            setEditorText(QStringLiteral("TAXPERCENT"),
                          amountText(Config::instance().read(ConfigKeys::CompanyPartTax)));
    });
}

// --- labour lines -------------------------------------------------------------------------

ServiceLabourLines::ServiceLabourLines(DataModule& dataModule, RecordPageDecl listDecl, QWidget* parent)
    : CostList(dataModule, labourPanel(std::move(listDecl)), parent)
{
    connect(button(QStringLiteral("btncalcservicecost1")), &QPushButton::clicked, this,
            &ServiceLabourLines::btncalcservicecost1Click);
    connect(editor<RadioGroup>(QStringLiteral("DONEBY")), &RadioGroup::valueEdited, this,
            &ServiceLabourLines::dbservicelabordonebyChange);
    // The picker's edited signal drives the rate lookup in dbservicelabordonebynameSelect.
    connect(names(), &PickCombo::edited, this, &ServiceLabourLines::dbservicelabordonebynameSelect);
}

PickCombo* ServiceLabourLines::names() const
{
    // Looks the picker up by column on each call instead of keeping a pointer.
    return editor<PickCombo>(QStringLiteral("DONEBYNAME"));
}

void ServiceLabourLines::fillNames(const QVariant& doneBy)
{
    // Any value other than "1" or "2", including a null that converts to an empty string, leaves
    // items empty and clears the picker's choices.
    const QString value = doneBy.toString();
    QStringList items;
    ListLoader loader(dataModule().connection());
    if (value == QLatin1String("1"))
        items = loader.roleValues(RoleSource::partners({QStringLiteral("GARAGE")}));
    else if (value == QLatin1String("2"))
        items = loader.roleValues(RoleSource::people({QStringLiteral("TECHNICIAN")}));
    // Replaces the whole list with the loaded values.
    names()->setItems(items);
}

void ServiceLabourLines::onRowClick(int row)
{
    // The base runs first so the panel shows the row; a negative row stops there, leaving the
    // picker's list as it was.
    CostList::onRowClick(row);
    if (row < 0)
        return;
    // Both values come from the dataset row, not from the edits. The list is filled first and the
    // stored name is set after it.
    fillNames(dataset().value(row, QStringLiteral("DONEBY")));
    names()->setValue(dataset().value(row, QStringLiteral("DONEBYNAME")).toString());
}

void ServiceLabourLines::btncalcservicecost1Click()
{
    guarded("btncalcservicecost1Click", [&] {
        // Without a current line the button does nothing.
        if (dataset().currentRow() < 0)
            return;
        std::optional<double> rate;
        std::optional<double> units;
        // The rate is read before the units, so a malformed rate is reported first and the units
        // are never checked.
        if (!typed(*this, "STDLABRPRICE", "srvl_rate", rate) || !typed(*this, "STDHOUR", "srvl_billable", units))
            return;
        const bool inWarranty = editor<QCheckBox>(QStringLiteral("INWARRANTY"))->isChecked();
        // In warranty the edit gets "0" whatever labourTotal returned; with no value returned, the
        // total keeps its text.
        if (const auto total = ServiceLineCalc::labourTotal(rate, units, inWarranty, DecimalMask::fromConfig()))
            setEditorText(QStringLiteral("TOTALLABPRICE"), computedText(*total, inWarranty));
    });
}

void ServiceLabourLines::dbservicelabordonebyChange()
{
    guarded("dbservicelabordonebyChange", [&] {
        // Another kind of worker: the name chosen before no longer applies.
        fillNames(editor<RadioGroup>(QStringLiteral("DONEBY"))->value());
        // Cleared after refilling, so no name of the previous kind stays shown.
        setEditorText(QStringLiteral("DONEBYNAME"), QString());
    });
}

void ServiceLabourLines::dbservicelabordonebynameSelect()
{
    guarded("dbservicelabordonebynameSelect", [&] {
        const QString doneBy = editor<RadioGroup>(QStringLiteral("DONEBY"))->value().toString();
        const QString name = names()->value();
        // The lookup needs both a name and a chosen kind; without them nothing changes.
        if (name.isEmpty() || (doneBy != QLatin1String("1") && doneBy != QLatin1String("2")))
            return;
        // "1" maps to a partner and "2" to a person, matching the garages and technicians that
        // fillNames loads.
        const auto rate = LabourLine::rateOf(dataModule().connection(),
                                             doneBy == QLatin1String("1") ? LabourLine::DoneBy::Partner
                                                                          : LabourLine::DoneBy::Person,
                                             name);
        // A name with no stored rate leaves both the rate and the total as they are.
        if (!rate)
            return;
        setEditorText(QStringLiteral("STDLABRPRICE"), amountText(*rate));
        // Recalculates the total at once with the new rate, under the same checks as the "="
        // button.
        btncalcservicecost1Click();
    });
}
