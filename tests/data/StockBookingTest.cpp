// Stock bookings from the catalogue: the refusals of inactive parts and kit components, a kit
// booked as one batch with its component movements, the total left empty without a unit price,
// and the quantity typed into any stock dialog.
#include "data/StockBooking.h"

#include "data/ConfigKeys.h"

#include "support/Builders.h"
#include "support/LoggedInDatabase.h"

#include <QSqlQuery>

namespace {

class StockBookingTest : public LoggedInDatabase {
protected:
    // Books a quantity of a part in its own transaction, with a fixed user and time, and returns
    // the new PARTINVENTORY ID.
    qint64 book(qint64 part, double quantity)
    {
        Transaction tx(conn());
        const qint64 id = StockBooking::bookPart(conn(), part, quantity, QString(), QStringLiteral("admin"),
                                                 QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
        tx.commit();
        return id;
    }
};

TEST_F(StockBookingTest, InactivePartsAndKitComponentsAreRefused)
{
    const qint64 inactive = Builders::addPart(conn(), {.partNumber = "OLD", .active = false});
    const qint64 component = Builders::addPart(conn(), {.partNumber = "PAD"});
    // Marking the part as a kit component is what makes refusalOf reject it.
    conn().exec(QStringLiteral("UPDATE PART SET PARTKITITEM = 1 WHERE ID = ?"), {component});
    const qint64 plain = Builders::addPart(conn(), {.partNumber = "OIL"});
    EXPECT_EQ(StockBooking::refusalOf(conn(), inactive), "msg_166");
    EXPECT_EQ(StockBooking::refusalOf(conn(), component), "msg_235");
    // An empty text means the part may be booked.
    EXPECT_EQ(StockBooking::refusalOf(conn(), plain), "");
}

TEST_F(StockBookingTest, AKitIsOneBatchWithAMovementPerComponent)
{
    // Movements must be switched on, or no MOVEMENT rows are written.
    setConfig(ConfigKeys::SavePartMovements, true);
    const qint64 kit = Builders::addPart(conn(), {.partNumber = "KIT1", .name = "Brake kit"});
    conn().exec(QStringLiteral("UPDATE PART SET PARTKIT = 1, UNITPRICE = 12.5, USEUP = '*' WHERE ID = ?"), {kit});
    Builders::addPart(conn(), {.partNumber = "PAD"});
    Builders::addPart(conn(), {.partNumber = "DISC"});
    // Kit items refer to parts by part number, not by ID: PAD twice and DISC once per kit.
    Builders::insertRow(conn(), "PARTKITITEM", {{"PARTKIT", "KIT1"}, {"PARTNUMBER", "PAD"}, {"QUANTITY", 2}});
    Builders::insertRow(conn(), "PARTKITITEM", {{"PARTKIT", "KIT1"}, {"PARTNUMBER", "DISC"}, {"QUANTITY", 1}});
    // Booking 3 kits makes exactly one batch. It keeps the kit's number, INSTOCK 3, PARTKIT 1,
    // TOTALPRICE 3 × 12.5 = 37.5, the kit's USEUP, the booking user, and no POID.
    const qint64 batch = book(kit, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTINVENTORY"), 1);
    QSqlQuery b = conn().exec(QStringLiteral("SELECT PARTNUMBER, INSTOCK, PARTKIT, TOTALPRICE, USEUP, BOOKEDBY, "
                                             "POID IS NULL FROM PARTINVENTORY WHERE ID = ?"), {batch});
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value(0).toString(), "KIT1");
    EXPECT_EQ(b.value(1).toDouble(), 3.0);
    EXPECT_EQ(b.value(2).toInt(), 1);
    EXPECT_EQ(b.value(3).toDouble(), 37.5);
    EXPECT_EQ(b.value(4).toString(), "*");
    EXPECT_EQ(b.value(5).toString(), "admin");
    EXPECT_EQ(b.value(6).toInt(), 1);
    QSqlQuery m = conn().exec(QStringLiteral("SELECT MID, QUANTITY FROM MOVEMENT ORDER BY ID"));
    QList<QPair<int, double>> rows;
    while (m.next())
        rows.append({m.value(0).toInt(), m.value(1).toDouble()});
    // First comes one movement for the kit with the booked 3. Then each component follows under a
    // second MID with the kit quantity times its own quantity: PAD 3 × 2 = 6, DISC 3 × 1 = 3.
    EXPECT_EQ(rows, (QList<QPair<int, double>>{{34, 3.0}, {35, 6.0}, {35, 3.0}}));
}

TEST_F(StockBookingTest, WithoutAUnitPriceTheTotalIsEmpty)
{
    const qint64 part = Builders::addPart(conn(), {.partNumber = "OIL"});
    const qint64 batch = book(part, 2);
    // Without a unit price, TOTALPRICE stays NULL rather than 0.
    EXPECT_TRUE(scalar("SELECT TOTALPRICE FROM PARTINVENTORY WHERE ID = ?", {batch}).isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MOVEMENT"), 0); // movements off
}

// typedQuantity reads the text with the given decimal separator and gives either a value or a
// refusal text ID, never both.
TEST_F(StockBookingTest, TypedQuantities)
{
    struct Case {
        const char* text;
        std::optional<double> value;
        const char* refusal;
    };
    // An empty text gets its own refusal, apart from zero, negative or non-numeric text. Six
    // decimals are kept, while a seventh-decimal quantity counts as 0 and is refused.
    for (const Case& c : {Case{"2", 2.0, ""}, Case{"0,25", 0.25, ""}, Case{"", std::nullopt, "msg_37"},
                          Case{"0", std::nullopt, "stock_quantity"}, Case{"0,00", std::nullopt, "stock_quantity"},
                          Case{"-1", std::nullopt, "stock_quantity"}, Case{"abc", std::nullopt, "stock_quantity"},
                          // Below the last decimal a stock quantity is counted with: nothing.
                          Case{"0,000001", 0.000001, ""}, Case{"0,0000001", std::nullopt, "stock_quantity"}}) {
        const StockBooking::TypedQuantity q = StockBooking::typedQuantity(QString::fromUtf8(c.text), QLatin1Char(','));
        EXPECT_EQ(q.value, c.value) << c.text;
        EXPECT_EQ(q.refusal, QString::fromUtf8(c.refusal)) << c.text;
    }
}

} // namespace
