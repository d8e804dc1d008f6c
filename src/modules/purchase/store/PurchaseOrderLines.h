#pragma once
// The lines of a purchase order (POITEMS) and their book-in into stock. A line belongs to its
// order by POID (the order's code); it copies the catalogue item's columns when it is added and
// keeps what is still to be delivered in OPENORDER. A book-in lowers OPENORDER by one guarded
// statement and books the delivered quantity as a stock batch (StockBooking) in the same
// transaction, so a second installation or a retry never books the same quantity twice.
//
//   Transaction tx(connection);
//   const auto booked = PurchaseOrderLines::bookIn(connection, lineId, 4, site, user, now);
//   tx.commit(); // booked.outcome == PurchaseOrderLines::Outcome::Booked
#include "data/OwnedRows.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class Connection;

namespace PurchaseOrderLines {

// Whether the order (PURCHASEORDER.ID) is stored as closed.
bool orderClosed(const Connection& connection, qint64 orderId);

// The line's OPENORDER as counted (0 when empty).
double openQuantity(const Connection& connection, qint64 lineId);

// A line of an order: a POITEMS row of the order's POID, never appended to a closed order
// (msg_195). The order page's lines page declares its lock over appended lines from it.
OwnedRows::Line orderLine();
// The values a line of the catalogue item takes besides the order's key: the order's POUSERID
// and supplier (DEALER), the item's copied columns (empty texts as NULL), QUANTITY and
// OPENORDER, and with a unit price TOTALPRICE = quantity x unit price rounded to the
// DefaultDecimal mask. Throws when the order or the item is gone, and when the quantity does
// not count above 0.
QVariantMap itemValues(const Connection& connection, qint64 orderId, qint64 partId, double quantity);
enum class Outcome {
    Booked,
    NothingOpen, // msg_79: the line has nothing open
    NotEnough,   // msg_80: less is open than the quantity
};
struct BookIn {
    Outcome outcome = Outcome::Booked;
    qint64 batch = 0; // the batch's ID when booked
};

// Books the quantity of the line into stock: OPENORDER lowered by one guarded statement
// (StockQuantity::lower, as counted: the last 0.1 of an order fits), which must change one row,
// then the batch with the line's columns and movement 25 (35 per kit component). A refusal
// writes nothing. A quantity that does not count above 0 throws (EInvalidArgument) before
// anything is written. Joins the caller's transaction.
BookIn bookIn(Connection& connection, qint64 lineId, double quantity, const QString& chosenSite, const QString& user,
              const QDateTime& now);

// The catalogue items an order may take, as a bound statement over PART: active items, never a
// kit's component, of the chosen site or of none (NULL or ""); `choice` 0 every item, 1 items
// for all vehicles or for the vehicle, 2 items for the vehicle only.
struct Statement {
    QString sql;
    QVariantList params;
};
Statement availableItems(int choice, const QString& vehicle, const QString& chosenSite);

// The sum of the order's line totals (null without lines), and the frame-order number of the
// supplier (PARTNER.OVERALLPO; "" when none).
QVariant linesTotal(const Connection& connection, const QString& poid);
QString frameOrder(const Connection& connection, const QString& supplier);

// The order's lines follow its changed POID (they are linked by that text). Joins the
// caller's transaction.
void renameOrder(Connection& connection, const QString& oldPoid, const QString& newPoid);

// The catalogue id of the refusal's text ("msg_79", "msg_80"); "" when booked.
QString refusalText(Outcome outcome);

} // namespace PurchaseOrderLines
