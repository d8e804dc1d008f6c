// Reminder states: the status rule with a fixed today, and UpdateReminder over stored reminders.
#include "rules/ReminderStatus.h"
#include "modules/dashboard/store/UpdateReminder.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Each state holds the range, what remains of it, the remaining share in percent, and whether the
// start has been reached.
TEST(ReminderStatusTest, DateReminders)
{
    // The remaining share is rounded half to even: 10 of 30 gives 33, 2 of 3 gives 67, and 1 of 8
    // gives 12.5, which becomes 12.
    const struct {
        QDate start, end, today;
        ReminderState expected;
    } cases[] = {
        {{2024, 3, 1}, {2024, 3, 31}, {2024, 3, 21}, {30, 10, 33, true}},  // 33.33...
        {{2024, 3, 1}, {2024, 3, 31}, {2024, 4, 1}, {30, 0, 0, true}},     // past
        {{2024, 3, 1}, {2024, 3, 31}, {2024, 2, 20}, {30, 30, 100, false}}, // before the start
        {{2024, 3, 1}, {2024, 3, 4}, {2024, 3, 3}, {3, 1, 33, true}},
        {{2024, 3, 1}, {2024, 3, 4}, {2024, 3, 2}, {3, 2, 67, true}},
        {{2024, 3, 1}, {2024, 3, 9}, {2024, 3, 8}, {8, 1, 12, true}},       // 12.5 to the even 12
        {{2024, 3, 1}, {2024, 3, 3}, {2024, 3, 2}, {2, 1, 50, true}},
        // A range of zero: 100 before its start, 0 once its end is reached.
        {{2024, 3, 10}, {2024, 3, 10}, {2024, 3, 9}, {0, 0, 100, false}},
        {{2024, 3, 10}, {2024, 3, 10}, {2024, 3, 10}, {0, 0, 0, true}},
        {{2024, 3, 10}, {2024, 3, 10}, {2024, 3, 11}, {0, 0, 0, true}},
    };
    // The three dates are printed with a failure, because the table rows carry no names.
    for (const auto& c : cases)
        EXPECT_EQ(ReminderStatus::forDates(c.start, c.end, c.today), c.expected)
            << c.start.toString().toStdString() << " - " << c.end.toString().toStdString() << " on "
            << c.today.toString().toStdString();
}

// The range is 15000 - 10000 = 5000 and the remaining part is 15000 - 11000 = 4000, which is 80 %;
// both 4000.5 and 3999.5 round to the even 4000.
TEST(ReminderStatusTest, OdometerRemindersRoundHalvesToEven)
{
    EXPECT_EQ(ReminderStatus::compute(10000, 15000, 11000), (ReminderState{5000, 4000, 80, true}));
    EXPECT_EQ(ReminderStatus::compute(10000, 15000, 10999.5), (ReminderState{5000, 4000, 80, true})); // 4000.5
    EXPECT_EQ(ReminderStatus::compute(10000, 15000, 11000.5), (ReminderState{5000, 4000, 80, true})); // 3999.5
}

// Every test gets a new temporary database with two vehicles, where only the car has an odometer
// reading (11000).
class UpdateReminderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Builders::addVehicle(db, {.idName = car});
        Builders::addVehicle(db, {.idName = noReadings});
        Builders::addReading(db, {.vehicle = car, .odometer = 11000});
    }

    // The four status columns are read as integers, and a NULL becomes an empty QVariant, so a
    // reminder that was never updated compares equal to four empty values.
    QVariantList state(qint64 id) const
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT MAXIMUM, DUE, STATUS, RUN FROM REMINDER WHERE ID = ?"), {id});
        EXPECT_TRUE(q.next());
        QVariantList values;
        for (int i = 0; i < 4; ++i)
            values << (q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toLongLong()));
        return values;
    }

    int count() const { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM REMINDER")).toInt(); }

    // A quote in the vehicle name checks that it reaches SQL as a bound value and keeps matching.
    const QString car = QStringLiteral("Car 'A'");
    const QString noReadings = QStringLiteral("Car B");
    // file is declared before db so that its path exists when the connection is built, and db is
    // destroyed first.
    TempDatabase file;
    Connection db{file.path()};
};

// Three rows change: the date reminder, the zero range and the odometer reminder; the inactive
// reminder and the one whose vehicle has no reading stay NULL.
TEST_F(UpdateReminderTest, StatusesOfActiveRemindersEvenBesideAZeroRange)
{
    const qint64 byDate = Builders::addReminder(db, {.vehicle = car, .startDate = {2024, 3, 1}, .endDate = {2024, 3, 31}});
    const qint64 zero = Builders::addReminder(db, {.vehicle = car, .startDate = {2024, 3, 21}, .endDate = {2024, 3, 21}});
    const qint64 byOdometer = Builders::addReminder(db, {.vehicle = car, .startOdo = 10000, .endOdo = 15000});
    const qint64 inactive =
        Builders::addReminder(db, {.vehicle = car, .startDate = {2024, 3, 1}, .endDate = {2024, 3, 31}, .active = false});
    const qint64 withoutOdometer = Builders::addReminder(db, {.vehicle = noReadings, .startOdo = 1, .endOdo = 2});

    // With the zero range at its end on this day, its result is 0, 0, 0 and started, while the
    // others are computed beside it.
    const UpdateReminder::Result result = UpdateReminder::run(db, QDate(2024, 3, 21));
    EXPECT_FALSE(result.split);
    EXPECT_EQ(result.rowsUpdated, 3);
    EXPECT_EQ(state(byDate), (QVariantList{30, 10, 33, 1}));
    EXPECT_EQ(state(zero), (QVariantList{0, 0, 0, 1}));
    EXPECT_EQ(state(byOdometer), (QVariantList{5000, 4000, 80, 1}));
    EXPECT_EQ(state(inactive), (QVariantList{QVariant(), QVariant(), QVariant(), QVariant()}));
    EXPECT_EQ(state(withoutOdometer), (QVariantList{QVariant(), QVariant(), QVariant(), QVariant()}));

    // The same day again changes nothing.
    EXPECT_EQ(UpdateReminder::run(db, QDate(2024, 3, 21)).rowsUpdated, 0);
}

// A reminder with both a date and an odometer range is split into two rows, one per run: the date
// part keeps its row and the odometer part moves into a new row.
TEST_F(UpdateReminderTest, TwoCombinedRemindersNeedTwoRuns)
{
    const auto combined = [&](const char* name) {
        return Builders::addReminder(db, {.vehicle = car, .name = QString::fromLatin1(name), .startDate = {2024, 3, 1},
                                          .endDate = {2024, 3, 31}, .startOdo = 10000, .endOdo = 15000});
    };
    const qint64 first = combined("Oil");
    const qint64 second = combined("Belt");

    // The first run splits the first reminder only, so the count grows from 2 to 3 and the second
    // keeps its odometer.
    EXPECT_TRUE(UpdateReminder::run(db, QDate(2024, 3, 21)).split);
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT STARTODO FROM REMINDER WHERE ID = ?"), {first}).isNull());
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT STARTODO FROM REMINDER WHERE ID = ?"), {second}).isNull());
    QSqlQuery added = db.exec(QStringLiteral("SELECT VEHICLEID, NAME, STARTDATE, STARTODO, ENDODO, ACTIVE, STATUS "
                                             "FROM REMINDER WHERE ID > ?"),
                              {second});
    ASSERT_TRUE(added.next());
    EXPECT_EQ(added.value(0).toString(), car);
    EXPECT_EQ(added.value(1).toString(), QStringLiteral("Oil"));
    EXPECT_TRUE(added.value(2).isNull());
    EXPECT_EQ(added.value(3).toInt(), 10000);
    EXPECT_EQ(added.value(4).toInt(), 15000);
    EXPECT_EQ(added.value(5).toInt(), 1);
    // 80 is the odometer share for the reading 11000, so the new row is computed in the run that
    // added it.
    EXPECT_EQ(added.value(6).toInt(), 80); // computed in the same run
    EXPECT_EQ(state(first), (QVariantList{30, 10, 33, 1}));

    // The second run splits the second reminder, and the third run finds nothing left to split and
    // adds no row.
    EXPECT_TRUE(UpdateReminder::run(db, QDate(2024, 3, 21)).split);
    EXPECT_EQ(count(), 4);
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT STARTODO FROM REMINDER WHERE ID = ?"), {second}).isNull());
    EXPECT_FALSE(UpdateReminder::run(db, QDate(2024, 3, 21)).split);
    EXPECT_EQ(count(), 4);
}

} // namespace
