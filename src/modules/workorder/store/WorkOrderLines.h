#pragma once
// The task lines of a work order (WOITEMS) and what goes from them to the services. A line
// belongs to its order by SID = the order's ID (the order's WOID text may be edited later).
// The values a line takes from a task, sending the unsent lines as open services (MID 17, SID = WOSID = the line's
// ID) and copying the services' closed flags back into the lines each join the caller's
// transaction; the order's in-use flag changes by one guarded statement.
//
//   Transaction tx(connection);
//   const int sent = WorkOrderLines::send(connection, orderId, {user, now});
//   tx.commit();
#include "data/Odometer.h"

#include <QString>
#include <QVariantMap>

class Connection;

namespace WorkOrderLines {

inline constexpr int Origin = 17;

// Whether the order has any line still open.
bool hasOpenLine(const Connection& connection, qint64 orderId);

// Whether the order is closed or in use (it takes and sends no more lines).
bool closedOrInUse(const Connection& connection, qint64 orderId);

// The site of the vehicle (its IDNAME), which a new order takes when it names none.
QVariant vehicleSite(const Connection& connection, const QVariant& vehicle);

// What an unsent, open line takes from the task of the catalogue: its code, name, subject and
// labour price (SICODE, SINAME, SISUBJECT, LABORCOST, SENT, CLOSED); the order's lines page
// appends the line with them and the order's WOID, name, vehicle, technician, garage and due
// date. Throws when the task is gone.
QVariantMap taskValues(const Connection& connection, qint64 taskId);

// Each unsent line, in ID order, becomes an open service dated and read as the order, and is
// marked sent; then the order is in use. Throws (the caller's operation rolls back) when the
// order is closed, in use or gone meanwhile. Returns how many lines were sent.
int send(Connection& connection, qint64 orderId, const OdoStamp& stamp);

// Each line's CLOSED from the service made of it (MID 17, SID = the line's ID); a line without
// one keeps its status. Returns how many lines changed.
int update(Connection& connection, qint64 orderId, const OdoStamp& stamp);

} // namespace WorkOrderLines
