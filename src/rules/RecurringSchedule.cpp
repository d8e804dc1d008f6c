/*
 * Transforms schedule values: created builds a schedule, while performed and skipped return an
 * updated copy that the caller must store.
 */
#include "rules/RecurringSchedule.h"

namespace RecurringSchedule {

QString name(const QString& task, const QString& category, const QString& vehicle)
{
    return task + QLatin1Char('/') + category + QStringLiteral(" (") + vehicle + QLatin1Char(')');
}

Values created(std::optional<int> freqDays, std::optional<double> freqOdometer, const QDate& today,
               std::optional<double> vehicleLastOdometer)
{
    Values v;
    v.freqDays = freqDays;
    v.freqOdometer = freqOdometer;
    // Without a day interval the next date stays empty.
    if (freqDays)
        v.nextDate = today.addDays(*freqDays);
    // Both the interval and the vehicle's odometer are needed; if either is missing, the next
    // odometer stays empty.
    if (freqOdometer && vehicleLastOdometer)
        v.nextOdometer = *vehicleLastOdometer + *freqOdometer;
    return v;
}

Values performed(Values v, std::optional<QDate> day, std::optional<double> odometer)
{
    // The odometer updates independently of the date; an odometer without an interval sets only
    // the last value and keeps the old next one.
    if (odometer) {
        v.lastOdometer = odometer;
        if (v.freqOdometer)
            v.nextOdometer = *odometer + *v.freqOdometer;
    }
    // An invalid date is ignored, like an absent one.
    if (day && day->isValid()) {
        v.lastDate = day;
        if (v.freqDays)
            v.nextDate = day->addDays(*v.freqDays);
    }
    return v;
}

Values skipped(Values v)
{
    // A next odometer of 57000 with an interval of 15000 becomes 72000; an empty next value stays
    // empty and is never seeded from the last one.
    if (v.freqOdometer && v.nextOdometer)
        v.nextOdometer = *v.nextOdometer + *v.freqOdometer;
    if (v.freqDays && v.nextDate && v.nextDate->isValid())
        v.nextDate = v.nextDate->addDays(*v.freqDays);
    return v;
}

} // namespace RecurringSchedule
