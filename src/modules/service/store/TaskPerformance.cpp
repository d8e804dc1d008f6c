/*
 * Reads a catalogue task, performs it once for a vehicle, or schedules it as a recurring task of
 * that vehicle. readTask maps one SERVICEITEM row to Task. perform inserts an expense (TASKTYPE 2)
 * or a service tagged with TaskOrigin and the task ID, then hands any odometer to the vehicle's
 * readings. schedule refuses a code already scheduled for the vehicle and otherwise inserts a
 * MAINTENANCE row whose next date and odometer come from RecurringSchedule::created. Each write
 * runs inside a Transaction and commits only at its end.
 */
#include "modules/service/store/TaskPerformance.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/OriginExpense.h"
#include "data/OriginService.h"
#include "data/StoredFormat.h"
#include "rules/RecurringSchedule.h"

#include <QSqlQuery>

namespace TaskPerformance {

std::optional<Task> readTask(const Connection& connection, qint64 id)
{
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT ID, CODE, NAME, TOTALLABPRICE, \"GROUP\", TASKTYPE, CATEGORY FROM SERVICEITEM WHERE ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    Task task;
    task.id = q.value(0).toLongLong();
    task.code = q.value(1).toString();
    task.name = q.value(2).toString();
    task.totalLabourPrice = q.value(3);
    // Empty group text becomes null, so the group is left off the service and written as null in
    // MAINTENANCE.
    task.group = q.value(4).toString().isEmpty() ? QVariant() : q.value(4);
    task.taskType = q.value(5);
    // The raw TASKTYPE is kept for the MAINTENANCE row, and only the value 2 sets the expense
    // flag.
    task.expense = q.value(5).toInt() == 2;
    task.category = q.value(6);
    return task;
}

qint64 perform(Connection& connection, const Task& task, const Performance& performance, const OdoStamp& stamp,
               bool readAll, const QString& serviceSource, const QString& expenseSource)
{
    Transaction tx(connection);
    // An empty day is an invalid QDate here, and it dates the service or expense today.
    const QDate day = performance.day.isValid() ? performance.day : stamp.now.date();
    const QDate today = stamp.now.date();
    const QVariant odometer = performance.odometer ? QVariant(*performance.odometer) : QVariant();
    qint64 id = 0;
    if (task.expense) {
        OriginExpense expense;
        expense.mid = TaskOrigin;
        expense.sid = task.id;
        expense.vehicle = performance.vehicle;
        // The expense DATE is passed as a QDate, while the service DATE goes through
        // StoredFormat::dateValue.
        expense.values = {{QStringLiteral("DATE"), day},
                          {QStringLiteral("ODOMETER"), odometer},
                          {QStringLiteral("NAME"), task.name},
                          {QStringLiteral("TOTAL"), task.totalLabourPrice.isNull() ? QVariant(0.0)
                                                                                   : task.totalLabourPrice},
                          {QStringLiteral("CLOSED"), performance.closed}};
        // An open expense gets today as its reminder; a closed one gets none.
        if (!performance.closed)
            expense.values.insert(QStringLiteral("REMINDER"), today);
        id = OriginExpense::insert(connection, expense, stamp.user, stamp.now);
    } else {
        // SINAME and NAME both take the catalogue name. The service is typed RepairType, and
        // LABORCOST may be null.
        OriginService::Columns columns{{QStringLiteral("DATE"), StoredFormat::dateValue(day)},
                                       {QStringLiteral("VEHICLEID"), performance.vehicle},
                                       {QStringLiteral("ODOMETER"), odometer},
                                       {QStringLiteral("NAME"), task.name},
                                       {QStringLiteral("SICODE"), task.code},
                                       {QStringLiteral("SINAME"), task.name},
                                       {QStringLiteral("LABORCOST"), task.totalLabourPrice},
                                       {QStringLiteral("TYPE"), RepairType},
                                       {QStringLiteral("CLOSED"), performance.closed ? 1 : 0}};
        // Only an open service gets a due date, which is today; a closed service is written with
        // no DUEDATE.
        if (!performance.closed)
            columns.append({QStringLiteral("DUEDATE"), StoredFormat::dateValue(today)});
        if (!task.group.isNull())
            columns.append({QStringLiteral("GROUP"), task.group});
        // The origin pair TaskOrigin and the task ID tag the service with the catalogue task.
        id = OriginService::insert(connection, {TaskOrigin, task.id}, columns, stamp.user, stamp.now);
    }
    // The reading needs both odometers; the rule compares them.
    if (performance.odometer)
        Odometer::handOff(connection, performance.vehicle, odometer,
                          Odometer::lastOdometer(connection, performance.vehicle), readAll,
                          task.expense ? expenseSource : serviceSource, stamp);
    tx.commit();
    // The ID returned is the new service's or expense's.
    return id;
}

bool scheduled(const Connection& connection, const QString& code, const QString& vehicle)
{
    // True when any MAINTENANCE row with this code and vehicle exists, whether active or not.
    return connection.scalar(QStringLiteral("SELECT ID FROM MAINTENANCE WHERE SICODE = ? AND VEHICLEID = ?"),
                             {code, vehicle})
        .isValid();
}

qint64 schedule(Connection& connection, const Task& task, const Schedule& schedule, const OdoStamp& stamp)
{
    Transaction tx(connection);
    // The check runs inside the transaction before the insert. A duplicate pair of code and
    // vehicle throws InvalidOperation, and nothing is inserted.
    if (scheduled(connection, task.code, schedule.vehicle))
        throw AppError(ErrorClass::InvalidOperation,
                       QStringLiteral("The task %1 is scheduled for %2 already").arg(task.code, schedule.vehicle));
    // The next values are derived from the day and odometer intervals, today and the vehicle's
    // last known odometer. No last date or last odometer is written.
    const RecurringSchedule::Values next = RecurringSchedule::created(
        schedule.days, schedule.odometer, stamp.now.date(), Odometer::knownLastOdometer(connection, schedule.vehicle));
    const QString name = RecurringSchedule::name(task.name, task.category.toString(), schedule.vehicle);
    // An empty user is stored as null, and the same user and time fill both the created and the
    // modified columns.
    const QVariant user = stamp.user.isEmpty() ? QVariant() : QVariant(stamp.user);
    const QVariant now = StoredFormat::dateTimeValue(stamp.now);
    const QSqlQuery q = connection.exec(
        QStringLiteral("INSERT INTO MAINTENANCE (SICODE, SINAME, VEHICLEID, NAME, FREQDAY, FREQODO, TASKTYPE, NEXTDATE, "
                       "NEXTODO, LABORCOST, ACTIVE, \"GROUP\", CREATEDBY, CREATEDON, MODIFIEDBY, MODIFIEDON) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {task.code, task.name, schedule.vehicle, name,
         schedule.days ? QVariant(*schedule.days) : QVariant(),
         schedule.odometer ? QVariant(*schedule.odometer) : QVariant(), task.taskType,
         next.nextDate ? StoredFormat::dateValue(*next.nextDate) : QVariant(),
         next.nextOdometer ? QVariant(*next.nextOdometer) : QVariant(), task.totalLabourPrice,
         schedule.active ? 1 : 0, task.group, user, now, user, now});
    // The new row's ID is taken before the commit.
    const qint64 id = q.lastInsertId().toLongLong();
    tx.commit();
    return id;
}

} // namespace TaskPerformance
