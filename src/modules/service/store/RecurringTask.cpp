/*
 * Reads, performs and skips the recurring tasks of a vehicle stored in MAINTENANCE. read maps one
 * row into Task and turns the stored numbers and dates into optionals. perform and skip both read
 * the task again inside a Transaction, throw a conflict when it is gone, and finish with
 * writeSchedule, which updates the row only while it still holds the schedule values that were
 * read. perform first inserts an expense or a service tagged with Origin and the task ID and hands
 * any odometer to the vehicle's readings. The commit comes last, so a throw stops before it.
 */
#include "modules/service/store/RecurringTask.h"

#include "data/AppError.h"
#include "data/Connection.h"
#include "data/OriginExpense.h"
#include "data/OriginService.h"
#include "data/StoredFormat.h"

#include <QSqlQuery>

namespace RecurringTask {

namespace {

// The service type a performed recurring task gets: "Service / maintenance".
constexpr int ServiceType = 1;

// A null gives no date, and so does non-null text that parseDate cannot read.
std::optional<QDate> dateOf(const QVariant& value)
{
    return value.isNull() ? std::nullopt : StoredFormat::parseDate(value.toString());
}

QVariant dateOrNull(const std::optional<QDate>& date)
{
    return date ? StoredFormat::dateValue(*date) : QVariant();
}

QVariant numberOrNull(const std::optional<double>& number)
{
    return number ? QVariant(*number) : QVariant();
}

// A row missing when the task is performed or skipped is reported as a conflict, not returned as
// absent.
Task taskOrThrow(const Connection& connection, qint64 id)
{
    std::optional<Task> task = read(connection, id);
    if (!task)
        throw conflictError(QStringLiteral("The recurring task %1 was deleted by another user").arg(id));
    return *task;
}

// The schedule written over the one read, found by its ID and the values it had.
void writeSchedule(Connection& connection, const Task& task, const RecurringSchedule::Values& next,
                   const OdoStamp& stamp)
{
    const RecurringSchedule::Values& old = task.schedule;
    // Every old value is compared with IS, so a null matches a null. The frequencies are compared
    // but not written, so a changed interval also counts as a change.
    const QSqlQuery q = connection.exec(
        QStringLiteral("UPDATE MAINTENANCE SET LASTDATE = ?, LASTODO = ?, NEXTDATE = ?, NEXTODO = ?, MODIFIEDBY = ?, "
                       "MODIFIEDON = ? WHERE ID = ? AND LASTDATE IS ? AND LASTODO IS ? AND NEXTDATE IS ? "
                       "AND NEXTODO IS ? AND FREQDAY IS ? AND FREQODO IS ?"),
        {dateOrNull(next.lastDate), numberOrNull(next.lastOdometer), dateOrNull(next.nextDate),
         numberOrNull(next.nextOdometer), stamp.user.isEmpty() ? QVariant() : QVariant(stamp.user),
         StoredFormat::dateTimeValue(stamp.now), task.id, dateOrNull(old.lastDate), numberOrNull(old.lastOdometer),
         dateOrNull(old.nextDate), numberOrNull(old.nextOdometer),
         old.freqDays ? QVariant(*old.freqDays) : QVariant(), numberOrNull(old.freqOdometer)});
    // No matching row means the task was changed or deleted since it was read; the throw comes
    // before the caller's commit.
    if (q.numRowsAffected() != 1)
        throw conflictError(QStringLiteral("The recurring task %1 was changed by another user").arg(task.id));
}

} // namespace

std::optional<Task> read(const Connection& connection, qint64 id)
{
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT ID, VEHICLEID, SICODE, SINAME, NAME, LABORCOST, \"GROUP\", TASKTYPE, ACTIVE, FREQDAY, "
                       "FREQODO, LASTDATE, LASTODO, NEXTDATE, NEXTODO FROM MAINTENANCE WHERE ID = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    Task task;
    task.id = q.value(0).toLongLong();
    task.vehicle = q.value(1).toString();
    task.code = q.value(2).toString();
    task.taskName = q.value(3).toString();
    task.name = q.value(4).toString();
    task.labourCost = q.value(5);
    // Empty group text becomes null, so perform leaves the GROUP column out.
    task.group = q.value(6).toString().isEmpty() ? QVariant() : q.value(6);
    // Only TASKTYPE 2 is an expense; null, 1 or any other value is read as a service.
    task.expense = q.value(7).toInt() == 2;
    task.active = StoredFormat::toBool(q.value(8));
    const std::optional<double> days = StoredFormat::toNumber(q.value(9));
    // FREQDAY is truncated to a whole number, so a stored 30.7 gives 30 days.
    if (days)
        task.schedule.freqDays = static_cast<int>(*days);
    task.schedule.freqOdometer = StoredFormat::toNumber(q.value(10));
    task.schedule.lastDate = dateOf(q.value(11));
    task.schedule.lastOdometer = StoredFormat::toNumber(q.value(12));
    task.schedule.nextDate = dateOf(q.value(13));
    task.schedule.nextOdometer = StoredFormat::toNumber(q.value(14));
    return task;
}

qint64 perform(Connection& connection, qint64 id, const Performance& performance, const OdoStamp& stamp,
               bool readAll, const QString& serviceSource, const QString& expenseSource)
{
    Transaction tx(connection);
    const Task task = taskOrThrow(connection, id);
    const QDate today = stamp.now.date();
    // An absent or invalid day dates the row today, yet the schedule below still gets the day as
    // given.
    const QDate day = performance.day && performance.day->isValid() ? *performance.day : today;
    const QVariant odometer = numberOrNull(performance.odometer);
    qint64 newId = 0;
    if (task.expense) {
        OriginExpense expense;
        expense.mid = OriginExpense::RecurringTask;
        expense.sid = task.id;
        expense.vehicle = performance.vehicle;
        expense.values = {{QStringLiteral("DATE"), day},
                          {QStringLiteral("ODOMETER"), odometer},
                          {QStringLiteral("NAME"), task.name},
                          {QStringLiteral("TOTAL"), task.labourCost.isNull() ? QVariant(0.0) : task.labourCost},
                          {QStringLiteral("CLOSED"), performance.closed}};
        // An open expense gets today as its reminder; a closed one gets none.
        if (!performance.closed)
            expense.values.insert(QStringLiteral("REMINDER"), today);
        newId = OriginExpense::insert(connection, expense, stamp.user, stamp.now);
    } else {
        // An open service is due today; a closed one keeps the task's next date as its due date.
        const QVariant dueDate =
            performance.closed ? dateOrNull(task.schedule.nextDate) : StoredFormat::dateValue(today);
        // PMCODE carries the task ID, so task 7 gives PM-7. SINAME is the catalogue task's name
        // and NAME the recurring task's.
        OriginService::Columns columns{{QStringLiteral("DATE"), StoredFormat::dateValue(day)},
                                       {QStringLiteral("VEHICLEID"), performance.vehicle},
                                       {QStringLiteral("ODOMETER"), odometer},
                                       {QStringLiteral("NAME"), task.name},
                                       {QStringLiteral("SICODE"), task.code},
                                       {QStringLiteral("SINAME"), task.taskName},
                                       {QStringLiteral("PMCODE"), QStringLiteral("PM-%1").arg(task.id)},
                                       {QStringLiteral("PMNAME"), task.name},
                                       {QStringLiteral("LABORCOST"), task.labourCost},
                                       {QStringLiteral("TYPE"), ServiceType},
                                       {QStringLiteral("DUEDATE"), dueDate},
                                       {QStringLiteral("DUEODOMETER"), numberOrNull(task.schedule.nextOdometer)},
                                       {QStringLiteral("CLOSED"), StoredFormat::boolValue(performance.closed)}};
        // A null group leaves the GROUP column out.
        if (!task.group.isNull())
            columns.append({QStringLiteral("GROUP"), task.group});
        newId = OriginService::insert(connection, {Origin, task.id}, columns, stamp.user, stamp.now);
    }
    // Without an odometer no reading is handed off. The last odometer is read after the service or
    // expense row has been inserted.
    if (performance.odometer)
        Odometer::handOff(connection, performance.vehicle, odometer,
                          Odometer::lastOdometer(connection, performance.vehicle), readAll,
                          task.expense ? expenseSource : serviceSource, stamp);
    // RecurringSchedule::performed gets the day and odometer as typed, not the today fallback, so
    // it can tell when none was given.
    writeSchedule(connection, task, RecurringSchedule::performed(task.schedule, performance.day, performance.odometer),
                  stamp);
    tx.commit();
    // The ID returned is the new service's or expense's, not the task's.
    return newId;
}

void skip(Connection& connection, qint64 id, const OdoStamp& stamp)
{
    Transaction tx(connection);
    const Task task = taskOrThrow(connection, id);
    // Skipping writes no service, expense or reading; only the schedule moves.
    writeSchedule(connection, task, RecurringSchedule::skipped(task.schedule), stamp);
    tx.commit();
}

} // namespace RecurringTask
