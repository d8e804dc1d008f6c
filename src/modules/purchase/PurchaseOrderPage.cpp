/*
 * The purchase order page: header editors over tblPurchaseOrder, with two detail pages, the
 * catalogue items that can be ordered (qryAdHoc) and the order's lines (PurchaseLinePage). Loading
 * fills qryAdHoc from PurchaseOrderLines::availableItems according to the radio choice. Add
 * appends the selected item as a line through the lines page and refreshes the total label, and
 * "=" computes tax and cost from the Costs tab. writeBeforeRow passes the stored and the edited
 * POID to renameOrder during the row's write. prepare loads the available items once the base
 * preparation has succeeded.
 */
#include "modules/purchase/PurchaseOrderPage.h"

#include "data/Config.h"
#include "data/ConfigKeys.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "modules/purchase/store/PurchaseOrderLines.h"
#include "data/SiteFilter.h"
#include "data/StoredFormat.h"
#include "modules/purchase/PurchaseLinePage.h"
#include "pages/record/QuantityInput.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RadioGroup.h"
#include "pages/record/Refusal.h"
#include "rules/ExpenseTax.h"
#include "rules/OrderCost.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Order is 0 and Costs is 1, matching the order of the two names in d.tabs.
enum Tab { Order, Costs };

// These tool and label names are used both in the declarations and for looking up the widgets in
// the constructor and the handlers.
const QString Load_ = QStringLiteral("btnLoadParts");
const QString Add_ = QStringLiteral("btnAddtoPO");
const QString Calc_ = QStringLiteral("btnPOCostCalc");
const QString Choice_ = QStringLiteral("rgpoparts");
const QString Total_ = QStringLiteral("lblpototal");

RecordPageDecl orderDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPurchaseOrder");
    d.table = QStringLiteral("PURCHASEORDER");
    d.buttons = ButtonNames::standard(QStringLiteral("PO"), 22, 16, 16);
    d.grid = QStringLiteral("DBGrid26");
    d.gridColumns = {{"ID", "title_po_1"},           {"POID", "title_po_2"},     {"OVERALLPO", "title_po_3"},
                     {"POUSERID", "title_po_4"},     {"SUPPLIER", "title_po_5"}, {"PURCHASER", "title_po_6"},
                     {"PURCHASEDATE", "title_po_7"}, {"COST", "title_po_8"},     {"EXPECTEDDATE", "title_po_9"},
                     {"SITE", "title_po_10"},        {"STATUS", "title_po_11"}};
    d.fields = {
        Field::text("POID", "dbpoid", "po_poid").atNew(AtNew::recordCode(ConfigKeys::POPrefix)),
        Field::text("POUSERID", "dbpouserid", "po_userid"),
        Field::date("PURCHASEDATE", "dbpopurchasedate", "po_purchasedate"),
        Field::role("PURCHASER", "dbpopurchaser", "po_purchaser", RoleSource::people({"PURCHASER"})).withAdd("btnadd77"),
        Field::role("SUPPLIER", "dbposupplier", "po_supplier", RoleSource::partners({"DEALER"})).withAdd("btnadd78"),
        Field::text("OVERALLPO", "dbpooverallpo", "po_overallpo"),
        Field::date("EXPECTEDDATE", "dbpoexpecteddate", "po_expecteddate"),
        Field::pick("STATUS", "dbpostatus", "po_status", 26).withAdd("btnadd34"),
        Field::pick("ACCOUNT", "dbpoaccount", "po_account", 44).withAdd("btnadd94"),
        Field::text("INVOICEID", "dbpoinvoiceid", "po_invoiceid"),
        Field::role("SITE", "dbposite", "po_site", RoleSource::sites()),
        Field::check("CLOSED", "dbpoclosed", "po_closed"),
        Field::date("CLOSEDATE", "dbpoclosedate", "po_closedate"),
        Field::memo("NOTE", "dbponote", "po_note").withHeight(60),
        Field::number("NET", "dbponet", "po_net").onTab(Costs),
        Field::check("TAXABLE1", "dbpotaxable1", "po_taxable1").onTab(Costs),
        Field::number("DISCOUNT", "dbpodiscount", "po_discount").onTab(Costs),
        Field::check("TAXABLE2", "dbpotaxable2", "po_taxable2").onTab(Costs),
        Field::number("OTHERCOST", "dbpoothercost", "po_othercost").onTab(Costs),
        Field::check("TAXABLE3", "dbpotaxable3", "po_taxable3").onTab(Costs),
        Field::number("FREIGHT", "dbpofreight", "po_freight").onTab(Costs),
        Field::check("TAXABLE4", "dbpotaxable4", "po_taxable4").onTab(Costs),
        Field::number("TAXVALUE", "dbpotaxvalue", "po_taxvalue").onTab(Costs),
        Field::number("COST", "dbpocost", "po_cost").onTab(Costs).withButton(Calc_, QStringLiteral("=")),
    };
    d.required = {"POID", "PURCHASEDATE", "PURCHASER", "SUPPLIER"};
    d.notNegative = {"NET", "DISCOUNT", "OTHERCOST", "FREIGHT"};
    d.radios = FilterRadios::openClosed(26);
    d.siteColumn = QStringLiteral("SITE");
    d.colours.dueDate = QStringLiteral("EXPECTEDDATE");
    d.listLoader = QStringLiteral("LoadPurchaseOrderLists");
    d.changeHandler = QStringLiteral("dbpoidChange");
    d.deleteTextId = QStringLiteral("msg_19");
    d.pageControl = QStringLiteral("PageControlPO");
    d.tabs = {QStringLiteral("po_tab_order"), QStringLiteral("po_tab_costs")};
    d.details.tabControl = QStringLiteral("PageControlPOItems");
    // The order-total label, whose text showTotal sets.
    d.figures = {{Total_, QStringLiteral("po_total"), 0, 0}};
    return d;
}

// The catalogue items that may be ordered, listed by "Load Available Parts".
RecordPageDecl availableDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("qryAdHoc");
    d.table = QStringLiteral("PART");
    d.grid = QStringLiteral("DBGrid31");
    d.gridColumns = {{"ID", "title_poav_1"},           {"PARTNUMBER", "title_poav_2"},   {"SUPPLIERID", "title_poav_3"},
                     {"NAME", "title_poav_4"},         {"FUEL", "title_poav_5"},         {"MANUFACTURER", "title_poav_6"},
                     {"DEALER", "title_poav_7"},       {"UNITPRICE", "title_poav_8"},    {"MINORDERQTY", "title_poav_9"},
                     {"MEASURE", "title_poav_10"},     {"USEUP", "title_poav_11"},       {"WARRANTYDAY", "title_poav_12"},
                     {"WARRANTYODO", "title_poav_13"}, {"SITE", "title_poav_14"},        {"PARTKIT", "title_poav_15"}};
    // The three radio choices have the indices 0, 1 and 2; loadAvailable passes the selected index
    // to availableItems, and the constructor selects 0.
    d.tools = {{Choice_, "po_parts_choice", ToolPlace::AfterRefresh, ToolKind::Radio, 0, {}, 0, std::nullopt,
                {{0, QStringLiteral("rgpoparts_0"), QStringLiteral("po_parts_all")},
                 {1, QStringLiteral("rgpoparts_1"), QStringLiteral("po_parts_vehicle")},
                 {2, QStringLiteral("rgpoparts_2"), QStringLiteral("po_parts_only")}}},
               {Load_, "po_load", ToolPlace::AfterRefresh},
               {Add_, "po_add", ToolPlace::AfterRefresh}};
    return d;
}

QChar separator()
{
    // The same separator is used to parse the typed amounts and to write tax and cost back, so the
    // round trip keeps the user's number format.
    return DisplayFormats::current().decimalSeparator;
}

} // namespace

PurchaseOrderPage::PurchaseOrderPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, orderDecl(), parent)
{
    // The available-items page is added before the lines page; both are children of this page.
    m_available = new RecordPage(dataModule, availableDecl(), this);
    addDetailPage(m_available, QStringLiteral("po_tab_available"));
    m_lines = new PurchaseLinePage(dataModule, this);
    addDetailPage(m_lines, QStringLiteral("po_tab_lines"));
    // Index 0 is selected at start, so the first loadAvailable call uses the first choice.
    qobject_cast<RadioGroup*>(m_available->tool(Choice_))->setIndex(0);
    connect(m_available->button(Load_), &QPushButton::clicked, this, &PurchaseOrderPage::btnLoadPartsClick);
    connect(m_available->button(Add_), &QPushButton::clicked, this, &PurchaseOrderPage::btnAddtoPOClick);
    connect(button(Calc_), &QPushButton::clicked, this, &PurchaseOrderPage::btnPOCostCalcClick);
    // Only a user edit of the supplier picker (PickCombo::edited) refills OVERALLPO, and the
    // refill runs inside guarded under the name dbposupplierChange.
    connect(editor<PickCombo>(QStringLiteral("SUPPLIER")), &PickCombo::edited, this,
            [this] { guarded("dbposupplierChange", [&] { frameOrderFromSupplier(); }); });
    connect(&m_available->dataset(), &Dataset::currentRowChanged, this, [this] { enableAdd(); });
    enableAdd();
}

qint64 PurchaseOrderPage::orderId() const
{
    const Dataset& ds = dataset();
    // Gives 0 when the page is disconnected, the dataset is closed or no row is current; callers
    // test for >= 1, so a row whose ID is below 1 counts as no order.
    return dataModule().isConnected() && ds.isOpen() && ds.currentRow() >= 0 ? ds.id(ds.currentRow()) : 0;
}

void PurchaseOrderPage::enableAdd()
{
    const Dataset& items = m_available->dataset();
    const bool item = dataModule().isConnected() && items.isOpen() && items.currentRow() >= 0
                      && items.id(items.currentRow()) >= 1;
    // Add needs both an available item with an ID of at least 1 and a current order with an ID of
    // at least 1.
    m_available->button(Add_)->setEnabled(item && orderId() >= 1);
}

void PurchaseOrderPage::onRowClick(int row)
{
    // After the base handling, the Add state and the total are recomputed for the clicked order.
    RecordPage::onRowClick(row);
    enableAdd();
    showTotal();
}

void PurchaseOrderPage::pageExtras()
{
    showTotal();
}

void PurchaseOrderPage::showTotal()
{
    QString text;
    if (orderId() >= 1) {
        // The lines are looked up by the POID as stored (originalValue), not by the edited text,
        // so while a POID edit is unsaved the total still covers the lines stored under the old
        // POID. A NULL sum leaves the label empty.
        const QVariant sum = PurchaseOrderLines::linesTotal(
            dataModule().connection(), dataset().originalValue(dataset().currentRow(), dataset().column(QStringLiteral("POID"))).toString());
        if (!sum.isNull())
            text = NumberFormat::plain().text(sum.toDouble());
    }
    figure(Total_)->setText(text);
}

void PurchaseOrderPage::frameOrderFromSupplier()
{
    // An empty supplier clears OVERALLPO; otherwise the result of frameOrder is written, even when
    // it is empty.
    const QString supplier = editorText(QStringLiteral("SUPPLIER"));
    setEditorText(QStringLiteral("OVERALLPO"),
                  supplier.isEmpty() ? QString() : PurchaseOrderLines::frameOrder(dataModule().connection(), supplier));
}

void PurchaseOrderPage::writeBeforeRow(Connection& connection, int row)
{
    const Dataset& ds = dataset();
    const int poid = ds.column(QStringLiteral("POID"));
    // Passes the stored POID and the edited one, on the connection that writes the row.
    PurchaseOrderLines::renameOrder(connection, ds.originalValue(row, poid).toString(), ds.value(row, poid).toString());
}

bool PurchaseOrderPage::prepare()
{
    // If the base prepare fails, nothing is loaded. Loading runs inside guarded, so prepare
    // returns true even when loading throws.
    if (!RecordPage::prepare())
        return false;
    guarded("btnLoadPartsClick", [&] { loadAvailable(); });
    return true;
}

void PurchaseOrderPage::btnLoadPartsClick()
{
    guarded("btnLoadPartsClick", [&] { loadAvailable(); });
}

void PurchaseOrderPage::loadAvailable()
{
    // An index below 0, with no choice selected, is raised to 0 by std::max, which is the first
    // choice.
    const int choice = qobject_cast<RadioGroup*>(m_available->tool(Choice_))->index();
    const auto st = PurchaseOrderLines::availableItems(std::max(choice, 0), Session::instance().currentVehicle(),
                                                       dataModule().siteFilter().site());
    dataModule().reopen(QStringLiteral("qryAdHoc"), st.sql, st.params);
    // rowClick on the reloaded page comes before enableAdd, which then reads the current row of
    // the new rows.
    m_available->rowClick();
    enableAdd();
}

void PurchaseOrderPage::btnAddtoPOClick()
{
    guarded("btnAddtoPOClick", [&] {
        const qint64 order = orderId();
        const Dataset& items = m_available->dataset();
        // The same checks as enableAdd, so a click without a stored order and a stored item does
        // nothing.
        if (order < 1 || items.currentRow() < 0 || items.id(items.currentRow()) < 1)
            return;
        const qint64 part = items.id(items.currentRow());
        // The minimum is read from the current item row before any dialog opens.
        const QVariant minimum = items.value(items.currentRow(), QStringLiteral("MINORDERQTY"));
        Dialogs& dialogs = Dialogs::instance();
        double quantity = 0;
        // A line of the lines page: its create right, the order stored and not closed (read
        // again inside the transaction), then the item's values.
        LineAppend add;
        add.button = Add_;
        add.buttonWidget = m_available->button(Add_);
        add.collect = [&] {
            const auto typed = QuantityInput::ask(QStringLiteral("msg_78"), minimum, QStringLiteral("msg_1"));
            if (!typed)
                return false;
            quantity = *typed;
            // A quantity below a positive minimum only warns, and collect still returns true. For
            // example, with a minimum of 10 and a typed 4, the warning shows and the line is still
            // added. A NULL minimum or a minimum of 0 never warns.
            if (!minimum.isNull() && minimum.toDouble() > 0 && quantity < minimum.toDouble())
                dialogs.warning(tr_("msg_108"), tr_("msg_190"));
            return true;
        };
        add.values = [&](Connection& connection) {
            // itemValues runs on the connection that appendLine passes in, with the order ID and
            // item ID taken before the dialog.
            return PurchaseOrderLines::itemValues(connection, order, part, quantity);
        };
        // When appendLine refuses, the order's closed state is read again; only a closed order
        // turns Add off, and other refusals leave the button as it is.
        if (!m_lines->appendLine(add)) {
            // A closed order takes no line: the button stays off.
            if (PurchaseOrderLines::orderClosed(dataModule().connection(), order))
                m_available->button(Add_)->setEnabled(false);
            return;
        }
        // The total is refreshed only after a successful append.
        showTotal();
        dialogs.information(tr_("msg_73"), tr_("msg_76"));
    });
}

void PurchaseOrderPage::btnPOCostCalcClick()
{
    guarded("btnPOCostCalcClick", [&] {
        // Needs a current order row; otherwise nothing is computed.
        if (dataset().currentRow() < 0)
            return;
        const Config& config = Config::instance();
        OrderCost::Input input;
        struct Term {
            const char* column;
            const char* taxable;
            OrderCost::Amount& into;
            double rate;
        };
        // Each term binds the matching Amount inside input by reference, so the loop fills input
        // directly; the rate is the configured tax for that kind of amount.
        Term terms[] = {{"NET", "TAXABLE1", input.net, config.read(ConfigKeys::CompanyPartTax)},
                        {"DISCOUNT", "TAXABLE2", input.discount, config.read(ConfigKeys::CompanyDiscountTax)},
                        {"OTHERCOST", "TAXABLE3", input.other, config.read(ConfigKeys::CompanyOtherTax)},
                        {"FREIGHT", "TAXABLE4", input.freight, config.read(ConfigKeys::CompanyFreightTax)}};
        for (Term& term : terms) {
            const QString column = QLatin1String(term.column);
            const QString text = editorText(column).trimmed();
            // An empty field leaves that amount's value as input set it, but its taxable flag and
            // rate are still filled in below.
            if (!text.isEmpty()) {
                term.into.value = StoredFormat::parseNumber(text, separator());
                // A text that is no number leaves tax and total as they are.
                if (!term.into.value)
                    return;
            }
            term.into.taxable = editor<QCheckBox>(QLatin1String(term.taxable))->isChecked();
            term.into.rate = term.rate;
        }
        const auto figures = OrderCost::compute(input);
        // When compute gives no result, both editors keep their old text.
        if (!figures)
            return;
        // Tax and total are both written with the display separator, so the same text parses again
        // on the next calculation.
        setEditorText(QStringLiteral("TAXVALUE"), ExpenseTax::plainNumber(figures->tax, separator()));
        setEditorText(QStringLiteral("COST"), ExpenseTax::plainNumber(figures->total, separator()));
    });
}
