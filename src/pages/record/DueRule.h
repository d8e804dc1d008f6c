#pragma once
// When a due date or a due odometer counts as near or past. Rows with such columns are
// coloured by it, and the reminder list uses the same windows (DefaultReminderDay, 15 days
// unless configured; DefaultReminderOdometer, 500 unless configured). Today and the vehicle's
// last odometer are parameters: a rule never reads the clock.
#include <QDate>

namespace DueRule {

enum class Due {
    NotNear, // has a due value that is not near yet
    Soon,    // within the warning window
    Overdue, // past
};

// Soon when the due date minus the window lies before today; overdue when the due date lies
// before today.
Due byDate(const QDate& due, const QDate& today, int windowDays);

// Soon when the due odometer minus the window is below the last odometer; overdue when the
// due odometer is below the last odometer.
Due byOdometer(double due, double lastOdometer, double window);

} // namespace DueRule
