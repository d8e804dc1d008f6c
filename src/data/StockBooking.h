#pragma once
// StockBooking: a new stock batch (PARTINVENTORY row) booked from the part catalogue or from a
// purchase-order line, with its movement rows while SavePartMovements is on, in the caller's
// transaction (user and moment from the caller). A kit is booked as one batch of the kit; its
// components get movement rows of their own, never batches.
//
//   Transaction tx(connection);
//   const qint64 batch = StockBooking::bookPart(connection, partId, 3, siteFilter.site(), user, now);
//   tx.commit();
#include "data/MovementLog.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

class Connection;

namespace StockBooking {

// A quantity typed into a stock dialog: empty (the dialog's "Missing data"), a number not above
// 0 or no number (refused with one text), or the number.
struct TypedQuantity {
    std::optional<double> value;
    QString refusal; // catalogue id of the refusal; "" when value holds
};
TypedQuantity typedQuantity(const QString& text, QChar decimalSeparator);

// The catalogue id of the refusal to book this part ("msg_166" inactive, "msg_235" a kit
// component), or "" when it may be booked. Throws when the part does not exist.
QString refusalOf(const Connection& connection, qint64 partId);

// The batch as booked: the copied columns (PARTNUMBER, NAME, SUPPLIERID, MANUFACTURER, DEALER,
// MEASURE, NET, TAX, TAXPERCENT, DISCOUNT, FREIGHT, UNITPRICE, USEUP, SITE, WARRANTYDAY,
// WARRANTYODO, FUEL, PARTKIT, POID, POUSERID; empty texts become NULL), the quantity, and the
// movement that goes with it.
struct NewBatch {
    QVariantMap columns;
    double quantity = 0;
    MovementLog::Kind movementKind = MovementLog::Kind::CatalogueBooking; // or OrderBookIn
    qint64 movementSource = 0; // PART.ID or POITEMS.ID
};

// Inserts the batch (a quantity that does not count above 0 throws EInvalidArgument before
// anything is written): INSTOCK = quantity, TOTALPRICE = quantity x UNITPRICE rounded to the
// DefaultDecimal mask (NULL without a unit price), BOOKINGDATE and BOOKEDBY, the audit stamp;
// then its movement rows. Joins the caller's transaction; returns the batch's ID.
qint64 book(Connection& connection, const NewBatch& batch, const QString& chosenSite, const QString& user,
            const QDateTime& now);

// Books the catalogue part (its copied columns) with movements 34 (and 35 per kit component).
qint64 bookPart(Connection& connection, qint64 partId, double quantity, const QString& chosenSite,
                const QString& user, const QDateTime& now);

} // namespace StockBooking
