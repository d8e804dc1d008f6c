/*
 * Statements for labour lines: lists active tasks of TASKTYPE 3, copies one task's standard hours
 * and prices into a new LABORUSED row of a service inside a transaction, and looks up the labour
 * rate of a partner or a person by name.
 */
#include "data/LabourLine.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace LabourLine {

QString tasksStatement()
{
    return QStringLiteral("SELECT * FROM SERVICEITEM WHERE TASKTYPE = 3 AND ACTIVE = 1 ORDER BY ID");
}

qint64 add(Connection& connection, qint64 serviceId, qint64 taskId, const QString& vehicle, const QString& user,
           const QDateTime& now)
{
    Transaction tx(connection);
    QSqlQuery task = connection.exec(QStringLiteral("SELECT COUNT(*) FROM SERVICEITEM WHERE ID = ?"), {taskId});
    // Exactly one task must have this ID before copying; with none, the INSERT ... SELECT below
    // would insert no row without any error.
    if (!task.next() || task.value(0).toInt() != 1)
        throw databaseError(QStringLiteral("No task %1").arg(taskId));
    const QVariant stamp = StoredFormat::dateTimeValue(now);
    // An empty vehicle or user is stored as NULL; CODE and NAME become empty text when the task
    // has none.
    const QSqlQuery line = connection.exec(
        QStringLiteral("INSERT INTO LABORUSED (SID, PIID, VEHICLEID, CODE, NAME, SUBJECT, CATEGORY, STDHOUR, "
                       "STDLABRPRICE, TOTALLABPRICE, CREATEDBY, CREATEDON) "
                       "SELECT ?, ID, ?, COALESCE(CODE, ''), COALESCE(NAME, ''), SUBJECT, CATEGORY, STDHOUR, "
                       "STDLABRPRICE, TOTALLABPRICE, ?, ? FROM SERVICEITEM WHERE ID = ?"),
        {serviceId, vehicle.isEmpty() ? QVariant() : QVariant(vehicle), user.isEmpty() ? QVariant() : QVariant(user),
         stamp, taskId});
    const qint64 id = line.lastInsertId().toLongLong();
    tx.commit();
    return id;
}

std::optional<double> rateOf(Connection& connection, DoneBy doneBy, const QString& name)
{
    QSqlQuery q = connection.exec(doneBy == DoneBy::Partner
                                      ? QStringLiteral("SELECT LABORRATE FROM PARTNER WHERE NAME = ? LIMIT 1")
                                      : QStringLiteral("SELECT LABORRATE FROM PEOPLE WHERE FULLNAME = ? LIMIT 1"),
                                  {name});
    // No matching row or a NULL rate gives no value, and so does a value that does not convert to
    // a number.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    bool ok = false;
    const double rate = q.value(0).toDouble(&ok);
    return ok ? std::optional<double>(rate) : std::nullopt;
}

} // namespace LabourLine
