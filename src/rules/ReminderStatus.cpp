/*
 * Turns a reminder's start, end and current point into whole MAXIMUM, DUE and STATUS figures and a
 * run flag. Dates go through their Julian day numbers, so both kinds of reminder share one
 * arithmetic.
 */
#include "rules/ReminderStatus.h"

#include <cmath>

namespace ReminderStatus {

qint64 roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return qint64(floor) + 1;
    if (fraction < 0.5)
        return qint64(floor);
    // An exact half goes to the even neighbour: 2.5 has an even floor 2 and stays 2, while 3.5 has
    // floor 3 and goes to 4.
    return std::fmod(floor, 2.0) == 0.0 ? qint64(floor) : qint64(floor) + 1;
}

ReminderState compute(double start, double end, double now)
{
    ReminderState state;
    state.maximum = roundHalfEven(end - start);
    if (start <= now && now <= end) {
        state.due = roundHalfEven(end - now);
        // STATUS uses the already rounded DUE and MAXIMUM: start 0, end 3 and now 1 give due 2,
        // maximum 3 and status 67.
        state.status = state.maximum != 0 ? roundHalfEven(double(state.due) / double(state.maximum) * 100.0) : 0;
        state.run = true;
    } else if (now > end) {
        state.due = 0;
        state.status = 0;
        state.run = true;
    } else {
        state.due = state.maximum;
        state.status = 100;
        state.run = false;
    }
    return state;
}

ReminderState forDates(const QDate& start, const QDate& end, const QDate& today)
{
    return compute(double(start.toJulianDay()), double(end.toJulianDay()), double(today.toJulianDay()));
}

} // namespace ReminderStatus
