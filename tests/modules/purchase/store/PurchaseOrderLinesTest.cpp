// Order lines and their book-in: the guarded lowering of the open quantity, the batch that goes
// with it in one transaction, two installations booking the same line, and the order cost.
#include "modules/purchase/store/PurchaseOrderLines.h"

#include "data/ConfigKeys.h"
#include "rules/OrderCost.h"

#include "support/Builders.h"
#include "support/LoggedInDatabase.h"

#include <QSqlQuery>

namespace {

// Fixture for the order-line tests: each test starts from a logged-in database with one part FLT
// and one open order PO_1 of user MY-7, whose ids the helpers below use.
class PurchaseOrderLinesTest : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        part = Builders::addPart(conn(), {.partNumber = "FLT", .name = "Filter"});
        // Unit price 2 sets the totals the tests check: a line of 3 must total 6, and a batch of 4
        // must total 8.
        conn().exec(QStringLiteral("UPDATE PART SET UNITPRICE = 2, MINORDERQTY = 5 WHERE ID = ?"), {part});
        order = Builders::insertRow(conn(), QStringLiteral("PURCHASEORDER"),
                                    {{"POID", "PO_1"}, {"POUSERID", "MY-7"}, {"PURCHASEDATE", "2026-05-01"}, {"CLOSED", 0}});
    }
    // Appends one line to order PO_1 in its own committed transaction and returns the new row id;
    // itemValues builds the row from the fixture's order and part ids, so the line copies fields
    // from both.
    qint64 addLine(double quantity)
    {
        Transaction tx(conn());
        const qint64 id = OwnedRows::appendLine(
            conn(), PurchaseOrderLines::orderLine(), QStringLiteral("PO_1"), {},
            [&](Connection& c) { return PurchaseOrderLines::itemValues(c, order, part, quantity); },
            QStringLiteral("admin"), now());
        tx.commit();
        return id;
    }
    // Runs one book-in in a transaction on the given connection, so a test can book through a
    // second connection; if bookIn throws, commit is never reached, and the failure test checks
    // that nothing it wrote remains.
    PurchaseOrderLines::BookIn book(Connection& connection, qint64 line, double quantity)
    {
        Transaction tx(connection);
        const auto booked = PurchaseOrderLines::bookIn(connection, line, quantity, QString(), QStringLiteral("admin"), now());
        tx.commit();
        return booked;
    }
    // A fixed clock, so the timestamps written by appendLine and bookIn do not depend on when the
    // test runs.
    static QDateTime now() { return QDateTime(QDate(2026, 5, 2), QTime(9, 0)); }
    // The quantity still to be delivered, which each accepted book-in lowers.
    double open(qint64 line) { return scalar("SELECT OPENORDER FROM POITEMS WHERE ID = ?", {line}).toDouble(); }
    // Every accepted book-in adds one PARTINVENTORY row, so this counts accepted bookings.
    int batches() { return count("SELECT COUNT(*) FROM PARTINVENTORY"); }

    qint64 part = 0;
    qint64 order = 0;
};

TEST_F(PurchaseOrderLinesTest, ALineCopiesTheOrderAndTheItem)
{
    const qint64 line = addLine(3);
    QSqlQuery q = conn().exec(QStringLiteral("SELECT POID, POUSERID, PARTNUMBER, QUANTITY, OPENORDER, TOTALPRICE, "
                                             "SUPPLIERID IS NULL FROM POITEMS WHERE ID = ?"), {line});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "PO_1");
    EXPECT_EQ(q.value(1).toString(), "MY-7");
    EXPECT_EQ(q.value(2).toString(), "FLT");
    EXPECT_EQ(q.value(3).toDouble(), 3.0);
    // The open quantity starts equal to the ordered quantity.
    EXPECT_EQ(q.value(4).toDouble(), 3.0);
    // 3 units at unit price 2 give a total of 6.
    EXPECT_EQ(q.value(5).toDouble(), 6.0);
    // The seventh column is 1 when the line's SUPPLIERID is NULL; the order row from SetUp sets no
    // supplier.
    EXPECT_EQ(q.value(6).toInt(), 1);
}

TEST_F(PurchaseOrderLinesTest, BookInStepsOnALineOfTen)
{
    // With part movements saved, each accepted booking also writes a MOVEMENT row, counted below.
    setConfig(ConfigKeys::SavePartMovements, true);
    const qint64 line = addLine(10);
    using O = PurchaseOrderLines::Outcome;
    struct Step {
        double quantity;
        O outcome;
        double openAfter;
        int batchesAfter;
    };
    // Trace on a line of 10: booking 4 leaves 6 and one batch; 7 is more than the 6 open, so it is
    // refused and changes nothing; 6 empties the line and adds a second batch; 1 more finds
    // nothing open.
    const Step steps[] = {{4, O::Booked, 6, 1}, {7, O::NotEnough, 6, 1}, {6, O::Booked, 0, 2}, {1, O::NothingOpen, 0, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.quantity);
        EXPECT_EQ(book(conn(), line, step.quantity).outcome, step.outcome);
        EXPECT_EQ(open(line), step.openAfter);
        EXPECT_EQ(batches(), step.batchesAfter);
    }
    // The first batch is the booking of 4: it carries the order's POID and POUSERID, and its total
    // is 4 × 2 = 8.
    QSqlQuery b = conn().exec(QStringLiteral("SELECT INSTOCK, POID, POUSERID, TOTALPRICE FROM PARTINVENTORY ORDER BY ID"));
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value(0).toDouble(), 4.0);
    EXPECT_EQ(b.value(1).toString(), "PO_1");
    EXPECT_EQ(b.value(2).toString(), "MY-7");
    EXPECT_EQ(b.value(3).toDouble(), 8.0);
    // Only the two accepted bookings wrote a MID 25 movement tied to the line; the two refusals
    // wrote none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOVEMENT WHERE MID = 25 AND SID = ?", {line}), 2);
    // Each refusal outcome maps to its own message key.
    EXPECT_EQ(PurchaseOrderLines::refusalText(O::NothingOpen), "msg_79");
    EXPECT_EQ(PurchaseOrderLines::refusalText(O::NotEnough), "msg_80");
}

TEST_F(PurchaseOrderLinesTest, OpenQuantityIsStoredExactly)
{
    // With the default decimals set to 0 the stored open quantity must still keep its fraction: 10
    // − 2.5 leaves 7.5.
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0"));
    const qint64 line = addLine(10);
    EXPECT_EQ(book(conn(), line, 2.5).outcome, PurchaseOrderLines::Outcome::Booked);
    EXPECT_EQ(open(line), 7.5);
}

// Deliveries in one-decimal parts book every part, the last one leaving nothing open.
TEST_F(PurchaseOrderLinesTest, FractionalBookInsBehaveAsCounted)
{
    using O = PurchaseOrderLines::Outcome;
    // Quantities in tenths, so the number of deliveries is an exact integer division: 22 by 2
    // gives 11 bookings of 0.2.
    struct Split {
        int orderedTenths;
        int partTenths;
    };
    for (const Split c : {Split{3, 1}, Split{10, 1}, Split{7, 1}, Split{22, 2}, Split{9, 3}}) {
        SCOPED_TRACE(QStringLiteral("%1 by %2 tenths").arg(c.orderedTenths).arg(c.partTenths).toStdString());
        // This local part is the delivered quantity; addLine still uses the fixture's part id,
        // since it reads the member.
        const double part = c.partTenths / 10.0;
        const qint64 line = addLine(c.orderedTenths / 10.0);
        const int before = batches();
        // Sums of doubles such as three times 0.1 are not exactly 0.3, so every part, the last
        // included, must still be accepted and leave exactly 0.
        for (int i = 0; i < c.orderedTenths / c.partTenths; ++i)
            ASSERT_EQ(book(conn(), line, part).outcome, O::Booked) << "part " << i + 1;
        EXPECT_EQ(open(line), 0.0);
        // openQuantity must agree with the stored column.
        EXPECT_EQ(PurchaseOrderLines::openQuantity(conn(), line), 0.0);
        EXPECT_EQ(book(conn(), line, part).outcome, O::NothingOpen);
        // One batch for each accepted delivery and none for the refused extra one.
        EXPECT_EQ(batches(), before + c.orderedTenths / c.partTenths);
    }
}

// Since book commits before it returns, the second connection sees the 4 left after the first
// booking of 6, and its own 6 is refused.
TEST_F(PurchaseOrderLinesTest, TwoInstallationsBookingSixOfTenBookOnce)
{
    const qint64 line = addLine(10);
    // A second connection on the same database file stands for another installation.
    Connection other(db.path());
    EXPECT_EQ(book(conn(), line, 6).outcome, PurchaseOrderLines::Outcome::Booked);
    EXPECT_EQ(book(other, line, 6).outcome, PurchaseOrderLines::Outcome::NotEnough);
    EXPECT_EQ(batches(), 1);
    EXPECT_EQ(open(line), 4.0);
}

TEST_F(PurchaseOrderLinesTest, AFailureAfterTheBatchWritesNothing)
{
    const qint64 line = addLine(10);
    // Every insert into PARTINVENTORY now aborts; neither a batch nor a lowered open quantity may
    // remain, which shows both are written in one transaction.
    conn().exec(QStringLiteral("CREATE TRIGGER FAILBATCH AFTER INSERT ON PARTINVENTORY BEGIN SELECT RAISE(ABORT, 'disk'); END"));
    EXPECT_ANY_THROW(book(conn(), line, 4));
    EXPECT_EQ(batches(), 0);
    EXPECT_EQ(open(line), 10.0);
}

TEST_F(PurchaseOrderLinesTest, AKitLineBooksAKitBatch)
{
    // The part is made a kit before the line is added, so the line and then its batch carry the
    // flag.
    conn().exec(QStringLiteral("UPDATE PART SET PARTKIT = 1 WHERE ID = ?"), {part});
    const qint64 line = addLine(2);
    const qint64 batch = book(conn(), line, 2).batch;
    EXPECT_EQ(scalar("SELECT PARTKIT FROM PARTINVENTORY WHERE ID = ?", {batch}).toInt(), 1);
}

TEST_F(PurchaseOrderLinesTest, AvailableItemsLeaveOutKitComponentsAndOtherSites)
{
    Builders::insertRow(conn(), QStringLiteral("SITE"), {{"NAME", "North"}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), QStringLiteral("SITE"), {{"NAME", "South"}, {"ACTIVE", 1}});
    const qint64 component = Builders::addPart(conn(), {.partNumber = "PAD"});
    conn().exec(QStringLiteral("UPDATE PART SET PARTKITITEM = 1 WHERE ID = ?"), {component});
    const qint64 south = Builders::addPart(conn(), {.partNumber = "S1"});
    conn().exec(QStringLiteral("UPDATE PART SET SITE = 'South' WHERE ID = ?"), {south});
    const qint64 north = Builders::addPart(conn(), {.partNumber = "N1"});
    conn().exec(QStringLiteral("UPDATE PART SET SITE = 'North' WHERE ID = ?"), {north});
    const qint64 blank = Builders::addPart(conn(), {.partNumber = "B1"});
    // Foreign keys are off only for this update, so the empty SITE value can be stored.
    conn().exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    conn().exec(QStringLiteral("UPDATE PART SET SITE = '' WHERE ID = ?"), {blank});
    conn().exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Returns SQL text and parameters, not rows; the test runs them itself and adds ORDER BY ID so
    // the list compares in insertion order.
    const auto st = PurchaseOrderLines::availableItems(0, QString(), QStringLiteral("North"));
    QSqlQuery q = conn().exec(st.sql + QStringLiteral(" ORDER BY ID"), st.params);
    QList<qint64> ids;
    while (q.next())
        ids << q.value(QStringLiteral("ID")).toLongLong();
    // Kept: the fixture's part, the North part and the blank-site part; the kit component and the
    // South part are left out.
    EXPECT_EQ(ids, (QList<qint64>{part, north, blank}));
}

// One cost case: whether the discount is taxable, and the expected tax and total.
struct CostCase {
    const char* name;
    bool discountTaxable;
    double tax;
    double total;
};

class OrderCostTest : public ::testing::TestWithParam<CostCase> {};

TEST_P(OrderCostTest, TaxAndTotal)
{
    const CostCase& c = GetParam();
    OrderCost::Input input;
    input.net = {100.0, true, 27};
    input.discount = {10.0, c.discountTaxable, 27};
    input.freight = {5.0, false, 27};
    input.other = {5.0, false, 27};
    const auto figures = OrderCost::compute(input);
    // compute may return no figures; the assertion stops the test before they are read.
    ASSERT_TRUE(figures);
    EXPECT_NEAR(figures->tax, c.tax, 1e-9);
    EXPECT_NEAR(figures->total, c.total, 1e-9);
}

// NetTaxed: 27% of 100 gives tax 27, total 100 − 10 + 5 + 5 + 27 = 127; DiscountTaxedToo: 27% of
// 100 − 10 = 90 gives 24.3, total 90 + 5 + 5 + 24.3 = 124.3.
INSTANTIATE_TEST_SUITE_P(Cases, OrderCostTest,
                         ::testing::Values(CostCase{"NetTaxed", false, 27, 127}, CostCase{"DiscountTaxedToo", true, 24.3, 124.3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
