// Creating, performing and skipping a recurring task move its last and next values.
#include "rules/RecurringSchedule.h"

#include <gtest/gtest.h>

namespace {

using RecurringSchedule::Values;

// The intervals alone, with no last or next values, as a task looks right after it is defined: 180
// days and 15000 on the odometer.
Values everyHalfYear()
{
    Values v;
    v.freqDays = 180;
    v.freqOdometer = 15000;
    return v;
}

TEST(RecurringScheduleTest, PerformAndSkipAsATable)
{
    const std::optional<QDate> noDate;
    const std::optional<double> noOdometer;
    // Performing at odometer 42000 gives a next odometer of 42000 + 15000 = 57000 and a next date
    // 180 days after the performed day.
    Values performedFull = everyHalfYear();
    performedFull.lastDate = QDate(2024, 3, 1);
    performedFull.lastOdometer = 42000;
    performedFull.nextDate = QDate(2024, 8, 28);
    performedFull.nextOdometer = 57000;
    // Skipping keeps both last values and moves each next value one more interval on: 57000 +
    // 15000 = 72000, and the next date another 180 days later.
    Values skippedOnce = performedFull;
    skippedOnce.nextDate = QDate(2025, 2, 24);
    skippedOnce.nextOdometer = 72000;
    // An earlier state with odometer values and a next date but no last date, so the next two
    // cases show that a side left out of performed() keeps its old values.
    Values before = everyHalfYear();
    before.lastOdometer = 30000;
    before.nextOdometer = 45000;
    before.nextDate = QDate(2024, 1, 1);
    // Performed without odometer: only the date pair moves, while 30000 and 45000 stay.
    Values dateOnly = before;
    dateOnly.lastDate = QDate(2024, 3, 1);
    dateOnly.nextDate = QDate(2024, 8, 28);
    // Performed without date: only the odometer pair moves, while the old next date stays and the
    // last date stays empty.
    Values odometerOnly = before;
    odometerOnly.lastOdometer = 42000;
    odometerOnly.nextOdometer = 57000;
    // Without intervals, performing records the last values but leaves the next values as they
    // were, and skipping changes nothing.
    Values noIntervals;
    noIntervals.nextDate = QDate(2024, 1, 1);
    noIntervals.nextOdometer = 1000;
    Values noIntervalsPerformed = noIntervals;
    noIntervalsPerformed.lastDate = QDate(2024, 3, 1);
    noIntervalsPerformed.lastOdometer = 42000;

    // skip chooses skipped(from), which ignores day and odometer; otherwise performed(from, day,
    // odometer) is called.
    const struct {
        const char* name;
        Values from;
        bool skip;
        std::optional<QDate> day;
        std::optional<double> odometer;
        Values expected;
    } cases[] = {
        {"performed", everyHalfYear(), false, QDate(2024, 3, 1), 42000.0, performedFull},
        {"skipped after it", performedFull, true, noDate, noOdometer, skippedOnce},
        {"performed without odometer", before, false, QDate(2024, 3, 1), noOdometer, dateOnly},
        {"performed without date", before, false, noDate, 42000.0, odometerOnly},
        {"skipped without next values", everyHalfYear(), true, noDate, noOdometer, everyHalfYear()},
        {"skipped without intervals", noIntervals, true, noDate, noOdometer, noIntervals},
        {"performed without intervals", noIntervals, false, QDate(2024, 3, 1), 42000.0, noIntervalsPerformed},
    };
    // Each of the six fields is compared on its own, so a failure names the field and SCOPED_TRACE
    // names the case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Values got = c.skip ? RecurringSchedule::skipped(c.from)
                                  : RecurringSchedule::performed(c.from, c.day, c.odometer);
        EXPECT_EQ(got.lastDate, c.expected.lastDate);
        EXPECT_EQ(got.lastOdometer, c.expected.lastOdometer);
        EXPECT_EQ(got.nextDate, c.expected.nextDate);
        EXPECT_EQ(got.nextOdometer, c.expected.nextOdometer);
        EXPECT_EQ(got.freqDays, c.expected.freqDays);
        EXPECT_EQ(got.freqOdometer, c.expected.freqOdometer);
    }
}

// created() takes the next date from today plus the days, and the next odometer from the last
// odometer plus the interval; without a last odometer there is no next odometer, even when an
// interval is given.
TEST(RecurringScheduleTest, CreatedFromTodayAndTheLastOdometer)
{
    const QDate today(2024, 5, 10);
    const struct {
        const char* name;
        std::optional<int> days;
        std::optional<double> odometer;
        std::optional<double> last;
        std::optional<QDate> nextDate;
        std::optional<double> nextOdometer;
    } cases[] = {
        {"both intervals", 30, 5000.0, 12000.0, QDate(2024, 6, 9), 17000.0},
        {"only odometer, no last odometer", std::nullopt, 5000.0, std::nullopt, std::nullopt, std::nullopt},
        {"only odometer", std::nullopt, 5000.0, 12000.0, std::nullopt, 17000.0},
        {"only days", 10, std::nullopt, 12000.0, QDate(2024, 5, 20), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 30 days after today gives the expected next date, and 12000 + 5000 = 17000 on the
        // odometer; the last values always stay empty.
        const Values v = RecurringSchedule::created(c.days, c.odometer, today, c.last);
        EXPECT_EQ(v.nextDate, c.nextDate);
        EXPECT_EQ(v.nextOdometer, c.nextOdometer);
        EXPECT_FALSE(v.lastDate);
        EXPECT_FALSE(v.lastOdometer);
    }
    // Task and group are joined by "/" and the vehicle follows in brackets, with its apostrophe
    // kept as typed.
    EXPECT_EQ(RecurringSchedule::name("Oil change", "Engine", "O'Brien van"), "Oil change/Engine (O'Brien van)");
}

} // namespace
