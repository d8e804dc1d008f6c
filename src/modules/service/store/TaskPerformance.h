#pragma once
// A task of the catalogue performed once for a vehicle: a SERVICE row (a service or
// maintenance task) or an EXPENSE row (an expense task), tagged with the task as its origin
// (MID 14, SID = the task's ID), and the odometer of the performance handed over to the
// vehicle's readings ("Service" or "Expense"). Everything joins the caller's transaction, so
// the row and its reading commit together or not at all.
//
//   Transaction tx(connection);
//   TaskPerformance::perform(connection, task, {.vehicle = "Van 1", .day = today, .odometer = 42000},
//                            {user, now}, readAll, tr_("msg_61"), tr_("msg_62"));
//   tx.commit();
#include "data/Odometer.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

class Connection;

namespace TaskPerformance {

// The origin code of what a task of the catalogue gives rise to.
inline constexpr int TaskOrigin = 14;
// The service type a performed task gets: "Repair".
inline constexpr int RepairType = 2;

// The task as stored (SERVICEITEM).
struct Task {
    qint64 id = 0;
    QString code;
    QString name;
    QVariant totalLabourPrice; // TOTALLABPRICE; null: none
    QVariant group;            // GROUP; null: none
    QVariant category;         // CATEGORY
    QVariant taskType;         // TASKTYPE as stored
    bool expense = false;      // TASKTYPE 2: an expense, else a service
};

// What the user gave: the vehicle, the day (today when none), the odometer and whether the
// work is done already.
struct Performance {
    QString vehicle;
    QDate day;
    std::optional<double> odometer;
    bool closed = false;
};

// Reads the task of this ID; absent when there is none.
std::optional<Task> readTask(const Connection& connection, qint64 id);

// Writes the service or expense and hands the odometer over when it and the vehicle's last
// odometer are both known (above the last one, or any with readAll). An open service is due
// today (DUEDATE), an open expense reminds today (REMINDER). Returns the new row's ID.
qint64 perform(Connection& connection, const Task& task, const Performance& performance, const OdoStamp& stamp,
               bool readAll, const QString& serviceSource, const QString& expenseSource);

// A task scheduled as a recurring task of a vehicle (MAINTENANCE): its intervals in days and
// in odometer units (at least one), and whether it is active.
struct Schedule {
    QString vehicle;
    std::optional<int> days;
    std::optional<double> odometer;
    bool active = true;
};

// Whether the task (by its code) is scheduled for the vehicle already: one recurring task
// per task and vehicle.
bool scheduled(const Connection& connection, const QString& code, const QString& vehicle);

// Writes the recurring task: named "<task>/<category> (<vehicle>)", next due today + days and
// at the vehicle's last odometer + the odometer interval (when that is known), the task's
// type, labour price and group. Throws when the task is scheduled for the vehicle meanwhile.
// Returns the new row's ID.
qint64 schedule(Connection& connection, const Task& task, const Schedule& schedule, const OdoStamp& stamp);

} // namespace TaskPerformance
