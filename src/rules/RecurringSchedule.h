#pragma once
// The schedule of a recurring task: its intervals in days and in odometer units, when it was
// last performed and when it is next due. Creating, performing and skipping a task move these
// values; "today" and the vehicle's last odometer are parameters.
//
//   RecurringSchedule::Values v{.freqDays = 180, .freqOdometer = 15000};
//   v = RecurringSchedule::performed(v, QDate(2024, 3, 1), 42000.0); // next 2024-08-28, 57000
//   v = RecurringSchedule::skipped(v);                               // next 2025-02-24, 72000
#include <QDate>
#include <QString>

#include <optional>

namespace RecurringSchedule {

struct Values {
    std::optional<int> freqDays;
    std::optional<double> freqOdometer;
    std::optional<QDate> lastDate;
    std::optional<double> lastOdometer;
    std::optional<QDate> nextDate;
    std::optional<double> nextOdometer;

    bool operator==(const Values&) const = default;
};

// The name a new recurring task gets: "<task>/<category> (<vehicle>)".
QString name(const QString& task, const QString& category, const QString& vehicle);

// A new schedule: next date today + days when a day interval is given, next odometer the
// vehicle's last odometer + the interval when both are known; no last values.
Values created(std::optional<int> freqDays, std::optional<double> freqOdometer, const QDate& today,
               std::optional<double> vehicleLastOdometer);

// Performed on this day at this odometer (each only when given): the last values become the
// performance's, the next ones are counted from it when the interval is set.
Values performed(Values values, std::optional<QDate> day, std::optional<double> odometer);

// Skipped: the next date and odometer move on by one interval where both the value and the
// interval are set; the last values stay.
Values skipped(Values values);

} // namespace RecurringSchedule
