/*
 * Compares a due value with today or the last odometer: with a 15-day window, a date ten days
 * ahead is Soon and any past date is Overdue.
 */
#include "pages/record/DueRule.h"

namespace DueRule {

Due byDate(const QDate& due, const QDate& today, int windowDays)
{
    if (due < today)
        return Due::Overdue;
    if (due.addDays(-windowDays) < today)
        return Due::Soon;
    return Due::NotNear;
}

Due byOdometer(double due, double lastOdometer, double window)
{
    if (due < lastOdometer)
        return Due::Overdue;
    if (due - window < lastOdometer)
        return Due::Soon;
    return Due::NotNear;
}

} // namespace DueRule
