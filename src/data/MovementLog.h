#pragma once
// The trail of stock movements (MOVEMENT rows) that bookings and withdrawals leave while
// SavePartMovements is on: one row for what moved and, for a kit, one row per component after
// it (in PARTKITITEM's ID order, the kit's quantity times the component's). Rows are born
// closed, with the moment and the user the caller gives. They join the caller's transaction,
// so a failure anywhere writes none of them.
//
//   MovementLog::write(connection, {.kind = MovementLog::Kind::CatalogueBooking, .sid = part,
//                      .name = "Oil filter", .item = "PRT_1", .quantity = 3, .partKit = false},
//                      siteFilter.site(), user, now);
#include <QDateTime>
#include <QString>
#include <QVariant>

class Connection;

namespace MovementLog {

// Where the movement comes from; it decides FROM, TO and the origin code (MID).
enum class Kind {
    CatalogueBooking,   // catalogue -> stock, MID 34, SID PART.ID
    OrderBookIn,        // purchase order -> stock, MID 25, SID POITEMS.ID
    ServiceWithdrawal,  // stock -> maintenance, MID 35, SID the batch's ID
    FuelWithdrawal,     // stock -> fuel, MID 8, SID the fill-up's ID; no sites, no kit flags
};

struct Entry {
    Kind kind = Kind::CatalogueBooking;
    qint64 sid = 0;
    QString name;     // the item's (line's, batch's) name, or the fuel type's text
    QString item;     // PARTNUMBER, or the batch's label for fuel
    double quantity = 0;
    bool partKit = false;  // the item is a kit: its components follow
    QString ownSite;       // the item's own site; "" or NULL: none
};

// The origin code (MID) of the movement's first row.
int originOf(Kind kind);

// Writes the entry's rows when SavePartMovements is on (nothing otherwise) in the caller's
// transaction. chosenSite: the site chosen on the Main page ("" when none): SITEFROM is the
// own site else the chosen one, SITETO the chosen one; NULL where there is none. Returns the
// number of rows written. Throws AppError on a failed write (the caller's transaction rolls
// back).
int write(Connection& connection, const Entry& entry, const QString& chosenSite, const QString& user,
          const QDateTime& now);

} // namespace MovementLog
