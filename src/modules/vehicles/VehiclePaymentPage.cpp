/*
 * Runs the vehicle's Payment sub-page. A radio group of three kinds fills the name and amount
 * inputs from the vehicle row or the insurance row shown at the time, and "Payment" turns the
 * inputs into an OriginExpense that is inserted through writeOutsideSave. The page follows
 * tblVehicle's row changes and resets, but it returns to the purchase kind only when the owner key
 * really changed; m_pageVehicle remembers the key the page was last set up for. kindTable links
 * each radio index to its MID, its word and the column that holds its amount.
 */
#include "modules/vehicles/VehiclePaymentPage.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/OriginExpense.h"
#include "data/StoredFormat.h"
#include "modules/vehicles/VehicleSubPageDecls.h"
#include "pages/record/DateEdit.h"
#include "pages/record/NumberDisplay.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RadioGroup.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/Refusal.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// These names refer to the page's own inputs (tool values), not to dataset columns.
const QString Vehicles = QStringLiteral("tblVehicle");
const QString TransactionName = QStringLiteral("vehicletransactionname");
const QString Amount = QStringLiteral("vehiclepaymentamount");
const QString Date = QStringLiteral("vehicletransactiondate");

// Each kind: its word, and where the vehicle's amount of one payment stands.
struct Kind {
    int mid;
    const char* word;
    const char* dataset; // the row shown on the vehicle page or its Insurance tab
    const char* column;
};
// Indexed by the radio index in kind(), so its order must follow the buttons: 0 purchase, 1
// leasing, 2 insurance, matching the onChecked calls below.
constexpr Kind kindTable[] = {
    {OriginExpense::PurchasePayment, "msg_56", "tblVehicle", "PAYMENTCOST"},
    {OriginExpense::LeasingPayment, "msg_57", "tblVehicle", "LEASINGCOST"},
    {OriginExpense::InsurancePayment, "msg_58", "tblInsurance", "PAYMENT"},
};

} // namespace

VehiclePaymentPage::VehiclePaymentPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, VehicleSubPageDecls::payment(), parent)
{
    connect(button(QStringLiteral("btnVehiclePayment")), &QPushButton::clicked, this,
            &VehiclePaymentPage::btnVehiclePaymentClick);
    RadioGroup* group = kinds();
    // Set before the toggled handlers are connected, so this first choice runs no handler.
    group->setIndex(0); // "Purchase price payment" at start
    // A handler runs only when its button turns on. Switching from leasing to insurance therefore
    // runs paymentinsuranceChange once, and the leasing button's toggled(false) is ignored.
    const auto onChecked = [this, group](int index, void (VehiclePaymentPage::*handler)()) {
        connect(group->item(index), &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };
    onChecked(0, &VehiclePaymentPage::paymentpurchaseChange);
    onChecked(1, &VehiclePaymentPage::paymentleasingChange);
    onChecked(2, &VehiclePaymentPage::paymentinsuranceChange);
    // The date input starts at today in stored form, and nothing resets it later.
    toolValues().show(Date, StoredFormat::dateValue(Clock::today()));

    // After the record page has followed the owner row (its rows are the new vehicle's then).
    const Dataset& owner = dataModule.dataset(Vehicles);
    // A row change and a reset both lead to the same check. pageVehicleChanged drops the call when
    // the owner key is the one already set up.
    connect(&owner, &Dataset::currentRowChanged, this, [this] { pageVehicleChanged(); });
    connect(&owner, &Dataset::reset, this, [this] { pageVehicleChanged(); });
    // When the page is built with a stored owner already selected, it is set up at once; otherwise
    // it waits for the first row change.
    if (!ownerKey().isEmpty())
        pageVehicleChanged();
}

RadioGroup* VehiclePaymentPage::kinds() const
{
    return qobject_cast<RadioGroup*>(tool(QStringLiteral("paymentkind")));
}

int VehiclePaymentPage::kind() const
{
    const int index = kinds()->index();
    // With no button checked (index -1), the kind falls back to purchase; otherwise index 2, for
    // example, gives InsurancePayment.
    return index < 0 ? OriginExpense::PurchasePayment : kindTable[index].mid;
}

// --- kinds and the page vehicle -----------------------------------------------------------------

void VehiclePaymentPage::pageVehicleChanged()
{
    guarded("paymentpurchaseChange", [&] {
        // A re-read of the vehicles (after a commit) keeps the vehicle, its kind and inputs.
        if (ownerKey() == m_pageVehicle)
            return;
        m_pageVehicle = ownerKey();
        RadioGroup* group = kinds();
        // Either way, paymentpurchaseChange runs exactly once: through the toggled handler of
        // button 0 when another kind was checked, or directly when button 0 already was.
        if (group->index() != 0)
            group->setIndex(0); // its change handler follows
        else
            paymentpurchaseChange();
    });
}

void VehiclePaymentPage::paymentpurchaseChange()
{
    kindChosen(OriginExpense::PurchasePayment, "paymentpurchaseChange");
}

void VehiclePaymentPage::paymentleasingChange()
{
    kindChosen(OriginExpense::LeasingPayment, "paymentleasingChange");
}

void VehiclePaymentPage::paymentinsuranceChange()
{
    kindChosen(OriginExpense::InsurancePayment, "paymentinsuranceChange");
}

void VehiclePaymentPage::kindChosen(int mid, const char* procedure)
{
    guarded(procedure, [&] {
        // MID is set before the early return, so the fixed value follows the chosen kind even when
        // no amount can be offered.
        setFixedValues({{QStringLiteral("MID"), mid}});
        // Only a stored vehicle has amounts to offer.
        if (ownerKey().isEmpty() || !dataModule().isConnected())
            return;
        // Exactly one entry of the table matches the kind, so only that entry writes the inputs.
        for (const Kind& k : kindTable) {
            if (k.mid != mid)
                continue;
            QString amount;
            Dataset& shown = dataModule().dataset(QLatin1String(k.dataset));
            // The row is -1 when the dataset is closed or has no current row, and then the amount
            // stays empty.
            const int row = shown.isOpen() ? shown.currentRow() : -1;
            if (row >= 0 && shown.columnIndex(QLatin1String(k.column)) >= 0) {
                const QString column = QLatin1String(k.column);
                // The amount is formatted for the column's type, so it reads the way that column
                // is shown elsewhere.
                amount = NumberDisplay::shown(shown.value(row, column),
                                              NumberDisplay::ofColumn(column, shown.columnType(shown.column(column))), 10)
                             .toString();
            }
            // Both inputs are written even when the amount is empty, so an amount from the
            // previous kind or vehicle does not linger.
            toolValues().setText(TransactionName, tr_(QLatin1String(k.word)));
            toolValues().setText(Amount, amount);
        }
    });
}

void VehiclePaymentPage::onRowClick(int row)
{
    (void)row;
    // Cancel reads the list again; there is nothing else to do with a payment here.
    if (QPushButton* cancel = button(decl().buttons.cancel))
        cancel->setEnabled(!ownerKey().isEmpty());
}

// --- Payment ----------------------------------------------------------------------------------

bool VehiclePaymentPage::collect(OriginExpense& payment) const
{
    const PlainValues& inputs = toolValues();
    // Name and amount must both be filled; the paid-to, type, reference and note inputs may stay
    // empty.
    if (inputs.text(TransactionName).isEmpty() || inputs.text(Amount).isEmpty()) {
        Dialogs::instance().error(tr_("msg_1"), tr_("msg_37"));
        return false;
    }
    // When the amount or the date cannot be read, collect returns false without a dialog of its
    // own.
    const std::optional<QVariant> total = inputs.value(Amount);
    if (!total)
        return false;
    const std::optional<QVariant> day = inputs.value(Date);
    if (!day)
        return false;
    const Dataset& vehicles = dataModule().dataset(Vehicles);
    const int row = vehicles.currentRow();
    payment.mid = kind();
    // ownerKey() was checked to be non-empty before collect runs; a key that is not a number would
    // give 0 through toLongLong.
    payment.sid = ownerKey().toLongLong();
    // The name comes through originalValue, not value. When tblVehicle has no current row, the
    // name is empty.
    payment.vehicle = row >= 0 ? vehicles.originalValue(row, vehicles.column(QStringLiteral("IDNAME"))).toString()
                               : QString();
    payment.values = {
        {QStringLiteral("DATE"), *day},
        {QStringLiteral("NAME"), inputs.text(TransactionName)},
        {QStringLiteral("TOTAL"), *total},
        {QStringLiteral("PAIDTO"), inputs.text(QStringLiteral("vehiclepaymentpaidto"))},
        {QStringLiteral("TYPE"), inputs.text(QStringLiteral("vehiclepaymenttype"))},
        {QStringLiteral("REFERENCE"), inputs.text(QStringLiteral("vehiclereference"))},
        {QStringLiteral("NOTE"), inputs.text(QStringLiteral("vehiclecomment"))},
        {QStringLiteral("CLOSED"), true},
    };
    return true;
}

void VehiclePaymentPage::btnVehiclePaymentClick()
{
    guarded("btnVehiclePaymentClick", [&] {
        // Nothing while the page vehicle is not stored.
        if (ownerKey().isEmpty())
            return;
        // "Payment" creates a record and stands for its Save: both rights count.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        OriginExpense payment;
        OutsideWrite pay;
        pay.button = QStringLiteral("btnVehiclePayment");
        pay.right = Rights::Operation::Save;
        pay.pendingConflict = false; // around the Expense page's rows, whatever they hold
        pay.rereadRows = true;
        // collect fills the local payment, and write then inserts it. Both lambdas capture locals
        // by reference, so they are only valid during writeOutsideSave.
        pay.collect = [&] { return collect(payment); };
        pay.write = [&](Connection& connection) {
            OriginExpense::insert(connection, payment, Session::instance().currentUser(), Clock::now());
        };
        // A refused or failed write returns here with every input kept, so the user can correct
        // the input and click again.
        if (!writeOutsideSave(pay))
            return;
        // One click, one instalment: the amount is typed again for the next.
        toolValues().clear({Amount});
        setButtonsAtRest();
        // The confirmation appears only when the AddCostMessage setting is on.
        if (Config::instance().read(ConfigKeys::AddCostMessage))
            Dialogs::instance().information(tr_("msg_73"), tr_("msg_74"));
    });
}
