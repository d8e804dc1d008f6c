#pragma once
// The computed state of a reminder: the size of its range (MAXIMUM), what is left of it
// (DUE), the share left in percent (STATUS) and whether its start has been reached (RUN).
// A reminder runs over a period of dates or over a span of odometer values; both use the
// same arithmetic with "now" being today or the vehicle's current odometer.
//
// Every figure is stored as a whole number, a half going to the even neighbour; STATUS is
// computed from the whole DUE and MAXIMUM. A range of zero (start equal to end) has status 0
// once its end is reached and 100 before its start.
#include <QDate>

struct ReminderState {
    qint64 maximum = 0;
    qint64 due = 0;
    qint64 status = 0;
    bool run = false;

    bool operator==(const ReminderState&) const = default;
};

namespace ReminderStatus {

ReminderState compute(double start, double end, double now);
ReminderState forDates(const QDate& start, const QDate& end, const QDate& today);

// A value rounded to a whole number, halves to the even neighbour.
qint64 roundHalfEven(double value);

} // namespace ReminderStatus
