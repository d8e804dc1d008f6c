// Stock and open-order quantities as the user counts them, and the data layer's own guard: no
// stock write takes a quantity that is not above 0, whatever its caller checked.
#include "data/StockQuantity.h"

#include "data/AppError.h"
#include "modules/purchase/store/PurchaseOrderLines.h"
#include "data/StockBooking.h"
#include "data/StockWithdrawal.h"

#include "support/Builders.h"
#include "support/LoggedInDatabase.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

TEST(StockQuantityCounted, RoundsToTheCountedDecimals)
{
    // In double arithmetic, 0.1 + 0.2 is slightly above 0.3 and 0.3 − 0.1 − 0.1 slightly below
    // 0.1. Counting rounds both back to the value typed.
    EXPECT_EQ(StockQuantity::counted(0.1 + 0.2), 0.3);
    EXPECT_EQ(StockQuantity::counted(0.3 - 0.1 - 0.1), 0.1);
    // Together with the next case, this shows six decimals are kept: the seventh-decimal 4 drops,
    // while 12345.678901 stays whole.
    EXPECT_EQ(StockQuantity::counted(1.0000004), 1.0);
    EXPECT_EQ(StockQuantity::counted(12345.678901), 12345.678901);
    // A tiny negative rounds to 0, and the sign bit must be clear, so a display never shows a
    // negative zero.
    const double below = StockQuantity::counted(-1e-17);
    EXPECT_EQ(below, 0.0);
    EXPECT_FALSE(std::signbit(below)); // never shown as "-0"
    // A null QVariant counts as 0; a string is converted first, then rounded.
    EXPECT_EQ(StockQuantity::counted(QVariant()), 0.0);
    EXPECT_EQ(StockQuantity::counted(QVariant(QStringLiteral("2.50000001"))), 2.5);
}

// Sets up one of everything a stock write touches: a service for Car 1, part FLT, open order PO_1
// with a line for 5, a FLT batch of 10 usable by any vehicle, a fuel batch of 10, and a fill-up.
class StockQuantityTest : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        Builders::addVehicle(conn(), {.idName = QStringLiteral("Car 1")});
        service = Builders::addService(conn(), {.vehicle = QStringLiteral("Car 1")});
        part = Builders::addPart(conn(), {.partNumber = "FLT", .name = "Filter"});
        order = Builders::insertRow(conn(), QStringLiteral("PURCHASEORDER"),
                                    {{"POID", "PO_1"}, {"PURCHASEDATE", "2026-05-01"}, {"CLOSED", 0}});
        line = OwnedRows::appendLine(
            conn(), PurchaseOrderLines::orderLine(), QStringLiteral("PO_1"), {},
            [&](Connection& c) { return PurchaseOrderLines::itemValues(c, order, part, 5); }, QStringLiteral("admin"),
            now());
        batch = Builders::addBatch(conn(), {.partNumber = QStringLiteral("FLT"), .inStock = 10});
        conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET USEUP = '*' WHERE ID = ?"), {batch});
        fuel = Builders::addBatch(conn(), {.partNumber = QStringLiteral("FUEL"), .inStock = 10});
        conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET FUEL = 1 WHERE ID = ?"), {fuel});
        fill = Builders::addFill(conn(), {.vehicle = QStringLiteral("Car 1"), .odometer = 1000, .quantity = 1});
    }
    // A fixed time, so every write stamps the same moment.
    static QDateTime now() { return QDateTime(QDate(2026, 5, 2), QTime(9, 0)); }
    // Everything the stock writes could change, as one text.
    QString stockState()
    {
        // Joins each batch's ID:stock, each order line's ID:open quantity, and the PARTUSED and
        // MOVEMENT counts into one text. An equal text before and after means no stock write
        // happened.
        return scalar("SELECT (SELECT group_concat(ID || ':' || INSTOCK) FROM PARTINVENTORY) || '|' || "
                      "(SELECT group_concat(ID || ':' || OPENORDER) FROM POITEMS) || '|' || "
                      "(SELECT COUNT(*) FROM PARTUSED) || '|' || (SELECT COUNT(*) FROM MOVEMENT)")
            .toString();
    }

    qint64 service = 0, part = 0, order = 0, line = 0, batch = 0, fuel = 0, fill = 0;
};

TEST_F(StockQuantityTest, EveryStockWriteRefusesAQuantityNotAbove0)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString user = QStringLiteral("admin");
    // Each entry is a label and a lambda that sends the quantity through one stock-writing entry
    // point, using the fixture's rows.
    const std::pair<const char*, std::function<void(double)>> writes[] = {
        {"bookIn", [&](double q) { PurchaseOrderLines::bookIn(conn(), line, q, QString(), user, now()); }},
        {"itemValues", [&](double q) { PurchaseOrderLines::itemValues(conn(), order, part, q); }},
        {"bookPart", [&](double q) { StockBooking::bookPart(conn(), part, q, QString(), user, now()); }},
        {"takeForService",
         [&](double q) {
             StockWithdrawal::takeForService(conn(), {.serviceId = service, .batchId = batch, .quantity = q,
                                                      .chosenSite = {}, .user = user, .now = now()});
         }},
        {"withdrawFuel",
         [&](double q) {
             FuelWithdrawal w;
             w.fillUpId = fill;
             w.batchId = fuel;
             w.quantity = q;
             StockWithdrawal::withdrawFuel(conn(), w);
         }},
        {"lower", [&](double q) { StockQuantity::lower(conn(), "PARTINVENTORY", "INSTOCK", batch, q); }},
    };
    const QString before = stockState();
    for (const auto& [name, write] : writes) {
        // Every write must refuse each of these quantities with InvalidArgument: 0, a negative,
        // 1e-9 (which counts as 0 at six decimals), NaN and infinity.
        for (const double quantity : {0.0, -3.0, 1e-9, nan, inf}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(quantity));
            try {
                // The transaction lives inside the try, so a throwing write leaves before commit.
                Transaction tx(conn());
                write(quantity);
                tx.commit();
                ADD_FAILURE() << "written";
            } catch (const AppError& e) {
                EXPECT_EQ(e.className(), ErrorClass::InvalidArgument);
            }
            // Checked after every attempt, whichever branch ran.
            EXPECT_EQ(stockState(), before);
        }
    }
}

} // namespace
