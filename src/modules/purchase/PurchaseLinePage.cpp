/*
 * Declares the page that shows a purchase order's lines and adds a Book-in tool to it. linesDecl
 * ties POITEMS rows to the current tblPurchaseOrder row through POID, locks editing on closed
 * orders and allows only the two price fields to be edited. The constructor wires the Book-in
 * button and keeps it enabled only while the current line has an ID of at least 1.
 * btnBookinPOPartClick checks the open quantity, asks for a quantity and books it in through
 * writeOutsideSave; a refusal from bookIn is raised as a WriteRefusal error.
 */
#include "modules/purchase/PurchaseLinePage.h"

#include "data/AppError.h"
#include "data/DataModule.h"
#include "modules/purchase/store/PurchaseOrderLines.h"
#include "data/SiteFilter.h"
#include "pages/record/QuantityInput.h"
#include "pages/record/RecordChecks.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QPushButton>

namespace {

// The tool's name, used both in the declaration's tools and for looking up its button.
const QString BookIn_ = QStringLiteral("btnBookinPOPart");

RecordPageDecl linesDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("qryPOItems");
    d.table = QStringLiteral("POITEMS");
    d.buttons.save = QStringLiteral("btnSavePOPart");
    d.buttons.remove = QStringLiteral("btnDeletePOPart");
    d.buttons.cancel = QStringLiteral("btnCancelPOPart");
    d.grid = QStringLiteral("DBGrid32");
    d.gridColumns = {{"ID", "title_pol_1"},        {"PARTNUMBER", "title_pol_2"}, {"SUPPLIERID", "title_pol_3"},
                     {"NAME", "title_pol_4"},      {"FUEL", "title_pol_5"},       {"MANUFACTURER", "title_pol_6"},
                     {"DEALER", "title_pol_7"},    {"QUANTITY", "title_pol_8"},   {"OPENORDER", "title_pol_9"},
                     {"UNITPRICE", "title_pol_10"}, {"TOTALPRICE", "title_pol_11"}, {"PARTKIT", "title_pol_12"}};
    d.fields = {Field::number("UNITPRICE", "dbpopartunitprice", "po_line_unitprice"),
                Field::number("TOTALPRICE", "dbpoparttotalprice", "po_line_totalprice")};
    // Only the two editable prices are checked for negative values.
    d.notNegative = {"UNITPRICE", "TOTALPRICE"};
    d.owner = OwnerDecl{QStringLiteral("tblPurchaseOrder"), QStringLiteral("POID"), QStringLiteral("POID")};
    d.owner.lock = OwnerLock::closedRecord();
    // "Add" never appends a line to a closed order.
    const OwnedRows::Line line = PurchaseOrderLines::orderLine();
    d.owner.appendLock = OwnerLock::always(line.lock.captionId, line.lock.textId, line.lock.columns);
    d.owner.onDelete = OwnerDelete::removeLines();
    d.owner.ownClosedLocks = false;
    d.changeHandler = QStringLiteral("dbpopartChange");
    d.deleteTextId = QStringLiteral("msg_19");
    // The Book-in tool is placed after the Refresh button.
    d.tools = {{BookIn_, "po_bookin", ToolPlace::AfterRefresh}};
    return d;
}

} // namespace

PurchaseLinePage::PurchaseLinePage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, linesDecl(), parent)
{
    connect(button(BookIn_), &QPushButton::clicked, this, &PurchaseLinePage::btnBookinPOPartClick);
    // The enabled state is recomputed on every change of the current row, on every row click and
    // once at construction.
    connect(&dataset(), &Dataset::currentRowChanged, this, [this] { enableBookIn(); });
    enableBookIn();
}

void PurchaseLinePage::enableBookIn()
{
    const Dataset& ds = dataset();
    // Enabled only while the page is connected, the dataset is open, a row is current and that
    // row's ID is at least 1.
    button(BookIn_)->setEnabled(dataModule().isConnected() && ds.isOpen() && ds.currentRow() >= 0
                                && ds.id(ds.currentRow()) >= 1);
}

void PurchaseLinePage::onRowClick(int row)
{
    RecordPage::onRowClick(row);
    // Recomputed after the base handling of the click.
    enableBookIn();
}

void PurchaseLinePage::btnBookinPOPartClick()
{
    guarded("btnBookinPOPartClick", [&] {
        const Dataset& ds = dataset();
        const int row = ds.currentRow();
        // Repeats the row checks of enableBookIn, so a click without a current row whose ID is at
        // least 1 does nothing.
        if (row < 0 || ds.id(row) < 1)
            return;
        const qint64 line = ds.id(row);
        Dialogs& dialogs = Dialogs::instance();
        // collect sets quantity and write reads it; both lambdas capture it by reference in this
        // frame.
        double quantity = 0;
        OutsideWrite book;
        book.button = BookIn_;
        book.pendingConflict = false;
        book.rereadRows = true;
        book.collect = [&] {
            // Written as !(q > 0), so an open quantity of zero, a negative one or NaN all show
            // msg_79 and end the book-in before the user is asked.
            if (!(PurchaseOrderLines::openQuantity(dataModule().connection(), line) > 0)) {
                dialogs.error(tr_("msg_1"), tr_("msg_79"));
                return false;
            }
            const auto typed = QuantityInput::ask(QStringLiteral("msg_81"));
            // A cancelled quantity input returns nothing, which ends the book-in without any
            // write.
            if (!typed)
                return false;
            quantity = *typed;
            return true;
        };
        book.write = [&](Connection& connection) {
            // bookIn gets the line, the quantity, the site filter's current site, the current user
            // and the current time; only Outcome::Booked is taken as success.
            const PurchaseOrderLines::Outcome outcome =
                PurchaseOrderLines::bookIn(connection, line, quantity, dataModule().siteFilter().site(),
                                           Session::instance().currentUser(), Clock::now())
                    .outcome;
            // Less open than the quantity (another installation booked meanwhile): nothing was
            // written, and nothing is read again before the message.
            if (outcome != PurchaseOrderLines::Outcome::Booked)
                throw WriteRefusal(QStringLiteral("msg_77"), PurchaseOrderLines::refusalText(outcome),
                                   WriteRefusal::Kind::Error);
        };
        // A book-in creates a batch and changes the line: both rights count.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        // The create right is tested up front just above; the save right goes to writeOutsideSave
        // through book.right.
        book.right = Rights::Operation::Save;
        // The success message appears only when writeOutsideSave returns true.
        if (writeOutsideSave(book))
            dialogs.information(tr_("msg_77"), tr_("msg_76"));
    });
}
