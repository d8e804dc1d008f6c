// Master and detail pages as their declarations say: the owner's lock over its lines, what the
// owner's Delete does with them, the owner row kept while a line is unsaved, the owner's total
// kept right by its lines, one question for a page and its lines where declared, and lines
// edited in the grid under the same rights and lock.
#include "pages/record/RecordPageFixture.h"

#include "data/AppError.h"

#include <QCoreApplication>

namespace {

// An order (the owner page, with a tab control for its lines) and its lines.
RecordPageDecl orderDecl()
{
    // The order page's declaration. Its buttons are named from "PO", which gives the btnNewPO and
    // btnDeletePO clicked below. The tab control is what lets the page hold the lines page added
    // in build().
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPurchaseOrder");
    d.table = QStringLiteral("PURCHASEORDER");
    d.buttons = ButtonNames::standard(QStringLiteral("PO"), 22, 16, 0);
    d.grid = QStringLiteral("DBGrid30");
    // NET is a grid column, so the total kept by orderTotal is also visible in the order grid's
    // row.
    d.gridColumns = {{"ID", ""}, {"POID", ""}, {"NET", ""}};
    // NET is an editable field here, which lets TheOwnersKeepsItsOwnEditWhenALineIsSaved and
    // MainAsks... type into dbponet while a line is being edited.
    d.fields = {Field::text("POID", "dbpoid", ""), Field::number("NET", "dbponet", ""), Field::check("CLOSED", "dbpoclosed", "")};
    d.required = {"POID"};
    d.details.tabControl = QStringLiteral("PageControl9");
    return d;
}

// Recomputes an order's NET as the sum of its lines' TOTALPRICE. SQLite's TOTAL gives 0.0 rather
// than NULL when the order has no lines. With the seeded PO_1 lines of 10 and 20 this gives 30,
// the NET the fixture stores.
void orderTotal(Connection& connection, const QString& poid)
{
    // The same POID is bound twice: once for the subquery that sums the lines, and once to pick
    // the order row being updated.
    connection.exec(QStringLiteral("UPDATE PURCHASEORDER SET NET = (SELECT TOTAL(TOTALPRICE) FROM POITEMS WHERE POID = ?) "
                                   "WHERE POID = ?"),
                    {poid, poid});
}

// The lines page's declaration. It is tied to the order page through POID, is locked while its
// order is closed, and refreshes the order's total through orderTotal.
RecordPageDecl orderLinesDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("qryPOItems");
    d.table = QStringLiteral("POITEMS");
    // The "POItem" prefix gives btnNewPOItem, btnSavePOItem, btnDeletePOItem and btnCancelPOItem,
    // which the line helpers click.
    d.buttons = ButtonNames::standard(QStringLiteral("POItem"), 0, 0, 0);
    d.grid = QStringLiteral("DBGrid31");
    d.gridColumns = {{"ID", ""}, {"NAME", ""}, {"TOTALPRICE", ""}};
    d.fields = {Field::text("NAME", "dbpoitemname", ""), Field::number("TOTALPRICE", "dbpoitemtotal", "")};
    d.required = {"NAME"};
    // The owner is named by its dataset, tblPurchaseOrder, and POID links both sides. After the
    // owner row moves to PO_2, the test expects ownerKey() to read "PO_2".
    d.owner = OwnerDecl{QStringLiteral("tblPurchaseOrder"), QStringLiteral("POID"), QStringLiteral("POID")};
    // This is the default lock. OwnerLockTable replaces it with each case's lock before building.
    d.owner.lock = OwnerLock::closedRecord();
    // The tests expect this to run with each line save and delete. When it fails, the line's own
    // write stays undone as well, as TheOwnersTotalFollowsALineSavedAndDeleted shows.
    d.owner.totals = &orderTotal;
    return d;
}

// A fixture with two open orders. PO_1 has two lines whose prices add up to its NET of 30, and
// PO_2 has one line, making three lines in all.
class MasterDetail : public PageTest<RecordPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
        Session::instance().setStartupDone(true);
        Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR1")});
        // Only the first order is given a NET. The second is created without one, and no test
        // reads its total.
        firstOrder = Builders::insertRow(conn(), "PURCHASEORDER", {{"POID", "PO_1"}, {"CLOSED", 0}, {"NET", 30}});
        secondOrder = Builders::insertRow(conn(), "PURCHASEORDER", {{"POID", "PO_2"}, {"CLOSED", 0}});
        firstLine = Builders::insertRow(conn(), "POITEMS", {{"POID", "PO_1"}, {"NAME", "Filter"}, {"TOTALPRICE", 10}});
        secondLine = Builders::insertRow(conn(), "POITEMS", {{"POID", "PO_1"}, {"NAME", "Belt"}, {"TOTALPRICE", 20}});
        Builders::insertRow(conn(), "POITEMS", {{"POID", "PO_2"}, {"NAME", "Wiper"}, {"TOTALPRICE", 5}});
    }

    // The order page with its lines as declared; the order page's row is the first order.
    RecordPage& build(RecordPageDecl owner = orderDecl(), RecordPageDecl lineDecl = orderLinesDecl())
    {
        // The owner page is opened as the fixture's page. The lines page is built on the same data
        // module and attached to it, so the lines follow the owner's current row.
        RecordPage& orders = openPage(std::move(owner));
        lines = new RecordPage(dm, std::move(lineDecl));
        orders.addDetailPage(lines, QString());
        // The current order is placed on PO_1, so the lines page starts with the two lines Filter
        // and Belt.
        EXPECT_TRUE(orders.dataset().locateId(firstOrder));
        return orders;
    }

    // The fixture's click and type act on the owner page, so these helpers send input to the lines
    // page instead.
    void lineClick(const QString& name) { UserInput::click(lines, name); }
    void lineType(const QString& edit, const QString& text) { UserInput::type(lines, edit, text); }
    // Locating the row alone is not treated as a user's choice; rowClick then acts as the click on
    // it. The ASSERT only leaves this helper, not the calling test.
    void selectLine(qint64 id)
    {
        ASSERT_TRUE(lines->dataset().locateId(id));
        lines->rowClick();
    }
    // Counts every row of a table, across all orders.
    int rows(const char* table) { return count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)); }

    qint64 firstOrder = 0;
    qint64 secondOrder = 0;
    qint64 firstLine = 0;
    qint64 secondLine = 0;
    // The owner page owns this object. It is reassigned by each build(), including within the loop
    // of MainAsks....
    RecordPage* lines = nullptr; // a child of the order page
};

// --- the owner's lock over its lines --------------------------------------------------------

struct LockCase {
    // Names the gtest case and is also what PrintTo shows.
    const char* name;
    OwnerLock lock;
    // The session's closed-frozen setting used for this case.
    bool frozen;
    // The warning text expected when a line write is refused.
    const char* refusal; // nullptr: the line is saved and deleted
};

// Makes gtest print a failing case by its name rather than by the struct's bytes.
void PrintTo(const LockCase& c, std::ostream* os)
{
    *os << c.name;
}

class OwnerLockTable : public MasterDetail, public ::testing::WithParamInterface<LockCase> {};

TEST_P(OwnerLockTable, AClosedOwnerRefusesALineSaveAndDeleteAsDeclared)
{
    const LockCase& c = GetParam();
    // The first order is closed straight in the database, so only the lock decides whether its
    // lines may change.
    conn().exec(QStringLiteral("UPDATE PURCHASEORDER SET CLOSED = 1 WHERE ID = ?"), {firstOrder});
    Session::instance().setClosedFrozen(c.frozen);
    RecordPageDecl lineDecl = orderLinesDecl();
    lineDecl.owner.lock = c.lock;
    build(orderDecl(), lineDecl);

    selectLine(firstLine);
    lineType("dbpoitemname", "Oil filter");
    // No dialog is expected when the lock lets the write through. An unexpected warning would
    // therefore show up as a failure.
    if (c.refusal)
        dialogs.expect(Kind::Warning, c.refusal);
    lineClick("btnSavePOItem");
    // When the save is refused the stored name stays "Filter", and the edit is dropped rather than
    // left pending.
    EXPECT_EQ(scalar("SELECT NAME FROM POITEMS WHERE ID = ?", {firstLine}).toString(), c.refusal ? "Filter" : "Oil filter");
    EXPECT_FALSE(lines->dataset().hasChanges()); // a refused Save cancels the edit, as the closed lock does

    // The delete of the second line goes through the same lock. When it is allowed, the usual
    // delete question is answered Yes.
    selectLine(secondLine);
    if (c.refusal)
        dialogs.expect(Kind::Warning, c.refusal);
    else
        dialogs.expect(Kind::Question, "Delete \"", Answer::Yes);
    lineClick("btnDeletePOItem");
    EXPECT_EQ(count("SELECT COUNT(*) FROM POITEMS WHERE ID = ?", {secondLine}), c.refusal ? 1 : 0);

    // A line added outside Save under the closed lock.
    OutsideWrite add;
    add.right = Rights::Operation::Create;
    add.closedLock = true;
    add.write = [&](Connection&) {
        Dataset& ds = lines->dataset();
        ds.setValue(ds.appendRow(), QStringLiteral("NAME"), QStringLiteral("Added"));
    };
    if (c.refusal)
        dialogs.expect(Kind::Warning, c.refusal);
    // writeOutsideSave reports whether the write was kept: false when the lock refused it, true
    // otherwise.
    EXPECT_EQ(lines->writeOutsideSave(add), c.refusal == nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM POITEMS WHERE NAME = 'Added' AND POID = 'PO_1'"), c.refusal ? 0 : 1);
}

// closedRecord refuses only while closed records are frozen. always refuses even when they are not
// frozen, and shows its own message. An empty lock lets writes through even while frozen.
INSTANTIATE_TEST_SUITE_P(Cases, OwnerLockTable,
                         ::testing::Values(LockCase{"ClosedRecordWhileFrozen", OwnerLock::closedRecord(), true,
                                                    "Closed records can not be modified!"},
                                           LockCase{"ClosedRecordNotFrozen", OwnerLock::closedRecord(), false, nullptr},
                                           LockCase{"AlwaysWithItsOwnMessage", OwnerLock::always("msg_99", "msg_163"),
                                                    false, "This workorder has already been closed"},
                                           LockCase{"NoLock", OwnerLock{}, true, nullptr}),
                         [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

// --- the owner's Delete ---------------------------------------------------------------------

struct DeleteCase {
    const char* name;
    OwnerDelete onDelete;
    int ordersLeft;
    // Counts lines across all three seeded lines, including PO_2's.
    int linesLeft; // of all three
};

void PrintTo(const DeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

class OwnerDeleteTable : public MasterDetail, public ::testing::WithParamInterface<DeleteCase> {};

// The first order is deleted while its lines carry the case's onDelete rule.
TEST_P(OwnerDeleteTable, TheOwnersDeleteDoesWhatItsLinesDeclare)
{
    const DeleteCase& c = GetParam();
    RecordPageDecl lineDecl = orderLinesDecl();
    lineDecl.owner.onDelete = c.onDelete;
    RecordPage& orders = build(orderDecl(), lineDecl);
    orders.rowClick();
    // A refusing rule warns before any question is asked. The other rules ask the usual delete
    // question, answered Yes.
    if (c.onDelete.lines == OwnerDelete::Lines::Refuse)
        dialogs.expect(Kind::Warning, "This workorder contains task, so it can not be deleted!");
    else
        dialogs.expect(Kind::Question, "Delete \"", Answer::Yes);
    click("btnDeletePO");
    // KeepLines leaves 1 order and all 3 lines. RemoveLines takes PO_1's two lines, leaving 1.
    // Refuse keeps both orders and all 3 lines.
    EXPECT_EQ(rows("PURCHASEORDER"), c.ordersLeft);
    EXPECT_EQ(rows("POITEMS"), c.linesLeft);
    EXPECT_EQ(count("SELECT COUNT(*) FROM POITEMS WHERE POID = 'PO_2'"), 1); // another order's line stays
    // The lines shown are the current order's.
    for (int r = 0; r < lines->dataset().rowCount(); ++r)
        EXPECT_EQ(lines->dataset().value(r, QStringLiteral("POID")).toString(), lines->ownerKey());
}

// The refusal's warning is the fixed text expected in the test body, whatever message keys refuse
// is given here.
INSTANTIATE_TEST_SUITE_P(Cases, OwnerDeleteTable,
                         ::testing::Values(DeleteCase{"KeepLines", OwnerDelete{}, 1, 3},
                                           DeleteCase{"RemoveLines", OwnerDelete::removeLines(), 1, 1},
                                           DeleteCase{"RefuseWhileLinesExist", OwnerDelete::refuse("msg_99", "msg_162"), 2, 3}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// Refuse only applies while lines exist. Once PO_2's single line is removed, PO_2 is deleted after
// the normal question.
TEST_F(MasterDetail, AnOwnerWithoutLinesIsDeletedWhereLinesRefuse)
{
    RecordPageDecl lineDecl = orderLinesDecl();
    lineDecl.owner.onDelete = OwnerDelete::refuse("msg_99", "msg_162");
    RecordPage& orders = build(orderDecl(), lineDecl);
    conn().exec(QStringLiteral("DELETE FROM POITEMS WHERE POID = 'PO_2'"));
    ASSERT_TRUE(orders.dataset().locateId(secondOrder));
    orders.rowClick();
    dialogs.expect(Kind::Question, "Delete \"", Answer::Yes);
    click("btnDeletePO");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PURCHASEORDER WHERE ID = ?", {secondOrder}), 0);
}

// With removeLines, the lines go first and the trigger then aborts the order's delete. All three
// lines remain, so both deletes were undone together, and the lines page still shows PO_1's two
// lines.
TEST_F(MasterDetail, AFailedOwnerDeleteKeepsItsLinesToo)
{
    RecordPageDecl lineDecl = orderLinesDecl();
    lineDecl.owner.onDelete = OwnerDelete::removeLines();
    RecordPage& orders = build(orderDecl(), lineDecl);
    // The order's row refuses to go after its lines went, in the same transaction.
    conn().exec(QStringLiteral("CREATE TRIGGER keep_orders BEFORE DELETE ON PURCHASEORDER "
                               "BEGIN SELECT RAISE(ABORT, 'orders are kept'); END"));
    orders.rowClick();
    dialogs.expect(Kind::Question, "Delete \"", Answer::Yes);
    dialogs.expect(Kind::Error, "orders are kept");
    click("btnDeletePO");
    EXPECT_EQ(rows("PURCHASEORDER"), 2);
    EXPECT_EQ(rows("POITEMS"), 3);
    EXPECT_EQ(lines->dataset().rowCount(), 2);
}

// --- the owner row while a line is unsaved --------------------------------------------------

TEST_F(MasterDetail, ClickingAnotherOwnerRowWithAnUnsavedLineAsksAndNoKeepsBoth)
{
    // Moving the owner to another row with an unsaved line asks first. No keeps the order, the
    // grid's row and the typed text. Yes drops the line edit and moves to PO_2.
    RecordPage& orders = build();
    selectLine(firstLine);
    lineType("dbpoitemname", "Oil filter");

    dialogs.expect(Kind::Question, "You are about to leave a record WITHOUT SAVING!", Answer::No);
    clickRow(secondOrder);
    EXPECT_EQ(currentId(), firstOrder);
    // The grid's current row must also stay on the first order, not only the dataset's.
    EXPECT_EQ(orders.grid()->currentIndex().row(), orders.dataset().findId(firstOrder)); // the grid stays too
    EXPECT_EQ(lines->editorText("NAME"), "Oil filter");
    lineClick("btnSavePOItem");
    EXPECT_EQ(scalar("SELECT NAME FROM POITEMS WHERE ID = ?", {firstLine}).toString(), "Oil filter");

    selectLine(secondLine);
    lineType("dbpoitemname", "Dropped");
    dialogs.expect(Kind::Question, "You are about to leave a record WITHOUT SAVING!", Answer::Yes);
    clickRow(secondOrder);
    EXPECT_EQ(currentId(), secondOrder);
    EXPECT_EQ(lines->ownerKey(), "PO_2");
    EXPECT_FALSE(lines->dataset().hasChanges());
    EXPECT_EQ(scalar("SELECT NAME FROM POITEMS WHERE ID = ?", {secondLine}).toString(), "Belt");
}

// New on the owner is guarded by the same question. No leaves no new order started, and Yes
// discards the line edit before starting one.
TEST_F(MasterDetail, NewOnTheOwnerWithAnUnsavedLineAsksFirst)
{
    RecordPage& orders = build();
    selectLine(firstLine);
    lineType("dbpoitemname", "Oil filter");
    dialogs.expect(Kind::Question, "You are about to leave a record WITHOUT SAVING!", Answer::No);
    click("btnNewPO");
    EXPECT_FALSE(orders.newRecordInProgress());
    EXPECT_EQ(lines->editorText("NAME"), "Oil filter");

    dialogs.expect(Kind::Question, "You are about to leave a record WITHOUT SAVING!", Answer::Yes);
    click("btnNewPO");
    EXPECT_TRUE(orders.newRecordInProgress());
    EXPECT_FALSE(lines->dataset().hasChanges());
    EXPECT_EQ(scalar("SELECT NAME FROM POITEMS WHERE ID = ?", {firstLine}).toString(), "Filter");
}

// --- the owner's totals -----------------------------------------------------------------------

TEST_F(MasterDetail, TheOwnersTotalFollowsALineSavedAndDeleted)
{
    RecordPage& orders = build();
    const auto shownNet = [&] {
        // The order's row learns of the line commit through a queued notice, so events are
        // processed before its NET is read.
        QCoreApplication::processEvents(); // the commit notice reaches the order page
        return orders.dataset().value(orders.dataset().findId(firstOrder), QStringLiteral("NET")).toDouble();
    };
    lineClick("btnNewPOItem");
    lineType("dbpoitemname", "Spark plug");
    lineType("dbpoitemtotal", "12.5");
    lineClick("btnSavePOItem");
    // 10 + 20 for the seeded lines plus the new 12.5.
    EXPECT_EQ(scalar("SELECT NET FROM PURCHASEORDER WHERE ID = ?", {firstOrder}).toDouble(), 42.5);
    EXPECT_EQ(shownNet(), 42.5);

    selectLine(firstLine);
    dialogs.expect(Kind::Question, "Delete \"", Answer::Yes);
    lineClick("btnDeletePOItem");
    // Deleting the Filter line: 42.5 − 10.
    EXPECT_EQ(scalar("SELECT NET FROM PURCHASEORDER WHERE ID = ?", {firstOrder}).toDouble(), 32.5);
    EXPECT_EQ(shownNet(), 32.5);

    // A line whose write fails leaves the total as it was.
    conn().exec(QStringLiteral("CREATE TRIGGER no_net AFTER UPDATE OF NET ON PURCHASEORDER "
                               "BEGIN SELECT RAISE(ABORT, 'no total'); END"));
    selectLine(secondLine);
    lineType("dbpoitemtotal", "100");
    dialogs.expect(Kind::Error, "no total");
    lineClick("btnSavePOItem");
    // The line's price stays 20 rather than 100, so the line write was undone along with the
    // failed total.
    EXPECT_EQ(scalar("SELECT TOTALPRICE FROM POITEMS WHERE ID = ?", {secondLine}).toDouble(), 20);
    EXPECT_EQ(scalar("SELECT NET FROM PURCHASEORDER WHERE ID = ?", {firstOrder}).toDouble(), 32.5);
}

// The total's refresh after a line save must not overwrite an edit pending on the owner row. Both
// the typed 999 and the owner's unsaved changes remain.
TEST_F(MasterDetail, TheOwnerKeepsItsOwnEditWhenALineIsSaved)
{
    RecordPage& orders = build();
    orders.rowClick();
    type("dbponet", "999");
    lineClick("btnNewPOItem");
    lineType("dbpoitemname", "Fuse");
    lineClick("btnSavePOItem");
    QCoreApplication::processEvents();
    EXPECT_EQ(orders.editorText("NET"), "999");
    EXPECT_TRUE(orders.dataset().hasChanges());
}

// --- Main and Refresh: one question or one per page -------------------------------------------

TEST_F(MasterDetail, MainAsksOncePerPageOrOnceForAllAsDeclared)
{
    // homeClick uses the session's module opener. It is cleared at the end so later tests do not
    // see this one.
    FakeOpener opener;
    Session::instance().setModuleOpener(&opener);
    // With No, a single question ends the attempt in both modes. With Yes, PerPage asks once more
    // for the lines page while Once asks only once.
    for (const UnsavedQuestion question : {UnsavedQuestion::PerPage, UnsavedQuestion::Once}) {
        RecordPageDecl owner = orderDecl();
        owner.details.unsavedQuestion = question;
        RecordPage& orders = build(owner);
        orders.rowClick();
        type("dbponet", "77");
        selectLine(firstLine);
        lineType("dbpoitemname", "Changed");

        // No keeps both edits.
        dialogs.expect(Kind::Question, "Unsaved data!", Answer::No);
        EXPECT_FALSE(orders.homeClick());
        EXPECT_TRUE(orders.dataset().hasChanges());
        EXPECT_TRUE(lines->dataset().hasChanges());

        dialogs.expect(Kind::Question, "Unsaved data!", Answer::Yes);
        if (question == UnsavedQuestion::PerPage)
            dialogs.expect(Kind::Question, "Unsaved data!", Answer::Yes);
        EXPECT_TRUE(orders.homeClick());
        EXPECT_FALSE(orders.dataset().hasChanges());
        EXPECT_FALSE(lines->dataset().hasChanges());
        // Leaving with Yes discards the line's edit, and the stored name stays "Filter".
        EXPECT_EQ(scalar("SELECT NAME FROM POITEMS WHERE ID = ?", {firstLine}).toString(), "Filter");
        // The page and its lines are destroyed before the next pass builds them again.
        page.reset();
    }
    Session::instance().setModuleOpener(nullptr);
}

// --- lines edited in the grid ------------------------------------------------------------------

RecordPageDecl linesInGrid()
{
    // The same lines declaration, with rows edited in the grid's cells instead of the form.
    RecordPageDecl d = orderLinesDecl();
    d.arrangement = Arrangement::EditedInGrid;
    return d;
}

TEST_F(MasterDetail, ALineEditedInTheGridNeedsTheSaveRightAndAnOpenOwner)
{
    build(orderDecl(), linesInGrid());
    QAbstractItemModel* model = lines->grid()->model();
    Dataset& ds = lines->dataset();
    const auto edit = [&](qint64 id, const QString& name) {
        const QModelIndex cell = model->index(ds.findId(id), ds.columnIndex(QStringLiteral("NAME")));
        // An edit made through the model enables the lines page's Save, as typing into the form
        // would.
        ASSERT_TRUE(model->setData(cell, name));
        EXPECT_TRUE(lines->button(QStringLiteral("btnSavePOItem"))->isEnabled());
    };
    selectLine(firstLine);
    edit(firstLine, "In the grid");

    // These rights are expected to lack the save right, so the grid edit is refused and the name
    // stays "Filter".
    Session::instance().setRights(QStringLiteral(",N,,D,"), QString(), false);
    dialogs.expect(Kind::Warning, "You have no right to save!");
    lineClick("btnSavePOItem");
    EXPECT_EQ(scalar("SELECT NAME FROM POITEMS WHERE ID = ?", {firstLine}).toString(), "Filter");
    // Normal rights are restored and the refused edit is cancelled before the lock is tried.
    Session::instance().setRights(QString(), QString(), false);
    lineClick("btnCancelPOItem");

    conn().exec(QStringLiteral("UPDATE PURCHASEORDER SET CLOSED = 1 WHERE ID = ?"), {firstOrder});
    Session::instance().setClosedFrozen(true);
    selectLine(firstLine);
    edit(firstLine, "Under the lock");
    dialogs.expect(Kind::Warning, "Closed records can not be modified!");
    lineClick("btnSavePOItem");
    EXPECT_EQ(scalar("SELECT NAME FROM POITEMS WHERE ID = ?", {firstLine}).toString(), "Filter");

    // Open again: saved with the stamps and the order's total, as a Save of the form.
    Session::instance().setClosedFrozen(false);
    selectLine(firstLine);
    edit(firstLine, "Saved in the grid");
    lineClick("btnSavePOItem");
    EXPECT_EQ(scalar("SELECT NAME || '/' || MODIFIEDBY FROM POITEMS WHERE ID = ?", {firstLine}).toString(),
              "Saved in the grid/admin");
}

TEST_F(MasterDetail, ARowEditedInTheGridIsAConflictWhenAnotherInstallationChangedIt)
{
    build(orderDecl(), linesInGrid());
    selectLine(firstLine);
    Dataset& ds = lines->dataset();
    QAbstractItemModel* model = lines->grid()->model();
    ASSERT_TRUE(model->setData(model->index(ds.findId(firstLine), ds.columnIndex(QStringLiteral("NAME"))), "Mine"));
    // A second connection to the same database file changes the row after the page has read it.
    Connection other(db.path());
    other.exec(QStringLiteral("UPDATE POITEMS SET NAME = 'Theirs' WHERE ID = ?"), {firstLine});
    dialogs.expect(Kind::Warning, "Another user has changed or deleted this record since it was read.");
    lineClick("btnSavePOItem");
    EXPECT_EQ(scalar("SELECT NAME FROM POITEMS WHERE ID = ?", {firstLine}).toString(), "Theirs");
    // Save warns and leaves the other connection's value in place. The page still holds "Mine" as
    // an unsaved change.
    EXPECT_TRUE(ds.hasChanges()); // the change is still on the page
}

// --- what a page that is not bound to a vehicle keeps -----------------------------------------

RecordPageDecl partDecl()
{
    // A page with no owner. Its vehicle is an optional picker over all vehicles rather than the
    // current one.
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPart");
    d.table = QStringLiteral("PART");
    d.buttons = ButtonNames::standard(QStringLiteral("Part"), 21, 0, 0);
    d.grid = QStringLiteral("DBGrid26");
    d.fields = {Field::text("PARTNUMBER", "dbpartnumber", ""),
                Field::role("VEHICLEID", "dbpartvehicle", "", RoleSource::vehicles())};
    d.required = {"PARTNUMBER"};
    return d;
}

// SetUp makes CAR1 the current vehicle, yet a part saved without a vehicle picked keeps VEHICLEID
// NULL. Only a picked vehicle is stored.
TEST_F(MasterDetail, APartForAllVehiclesStaysWithoutAVehicle)
{
    Builders::addVehicle(conn(), {.idName = QStringLiteral("CAR2")});
    openPage(partDecl());
    click("btnNewPart");
    type("dbpartnumber", "P-ALL");
    click("btnSavePart");
    EXPECT_TRUE(scalar("SELECT VEHICLEID FROM PART WHERE PARTNUMBER = 'P-ALL'").isNull());

    click("btnNewPart");
    type("dbpartnumber", "P-CAR2");
    pick("dbpartvehicle", "CAR2");
    click("btnSavePart");
    EXPECT_EQ(scalar("SELECT VEHICLEID FROM PART WHERE PARTNUMBER = 'P-CAR2'").toString(), "CAR2");
}

// --- a dataset of the page's own ----------------------------------------------------------------

TEST_F(MasterDetail, APageWithAStatementOfItsOwnLeavesTheSharedDatasetAsItIs)
{
    RecordPageDecl d = partDecl();
    d.dataset = QStringLiteral("qryOwnParts");
    // Its own statement shows only active parts, so of P-1 and P-2 only P-1 is read.
    d.statement = QStringLiteral("SELECT * FROM PART WHERE ACTIVE = 1");
    Builders::insertRow(conn(), "PART", {{"PARTNUMBER", "P-1"}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), "PART", {{"PARTNUMBER", "P-2"}, {"ACTIVE", 0}});
    // The shared qryAdHoc dataset's statement is kept to check that opening this page leaves it
    // unchanged.
    const QString shared = dm.dataset(QStringLiteral("qryAdHoc")).statement();
    RecordPage& own = openPage(d);
    EXPECT_EQ(own.dataset().rowCount(), 1);
    EXPECT_EQ(dm.dataset(QStringLiteral("qryAdHoc")).statement(), shared);

    Builders::insertRow(conn(), "PART", {{"PARTNUMBER", "P-3"}, {"ACTIVE", 1}});
    // RefreshAll re-reads this page's own dataset as well, so the newly inserted active P-3 brings
    // its count to 2.
    dm.RefreshAll();
    EXPECT_EQ(own.dataset().rowCount(), 2);
    // Adding a dataset under a name the module already has throws AppError.
    EXPECT_THROW(dm.addDataset(QStringLiteral("qryAdHoc"), QStringLiteral("SELECT 1")), AppError);
}

} // namespace
