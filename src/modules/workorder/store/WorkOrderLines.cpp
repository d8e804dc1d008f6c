/*
 * Holds the SQL behind a work order's lines: four reads used to check and fill lines, and two
 * writes. send turns unsent lines into services and marks the order in use, and update copies
 * service closed flags back into the lines. Both writes open a Transaction on the caller's
 * connection and commit only as their last step. Any conflictError thrown before then leaves the
 * work uncommitted. Both writes stamp MODIFIEDBY and MODIFIEDON, writing NULL for an empty user.
 */
#include "modules/workorder/store/WorkOrderLines.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/OriginService.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace WorkOrderLines {

namespace {

QVariant userOrNull(const OdoStamp& stamp)
{
    // An empty user name is stored as NULL rather than as an empty text.
    return stamp.user.isEmpty() ? QVariant() : QVariant(stamp.user);
}

QVariant textOrNull(const QVariant& value)
{
    // Empty or null values become a NULL QVariant, so empty texts are stored as NULL.
    return value.toString().isEmpty() ? QVariant() : value;
}

// The service type of a sent line: "Service / maintenance".
constexpr int ServiceType = 1;

} // namespace

bool hasOpenLine(const Connection& connection, qint64 orderId)
{
    // A NULL CLOSED counts as open. LIMIT 1 is enough, since only the presence of a row matters,
    // and an invalid scalar means no open line.
    return connection
        .scalar(QStringLiteral("SELECT ID FROM WOITEMS WHERE SID = ? AND IFNULL(CLOSED, 0) = 0 LIMIT 1"), {orderId})
        .isValid();
}

bool closedOrInUse(const Connection& connection, qint64 orderId)
{
    QSqlQuery q = connection.query(QStringLiteral("SELECT CLOSED, INUSE FROM WORKORDER WHERE ID = ?"), {orderId});
    // A missing order counts as blocked, so callers refuse it like a closed one.
    if (!q.next())
        return true;
    return StoredFormat::toBool(q.value(0)) || StoredFormat::toBool(q.value(1));
}

QVariant vehicleSite(const Connection& connection, const QVariant& vehicle)
{
    return connection.scalar(QStringLiteral("SELECT SITE FROM VEHICLE WHERE IDNAME = ?"), {vehicle});
}

QVariantMap taskValues(const Connection& connection, qint64 taskId)
{
    QSqlQuery t = connection.query(
        QStringLiteral("SELECT CODE, NAME, SUBJECT, TOTALLABPRICE FROM SERVICEITEM WHERE ID = ?"), {taskId});
    // A task deleted since it was chosen raises a conflict instead of creating an empty line.
    if (!t.next())
        throw conflictError(QStringLiteral("The task %1 was deleted by another user").arg(taskId));
    // A new line always starts unsent (SENT 0) and open (CLOSED 0).
    return {{QStringLiteral("SICODE"), t.value(0)},
            {QStringLiteral("SINAME"), t.value(1)},
            {QStringLiteral("SISUBJECT"), textOrNull(t.value(2))},
            {QStringLiteral("LABORCOST"), t.value(3)},
            {QStringLiteral("SENT"), 0},
            {QStringLiteral("CLOSED"), 0}};
}

int send(Connection& connection, qint64 orderId, const OdoStamp& stamp)
{
    Transaction tx(connection);
    // The order is read only while it is neither closed nor in use. Otherwise the send stops here
    // with nothing written.
    QSqlQuery order = connection.query(
        QStringLiteral("SELECT \"DATE\", ODOMETER, VEHICLEID FROM WORKORDER WHERE ID = ? AND IFNULL(CLOSED, 0) = 0 "
                       "AND IFNULL(INUSE, 0) = 0"),
        {orderId});
    if (!order.next())
        throw conflictError(QStringLiteral("The work order %1 is closed, in use or deleted").arg(orderId));
    const QVariant date = order.value(0);
    const QVariant odometer = order.value(1);
    const QVariant orderVehicle = order.value(2);
    QSqlQuery lines = connection.query(
        QStringLiteral("SELECT ID, VEHICLEID, SICODE, SINAME, WOID, WONAME, TECHNICIAN, GARAGE, LABORCOST, DUEDATE "
                       "FROM WOITEMS WHERE SID = ? AND IFNULL(SENT, 0) = 0 ORDER BY ID"),
        {orderId});
    struct Line {
        qint64 id;
        OriginService::Columns columns;
    };
    // All lines are read into memory and the query finished before any insert or update runs on
    // the same connection.
    std::vector<Line> toSend;
    while (lines.next()) {
        // A line without its own vehicle takes the order's vehicle.
        const QVariant vehicle = lines.value(1).toString().isEmpty() ? orderVehicle : lines.value(1);
        // The service's NAME and SINAME both come from the line's SINAME. WOSID holds the line's
        // ID, and DATE and ODOMETER come from the order.
        toSend.push_back({lines.value(0).toLongLong(),
                          {{QStringLiteral("DATE"), date},
                           {QStringLiteral("VEHICLEID"), textOrNull(vehicle)},
                           {QStringLiteral("TYPE"), ServiceType},
                           {QStringLiteral("ODOMETER"), odometer},
                           {QStringLiteral("NAME"), lines.value(3)},
                           {QStringLiteral("SICODE"), lines.value(2)},
                           {QStringLiteral("SINAME"), lines.value(3)},
                           {QStringLiteral("WOID"), lines.value(4)},
                           {QStringLiteral("WONAME"), lines.value(5)},
                           {QStringLiteral("WOSID"), lines.value(0)},
                           {QStringLiteral("TECHNICIAN"), textOrNull(lines.value(6))},
                           {QStringLiteral("GARAGE"), textOrNull(lines.value(7))},
                           {QStringLiteral("LABORCOST"), lines.value(8)},
                           {QStringLiteral("DUEDATE"), lines.value(9)}}});
    }
    lines.finish();
    const QVariant user = userOrNull(stamp);
    const QVariant now = StoredFormat::dateTimeValue(stamp.now);
    for (const Line& line : toSend) {
        OriginService::insert(connection, {Origin, line.id}, line.columns, stamp.user, stamp.now);
        const QSqlQuery marked = connection.exec(
            QStringLiteral("UPDATE WOITEMS SET SENT = 1, MODIFIEDBY = ?, MODIFIEDON = ? WHERE ID = ? AND IFNULL(SENT, 0) = 0"),
            {user, now, line.id});
        // The SENT guard makes a line sent elsewhere meanwhile update zero rows. That throws, and
        // nothing from this send is committed.
        if (marked.numRowsAffected() != 1)
            throw conflictError(QStringLiteral("The work order line %1 was sent or deleted by another user").arg(line.id));
    }
    // The order becomes in use even when no line was unsent, in which case send returns 0.
    const QSqlQuery inUse = connection.exec(
        QStringLiteral("UPDATE WORKORDER SET INUSE = 1, MODIFIEDBY = ?, MODIFIEDON = ? WHERE ID = ? "
                       "AND IFNULL(INUSE, 0) = 0"),
        {user, now, orderId});
    if (inUse.numRowsAffected() != 1)
        throw conflictError(QStringLiteral("The work order %1 was sent by another user").arg(orderId));
    tx.commit();
    // For example, three unsent lines give three services and three lines marked sent, and the
    // result is 3.
    return static_cast<int>(toSend.size());
}

int update(Connection& connection, qint64 orderId, const OdoStamp& stamp)
{
    Transaction tx(connection);
    // The service made of each line, found by its origin; the latest one counts.
    const QSqlQuery q = connection.exec(
        QStringLiteral("WITH latest AS (SELECT s.SID AS LINE, IFNULL(s.CLOSED, 0) AS FLAG FROM SERVICE s "
                       "WHERE s.MID = ? AND s.ID = (SELECT MAX(t.ID) FROM SERVICE t WHERE t.MID = s.MID AND t.SID = s.SID)) "
                       "UPDATE WOITEMS SET CLOSED = (SELECT FLAG FROM latest WHERE LINE = WOITEMS.ID), MODIFIEDBY = ?, "
                       "MODIFIEDON = ? WHERE SID = ? AND EXISTS (SELECT 1 FROM latest WHERE LINE = WOITEMS.ID "
                       "AND FLAG IS NOT IFNULL(WOITEMS.CLOSED, 0))"),
        {Origin, userOrNull(stamp), StoredFormat::dateTimeValue(stamp.now), orderId});
    // The count covers only lines that changed, so it is 0 when every line already matches its
    // service.
    const int changed = q.numRowsAffected();
    tx.commit();
    return changed;
}

} // namespace WorkOrderLines
