// The Purchase Order page offscreen: adding catalogue items with the minimum-order warning and
// the closed-order refusal, Book-in through the lines, the cost calculator, the order's Delete
// taking its lines, the site filter and the frame order of the picked supplier.
#include "modules/purchase/PurchaseOrderPage.h"

#include "data/ConfigKeys.h"
#include "data/SiteFilter.h"
#include "modules/purchase/PurchaseLinePage.h"
#include "support/PageTest.h"
#include "support/StatementCounter.h"
#include "support/WriteWatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <functional>

namespace {

// Tests PurchaseOrderPage with its available-items and lines detail pages, driving them through
// UserInput and checking rows in PURCHASEORDER, POITEMS and PARTINVENTORY. SetUp fixes today, adds
// part FLT with unit price 2, minimum order quantity 5 and USEFORALL set, and an open order PO_1
// with no site. add selects that order, loads the items, picks the part and queues the typed
// quantity, then lets the caller queue the messages that follow before Add is clicked. WriteWatch
// and StatementCounter check that refused operations write and commit nothing.
class PurchaseOrderPageTest : public PageTest<PurchaseOrderPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        fixToday(QDate(2026, 5, 2));
        part = Builders::addPart(conn(), {.partNumber = "FLT", .name = "Filter"});
        // The price of 2 makes totals easy to trace, and MINORDERQTY 5 is the threshold for the
        // warning.
        conn().exec(QStringLiteral("UPDATE PART SET UNITPRICE = 2, MINORDERQTY = 5, USEFORALL = 1 WHERE ID = ?"), {part});
        order = addOrder("PO_1", QVariant());
    }
    qint64 addOrder(const QString& poid, const QVariant& site, int closed = 0)
    {
        return Builders::insertRow(conn(), QStringLiteral("PURCHASEORDER"),
                                   {{"POID", poid}, {"PURCHASEDATE", "2026-05-01"}, {"CLOSED", closed}, {"SITE", site}});
    }
    // Loads the items and adds the part with the typed quantity; `then` expects what follows.
    void add(const QString& typed, const std::function<void()>& then)
    {
        clickRow(order);
        UserInput::click(page->available(), QStringLiteral("btnLoadParts"));
        UserInput::clickRow(page->available()->grid(), part);
        // The quantity answer and whatever `then` queues are all in place before Add raises its
        // dialogs.
        dialogs.expectInput("How many part would you like to order?", typed);
        then();
        UserInput::click(page->available(), QStringLiteral("btnAddtoPO"));
    }
    QStringList listed()
    {
        QStringList out;
        // POID of every row loaded in the order list, in dataset order.
        for (int row = 0; row < page->dataset().rowCount(); ++row)
            out << page->dataset().value(row, QStringLiteral("POID")).toString();
        return out;
    }
    int lines() { return count("SELECT COUNT(*) FROM POITEMS"); }

    qint64 part = 0;
    qint64 order = 0;
};

TEST_F(PurchaseOrderPageTest, MinimumOrderQuantityOnlyWarns)
{
    openPage();
    add(QStringLiteral("10"), [&] { dialogs.expect(Kind::Information, "successfully added"); });
    EXPECT_EQ(lines(), 1);
    add(QStringLiteral("3"), [&] {
        // 3 is below the minimum of 5, so a warning comes first, yet the line is still added.
        dialogs.expect(Kind::Warning, "less than specified");
        dialogs.expect(Kind::Information, "successfully added");
    });
    EXPECT_EQ(lines(), 2);
    // ID DESC gives the newest line, whose open quantity is the 3 typed.
    EXPECT_EQ(scalar("SELECT OPENORDER FROM POITEMS ORDER BY ID DESC").toDouble(), 3.0);
    // The total is 10 × 2 + 3 × 2 = 26.
    EXPECT_EQ(text("lblpototal"), "26");
}

TEST_F(PurchaseOrderPageTest, BadQuantitiesAddNothing)
{
    openPage();
    // Zero, a negative number and text each give the same error and add no line.
    for (const QString& typed : {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("abc")}) {
        add(typed, [&] { dialogs.expect(Kind::Error, "above 0"); });
    }
    EXPECT_EQ(lines(), 0);
}

TEST_F(PurchaseOrderPageTest, AClosedOrderRefusesAddAndItsLineDelete)
{
    // The order is closed in the database and closed records are frozen before the page opens.
    conn().exec(QStringLiteral("UPDATE PURCHASEORDER SET CLOSED = 1 WHERE ID = ?"), {order});
    Builders::insertRow(conn(), QStringLiteral("POITEMS"), {{"POID", "PO_1"}, {"QUANTITY", 1}, {"OPENORDER", 1}});
    Session::instance().setClosedFrozen(true);
    openPage();
    clickRow(order);
    UserInput::click(page->available(), QStringLiteral("btnLoadParts"));
    UserInput::clickRow(page->available()->grid(), part);
    dialogs.expect(Kind::Warning, "already closed");
    UserInput::click(page->available(), QStringLiteral("btnAddtoPO"));
    // After the refusal Add is switched off; the line's Delete is refused as well, so the one line
    // remains.
    EXPECT_FALSE(page->available()->button(QStringLiteral("btnAddtoPO"))->isEnabled());
    UserInput::clickRow(page->lines()->grid(), page->lines()->dataset().id(0));
    dialogs.expect(Kind::Warning, "Closed records can not be modified!");
    UserInput::click(page->lines(), QStringLiteral("btnDeletePOPart"));
    EXPECT_EQ(lines(), 1);
    Session::instance().setClosedFrozen(false);
}

// An order closed before the click is refused before the quantity is asked; one closed by
// another installation while the quantity is typed, by the line's own read of the order inside
// the transaction, with the same message. Nothing is written either way and Add goes off.
TEST_F(PurchaseOrderPageTest, AnOrderClosedBeforeOrMeanwhileTakesNoLine)
{
    for (const bool meanwhile : {false, true}) {
        SCOPED_TRACE(meanwhile ? "closed meanwhile" : "closed before");
        // Each pass reopens the order first, so the second pass starts from an open order although
        // the first one closed it.
        conn().exec(QStringLiteral("UPDATE PURCHASEORDER SET CLOSED = 0 WHERE ID = ?"), {order});
        openPage();
        clickRow(order);
        UserInput::click(page->available(), QStringLiteral("btnLoadParts"));
        UserInput::clickRow(page->available()->grid(), part);
        // The watch starts after the items are loaded, so it counts only what Add writes;
        // installation() gives the other installation's connection.
        WriteWatch watch(conn(), db.path());
        const auto close = [&] {
            watch.installation().exec(QStringLiteral("UPDATE PURCHASEORDER SET CLOSED = 1 WHERE ID = ?"), {order});
        };
        // In the meanwhile pass the close runs once the quantity dialog is answered; in the other
        // pass it runs before Add and no quantity is asked, which no answers pending afterwards
        // confirms.
        if (meanwhile)
            dialogs.expectInput("How many part would you like to order?", QStringLiteral("10")).then(close);
        else
            close();
        dialogs.expect(Kind::Warning, "already closed");
        UserInput::click(page->available(), QStringLiteral("btnAddtoPO"));
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(watch.rowsWritten(), 0);
        EXPECT_FALSE(watch.committed());
        EXPECT_EQ(lines(), 0);
        EXPECT_FALSE(page->available()->button(QStringLiteral("btnAddtoPO"))->isEnabled());
    }
}

TEST_F(PurchaseOrderPageTest, BookInThroughTheLines)
{
    // One line of 10 FLT at 2, all 10 still open.
    const qint64 line = Builders::insertRow(conn(), QStringLiteral("POITEMS"),
                                            {{"POID", "PO_1"}, {"PARTNUMBER", "FLT"}, {"NAME", "Filter"}, {"QUANTITY", 10},
                                             {"OPENORDER", 10}, {"UNITPRICE", 2}});
    openPage();
    clickRow(order);
    auto bookIn = [&](const QString& typed, Kind kind, const char* answer) {
        UserInput::clickRow(page->lines()->grid(), line);
        dialogs.expectInput("How many part would you like to book in?", typed);
        dialogs.expect(kind, answer);
        UserInput::click(page->lines(), QStringLiteral("btnBookinPOPart"));
    };
    // 4 is booked in, leaving 6 open.
    bookIn(QStringLiteral("4"), Kind::Information, "successfully added");
    {
        // More than is open: rolled back, and nothing read again before the message.
        const WriteWatch watch(conn(), db.path());
        QString fault;
        {
            StatementCounter statements(conn().handle());
            // 7 is more than the 6 still open; the counter's fault must stay empty and the watch
            // must see no write and no commit.
            bookIn(QStringLiteral("7"), Kind::Error, "no enough parts");
            fault = statements.refusedWriteFault();
        }
        // Putting the fault into the failure message shows what the counter objected to.
        EXPECT_EQ(fault, QString()) << fault.toStdString();
        EXPECT_EQ(watch.rowsWritten(), 0);
        EXPECT_FALSE(watch.committed());
    }
    for (const QString& typed : {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("abc")})
        bookIn(typed, Kind::Error, "above 0");
    // 6 books in the rest, so the next Book-in finds nothing open.
    bookIn(QStringLiteral("6"), Kind::Information, "successfully added");
    UserInput::clickRow(page->lines()->grid(), line);
    dialogs.expect(Kind::Error, "no more parts");
    UserInput::click(page->lines(), QStringLiteral("btnBookinPOPart"));
    // Two successful book-ins give two PARTINVENTORY rows for PO_1 and leave OPENORDER at 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTINVENTORY WHERE POID = 'PO_1'"), 2);
    EXPECT_EQ(scalar("SELECT OPENORDER FROM POITEMS WHERE ID = ?", {line}).toDouble(), 0.0);
    // A price saved on the line never names the open quantity in its update.
    conn().exec(QStringLiteral("CREATE TABLE OPENWRITES (N INTEGER)"));
    // The trigger fires for any UPDATE that names OPENORDER, even one writing the same value, so a
    // count of 0 shows the price save leaves that column out of its update.
    conn().exec(QStringLiteral("CREATE TRIGGER OPENWRITTEN AFTER UPDATE OF OPENORDER ON POITEMS "
                               "BEGIN INSERT INTO OPENWRITES VALUES (1); END"));
    UserInput::clickRow(page->lines()->grid(), line);
    UserInput::type(page->lines(), QStringLiteral("dbpopartunitprice"), QStringLiteral("2.5"));
    UserInput::click(page->lines(), QStringLiteral("btnSavePOPart"));
    EXPECT_EQ(scalar("SELECT UNITPRICE FROM POITEMS WHERE ID = ?", {line}).toDouble(), 2.5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OPENWRITES"), 0);
}

TEST_F(PurchaseOrderPageTest, CostCalculatorSubtractsTheDiscountTax)
{
    setConfig(ConfigKeys::CompanyPartTax, 27.0);
    setConfig(ConfigKeys::CompanyDiscountTax, 27.0);
    openPage();
    clickRow(order);
    type("dbponet", "100");
    type("dbpodiscount", "10");
    type("dbpofreight", "5");
    type("dbpoothercost", "5");
    widget<QCheckBox>("dbpotaxable1")->setChecked(true);
    // With only the first box set the tax is 27 and the cost 100 − 10 + 5 + 5 + 27 = 127.
    click("btnPOCostCalc");
    EXPECT_EQ(text("dbpotaxvalue"), "27");
    EXPECT_EQ(text("dbpocost"), "127");
    widget<QCheckBox>("dbpotaxable2")->setChecked(true);
    click("btnPOCostCalc");
    // With the second box set too, 27% of the discount of 10, 2.7, is taken off: 27 − 2.7 = 24.3
    // and the cost becomes 124.3.
    EXPECT_EQ(text("dbpotaxvalue"), "24.3");
    EXPECT_EQ(text("dbpocost"), "124.3");
    // A text that is no number leaves both as they are.
    type("dbpofreight", "x");
    click("btnPOCostCalc");
    EXPECT_EQ(text("dbpocost"), "124.3");
}

TEST_F(PurchaseOrderPageTest, DeletingAnOrderTakesItsLines)
{
    // Two open lines on PO_1; the SUM at the end shows no open quantity of FLT is left anywhere.
    for (int i = 0; i < 2; ++i)
        Builders::insertRow(conn(), QStringLiteral("POITEMS"),
                            {{"POID", "PO_1"}, {"PARTNUMBER", "FLT"}, {"QUANTITY", 5}, {"OPENORDER", 5}});
    openPage();
    clickRow(order);
    dialogs.expect(Kind::Question, "Are you sure to delete?", Dialogs::Answer::Yes);
    click("btnDeletePO");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PURCHASEORDER"), 0);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(scalar("SELECT COALESCE(SUM(OPENORDER), 0) FROM POITEMS WHERE PARTNUMBER = 'FLT'").toDouble(), 0.0);
}

TEST_F(PurchaseOrderPageTest, ChangedOrderCodeTakesItsLines)
{
    Builders::insertRow(conn(), QStringLiteral("POITEMS"), {{"POID", "PO_1"}, {"QUANTITY", 5}, {"OPENORDER", 5}});
    // A purchaser and a dealer partner whose frame order is FR-9; the apostrophe in the partner's
    // name tests quoting.
    Builders::insertRow(conn(), QStringLiteral("PEOPLE"), {{"FULLNAME", "Ann Buyer"}, {"PURCHASER", 1}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), QStringLiteral("PARTNER"), {{"NAME", "O'Brien"}, {"DEALER", 1}, {"ACTIVE", 1}, {"OVERALLPO", "FR-9"}});
    openPage();
    clickRow(order);
    type("dbpoid", "PO_2");
    pick("dbpopurchaser", "Ann Buyer");
    pick("dbposupplier", "O'Brien");
    // Picking the supplier fills the frame order from the partner's OVERALLPO before anything is
    // saved.
    EXPECT_EQ(text("dbpooverallpo"), "FR-9");
    click("btnSavePO");
    // Saving under PO_2 moves the existing line to the new code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM POITEMS WHERE POID = 'PO_2'"), 1);
    EXPECT_EQ(scalar("SELECT OVERALLPO FROM PURCHASEORDER WHERE ID = ?", {order}).toString(), "FR-9");
}

TEST_F(PurchaseOrderPageTest, SiteFilterCountsNullAndEmptyAsNoSite)
{
    Builders::insertRow(conn(), QStringLiteral("SITE"), {{"NAME", "North"}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), QStringLiteral("SITE"), {{"NAME", "South"}, {"ACTIVE", 1}});
    addOrder("PO_N", "North", 1);
    // An empty site cannot be stored through the pages (SITE refers to a site's name); a file
    // of an older version may hold one.
    conn().exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    addOrder("PO_E", "", 0);
    conn().exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    addOrder("PO_S", "South", 0);
    // With North chosen, orders of North and orders with a NULL or empty site are listed, South's
    // is not.
    dm.siteFilter().choose(QStringLiteral("North"));
    openPage();
    EXPECT_EQ(listed(), QStringList({"PO_1", "PO_N", "PO_E"}));
    page->findChild<QRadioButton*>(QStringLiteral("active26"))->click();
    // active26 lists PO_N, which has CLOSED 1, and inactive26 the two with CLOSED 0.
    EXPECT_EQ(listed(), QStringList({"PO_N"}));
    page->findChild<QRadioButton*>(QStringLiteral("inactive26"))->click();
    EXPECT_EQ(listed(), QStringList({"PO_1", "PO_E"}));
    page->findChild<QRadioButton*>(QStringLiteral("all26"))->click();
    click("btnNewPO");
    // A new order starts with the chosen site.
    EXPECT_EQ(widget<QComboBox>("dbposite")->currentText(), "North");
    click("btnCancelPO");
}

} // namespace
