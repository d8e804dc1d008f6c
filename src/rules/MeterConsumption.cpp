/*
 * Sorts the readings into walk order and pairs each with the one before it. recompute derives
 * fresh rounded figures and reports only those that differ from the stored ones; fromStored builds
 * the chart from figures already saved. Both share the sort and the total average from the first
 * to the last reading in walk order.
 */
#include "rules/MeterConsumption.h"

#include <algorithm>
#include <cstdlib>

namespace MeterConsumption {

namespace {

qint64 daysBetween(const QDate& a, const QDate& b)
{
    // An invalid date on either side counts as zero days, which the callers treat as no per-day
    // figure.
    if (!a.isValid() || !b.isValid())
        return 0;
    return std::llabs(a.daysTo(b));
}

std::optional<double> totalAverage(const std::vector<MeterReading>& walk)
{
    if (walk.empty())
        return std::nullopt;
    const MeterReading& start = walk.front();
    const MeterReading& end = walk.back();
    const qint64 days = daysBetween(start.date, end.date);
    // No total when the extremes are equal, the last value is 0 or both fall on one day; 1000 and
    // then 1300 thirty days later give 10 a day.
    if (start.value == end.value || end.value == 0 || days == 0)
        return std::nullopt;
    return (end.value - start.value) / double(days);
}

void sortForWalk(std::vector<MeterReading>& readings)
{
    // Being stable, the sort keeps readings that tie on value, date and ID in their given order.
    std::stable_sort(readings.begin(), readings.end(), walksBefore);
}

} // namespace

bool walksBefore(const MeterReading& a, const MeterReading& b)
{
    if (a.value != b.value)
        return a.value < b.value;
    if (a.date != b.date)
        return a.date < b.date;
    return a.id < b.id;
}

MeterOutcome recompute(std::vector<MeterReading> readings, const NumberMask& mask, const QString& dateFormat)
{
    sortForWalk(readings);
    MeterOutcome out;
    const auto set = [&out](const MeterReading& r, std::optional<double> average, std::optional<double> consumed) {
        MeterFigures figures{r.id, average, consumed};
        // Only figures that differ from the stored ones are reported, so an unchanged reading
        // causes no write.
        if (figures != MeterFigures{r.id, r.average, r.consumed})
            out.changed.push_back(figures);
    };
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const MeterReading& r = readings[i];
        // The first reading in walk order has nothing to subtract from, so its figures are
        // cleared.
        if (i == 0) {
            set(r, std::nullopt, std::nullopt);
            continue;
        }
        const MeterReading& previous = readings[i - 1];
        const double diff = r.value - previous.value;
        // Skipped here, an equal value keeps its stored figures, yet it still serves as the
        // previous reading for the next one.
        if (diff == 0)
            continue;
        const qint64 days = daysBetween(r.date, previous.date);
        if (days == 0) {
            set(r, std::nullopt, mask.round(diff));
            continue;
        }
        const double perDay = diff / double(days);
        set(r, mask.round(perDay), mask.round(diff));
        // The point gets the unrounded per-day figure; the stored one is rounded.
        out.points.append({r.value, perDay, r.date.toString(dateFormat)});
    }
    out.totalAverage = totalAverage(readings);
    return out;
}

MeterOutcome fromStored(std::vector<MeterReading> readings, const QString& dateFormat)
{
    sortForWalk(readings);
    MeterOutcome out;
    // Starts at 1: the first reading draws no point, even when a stored average is set.
    for (std::size_t i = 1; i < readings.size(); ++i)
        if (const MeterReading& r = readings[i]; r.average)
            out.points.append({r.value, *r.average, r.date.toString(dateFormat)});
    out.totalAverage = totalAverage(readings);
    return out;
}

} // namespace MeterConsumption
