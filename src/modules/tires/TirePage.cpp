/*
 * Builds the Tire record page. Next to the record form it adds a detail list of the tire's
 * additional expenses and an add-cost panel. The constructor creates the CostList over
 * qryCostTire, tied to tblTire, and a CostSumCheck over the same costs. It also builds the panel's
 * note, buttons and date, and wires four calculator buttons. Selecting a row, starting a new one
 * or redrawing the page's extras re-enables Add for stored rows only and reruns the check. Add
 * writes an OriginExpense tagged with TireCost and the current tire's ID through writeOutsideSave,
 * then clears the panel.
 */
#include "modules/tires/TirePage.h"
#include "modules/tires/TirePageDecl.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/FuelRecords.h"
#include "data/OriginExpense.h"
#include "data/StoredFormat.h"
#include "modules/tires/store/TireRecords.h"
#include "pages/record/CurrencyConverter.h"
#include "pages/record/FieldCalculator.h"
#include "pages/record/PickCombo.h"
#include "rules/Arithmetic.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using TirePageDecl::AddCost;
using TirePageDecl::tireCosts;

const QString Add_ = QStringLiteral("btnAddCost");
const QString CancelCost_ = QStringLiteral("btnCancelCost");
const QString CostDate_ = QStringLiteral("dbaddcostdate");
const QString CostName_ = QStringLiteral("dbaddcostname");
const QString CostTotal_ = QStringLiteral("dbaddcosttotal");

} // namespace

TirePage::TirePage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, TirePageDecl::tireDecl(), parent),
      m_costs(new CostList(dataModule,
                           CostSumCheck::expenseListDecl(tireCosts(), {QStringLiteral("qryCostTire"), QStringLiteral("tblTire"),
                                                                       QStringLiteral("DBGrid27"), QStringLiteral("btnCostDelete"),
                                                                       QStringLiteral("btnCostRefresh")}),
                           this))
{
    addDetailPage(m_costs, QStringLiteral("tire_cost_tab_list"));
    // The check is built after the cost list exists, because it is handed that list.
    m_check = new CostSumCheck(*this, tireCosts(), m_costs);

    QWidget* note = toolValues().add(QStringLiteral("dbaddcostcomment"), QStringLiteral("tire_cost_note"), Values::memo(), this);
    note->setMaximumHeight(60);
    addPanelRow(AddCost, QStringLiteral("tire_cost_note"), note);
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, buttons);
        b->setObjectName(name);
        row->addWidget(b);
        return b;
    };
    connect(add(Add_, tr_("tire_cost_add")), &QPushButton::clicked, this, &TirePage::btnAddCostClick);
    connect(add(CancelCost_, tr_("tire_cost_cancel")), &QPushButton::clicked, this, &TirePage::btnCancelCostClick);
    connect(add(QStringLiteral("btnexchange6"), QStringLiteral("E")), &QPushButton::clicked, this,
            &TirePage::btnexchange6Click);
    row->addWidget(new QLabel(tr_("tire_cost_remark"), buttons), 1);
    addPanelRow(AddCost, QString(), buttons);
    // Cancel is enabled only after an add that failed, so the user can clear the inputs kept for a
    // retry.
    button(CancelCost_)->setEnabled(false);
    button(Add_)->setEnabled(false); // until a stored record is chosen
    // The cost date starts at today. clearCostInputs restores that same default after each add or
    // cancel.
    toolValues().show(CostDate_, StoredFormat::dateValue(Clock::today()));

    connect(button(QStringLiteral("btncalctire")), &QPushButton::clicked, this, &TirePage::btncalctireClick);
    connect(button(QStringLiteral("btncalctire1")), &QPushButton::clicked, this, &TirePage::btncalctire1Click);
    connect(button(QStringLiteral("btncalctire2")), &QPushButton::clicked, this, &TirePage::btncalctire2Click);
    connect(button(QStringLiteral("btncalctire3")), &QPushButton::clicked, this, &TirePage::btncalctire3Click);
}

void TirePage::loadLists()
{
    RecordPage::loadLists();
    // Trips as the fill-ups refer to them.
    editor<PickCombo>(QStringLiteral("TRIPID"))->setItems(FuelRecords::openTrips(dataModule().connection()));
}

void TirePage::onNew(int row)
{
    RecordPage::onNew(row);
    // The radios are off while a new record is edited. pageExtras turns them on again.
    setRadiosEnabled(false);
    enableAddCost();
    m_check->run();
}

void TirePage::onRowClick(int row)
{
    RecordPage::onRowClick(row);
    enableAddCost();
    m_check->run();
}

void TirePage::pageExtras()
{
    RecordPage::pageExtras();
    setRadiosEnabled(true);
    enableAddCost();
    m_check->run();
}

void TirePage::enableAddCost()
{
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    // Add needs a stored tire, one with an ID of 1 or above, because the expense names that ID as
    // its origin.
    button(Add_)->setEnabled(row >= 0 && ds.id(row) >= 1);
}

// --- calculators ------------------------------------------------------------------------------

void TirePage::btncalctireClick()
{
    guarded("btncalctireClick", [&] {
        // Applies Arithmetic::quotient to COST and UNITPRICE for QUANTITY. Its two siblings below
        // do the same for UNITPRICE (by quotient) and COST (by product).
        FieldCalculator::apply(*this, QStringLiteral("QUANTITY"), QStringLiteral("COST"), QStringLiteral("UNITPRICE"),
                               Arithmetic::quotient);
    });
}

void TirePage::btncalctire1Click()
{
    guarded("btncalctire1Click", [&] {
        FieldCalculator::apply(*this, QStringLiteral("UNITPRICE"), QStringLiteral("COST"), QStringLiteral("QUANTITY"),
                               Arithmetic::quotient);
    });
}

void TirePage::btncalctire2Click()
{
    guarded("btncalctire2Click", [&] {
        FieldCalculator::apply(*this, QStringLiteral("COST"), QStringLiteral("QUANTITY"), QStringLiteral("UNITPRICE"),
                               Arithmetic::product);
    });
}

void TirePage::btncalctire3Click()
{
    guarded("btncalctire3Click", [&] {
        // The distance is taken from the typed odometers, read with the decimal separator
        // currently in force. When no distance results, DISTANCE is left as it is.
        if (const std::optional<QString> distance =
                TireRecords::typedDistance(editorText(QStringLiteral("ODOMETERFROM")), editorText(QStringLiteral("ODOMETERTO")),
                                           DisplayFormats::current().decimalSeparator))
            setEditorText(QStringLiteral("DISTANCE"), *distance);
    });
}

void TirePage::btnexchange6Click()
{
    guarded("btnexchange6Click", [&] {
        // The converter writes its result into the cost total input.
        CurrencyConverter::run(dataModule(), this, static_cast<QLineEdit*>(toolValues().widget(CostTotal_)));
    });
}

// --- additional expenses ----------------------------------------------------------------------

void TirePage::btnAddCostClick()
{
    guarded("btnAddCostClick", [&] {
        Dialogs& dialogs = Dialogs::instance();
        // The expense is written for the page's vehicle, so an empty vehicle stops the add with a
        // warning.
        if (vehicle().isEmpty()) {
            dialogs.warning(tr_("msg_24"), tr_("msg_72"));
            return;
        }
        PlainValues& inputs = toolValues();
        // An empty net, tax or discount becomes "0", so only the name and the total must be typed.
        for (const char* name : {"dbaddcostnet", "dbaddcosttax", "dbaddcostdiscount"})
            if (inputs.text(QLatin1String(name)).isEmpty())
                inputs.setText(QLatin1String(name), QStringLiteral("0"));
        if (inputs.text(CostName_).isEmpty() || inputs.text(CostTotal_).isEmpty()) {
            dialogs.error(tr_("msg_1"), tr_("msg_37"));
            return;
        }
        // The amounts in this order, each from its input dbaddcost<x>.
        QVariantMap amounts;
        // The amounts are stored under TOTAL, NET, TAX and DISCOUNT. If any input yields no value,
        // the add stops without writing anything.
        for (const char* amount : {"total", "net", "tax", "discount"}) {
            const std::optional<QVariant> value = inputs.value(QLatin1String("dbaddcost") + QLatin1String(amount));
            if (!value)
                return;
            amounts.insert(QString::fromLatin1(amount).toUpper(), *value);
        }
        const std::optional<QVariant> date = inputs.value(CostDate_);
        if (!date)
            return;
        const Dataset& ds = dataset();
        const int row = ds.currentRow();
        // The current row is checked again because the ID below becomes the expense's SID.
        if (row < 0 || ds.id(row) < 1)
            return;
        OriginExpense expense;
        expense.mid = OriginExpense::TireCost;
        expense.sid = ds.id(row);
        expense.vehicle = vehicle();
        // CLOSED is true only when the closed input reads exactly "1".
        expense.values = {{"DATE", *date},
                          {"NAME", inputs.text(CostName_)},
                          {"PAIDTO", inputs.text(QStringLiteral("dbaddcostpaidto"))},
                          {"TYPE", inputs.text(QStringLiteral("dbaddcosttype"))},
                          {"REFERENCE", inputs.text(QStringLiteral("dbaddcostreference"))},
                          {"NOTE", inputs.text(QStringLiteral("dbaddcostcomment"))},
                          {"CLOSED", inputs.text(QStringLiteral("dbaddcostclosed")) == QLatin1String("1")}};
        expense.values.insert(amounts);
        OutsideWrite add;
        add.button = Add_;
        add.right = Rights::Operation::Create;
        add.pendingConflict = false;
        add.write = [&](Connection& connection) {
            OriginExpense::insert(connection, expense, Session::instance().currentUser(), Clock::now());
        };
        bool written = false;
        // A failed add keeps the inputs; its Cancel clears them.
        const bool ok = guarded("btnAddCostClick", [&] { written = writeOutsideSave(add); });
        button(CancelCost_)->setEnabled(!ok);
        if (!written)
            return;
        // After a successful write the panel is cleared and the sum check rerun, so it includes
        // the new cost.
        clearCostInputs();
        m_check->run();
        if (Config::instance().read(ConfigKeys::AddCostMessage))
            dialogs.information(tr_("msg_73"), tr_("msg_74"));
    });
}

void TirePage::btnCancelCostClick()
{
    guarded("btnCancelCostClick", [&] { clearCostInputs(); });
}

void TirePage::clearCostInputs()
{
    // Every tool value is cleared, then the date is reset to today and Cancel is disabled again.
    toolValues().clear();
    toolValues().show(CostDate_, StoredFormat::dateValue(Clock::today()));
    button(CancelCost_)->setEnabled(false);
}
