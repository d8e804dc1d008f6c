#pragma once
// A recurring task of a vehicle (MAINTENANCE) performed or skipped. Performing writes a
// service (a service or maintenance task) or an expense (an expense task) tagged with the
// recurring task as its origin (MID 15, SID = its ID), hands the odometer of the performance
// to the vehicle's readings, and moves the schedule on from the performance; skipping moves
// the next values on by one interval. Each joins the caller's transaction; the schedule is
// changed by its ID and the values it had when read, so a task that another installation
// changed meanwhile is reported as a conflict and nothing is written.
//
//   Transaction tx(connection);
//   RecurringTask::perform(connection, taskId, {.vehicle = "Van 1", .day = today, .odometer = 42000},
//                          {user, now}, readAll, tr_("msg_61"), tr_("msg_62"));
//   tx.commit();
#include "data/Odometer.h"
#include "rules/RecurringSchedule.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

class Connection;

namespace RecurringTask {

inline constexpr int Origin = 15;

// The recurring task as stored.
struct Task {
    qint64 id = 0;
    QString vehicle;
    QString code;
    QString taskName; // SINAME
    QString name;     // NAME
    QVariant labourCost;
    QVariant group;
    bool expense = false; // TASKTYPE 2; empty or 1: a service
    bool active = false;
    RecurringSchedule::Values schedule;
};

// What the user gave: the day (none: the service or expense is dated today and the dates of
// the schedule stay), the odometer (none: no reading, the odometer values stay) and whether
// the work is done already.
struct Performance {
    QString vehicle;
    std::optional<QDate> day;
    std::optional<double> odometer;
    bool closed = false;
};

// Reads the recurring task of this ID; absent when there is none.
std::optional<Task> read(const Connection& connection, qint64 id);

// Writes the service or expense, the reading and the schedule. Returns the new row's ID.
// Throws (nothing written by the caller's rollback) when the task is gone or was changed.
qint64 perform(Connection& connection, qint64 id, const Performance& performance, const OdoStamp& stamp,
               bool readAll, const QString& serviceSource, const QString& expenseSource);

// Moves the next values on by one interval.
void skip(Connection& connection, qint64 id, const OdoStamp& stamp);

} // namespace RecurringTask
