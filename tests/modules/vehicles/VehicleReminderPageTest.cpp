// The vehicle's Reminders tab: the checks of Save and the state it stores.
#include "modules/vehicles/VehicleSubPageFixture.h"

#include "data/CommitWatch.h"
#include "modules/dashboard/store/MainReminderList.h"
#include "modules/vehicles/VehicleReminderPage.h"
#include "support/CommitNotices.h"

#include <QLineEdit>

namespace {

// The tab's today, fixed on the clock for each test.
QDate reminderTabToday()
{
    // Every date below is reckoned from 2024-03-01.
    return {2024, 3, 1};
}

// Returns an ISO date string offset from the fixed today; inDays(-5) gives 2024-02-25.
QString inDays(int days)
{
    return reminderTabToday().addDays(days).toString(Qt::ISODate);
}

// Fixes the clock before the page opens and counts every commit notice on the tables the Main
// page's reminder list reads.
class VehicleReminderTab : public VehicleSubPageFixture {
protected:
    void SetUp() override
    {
        VehicleSubPageFixture::SetUp();
        fixToday(reminderTabToday());
        // What the Main page's reminder list hears.
        mainList = std::make_unique<CommitWatch>(dm, MainReminderList::tables(), [this](const CommitNotice&) { ++shown; });
        show(std::make_unique<VehicleReminderPage>(dm));
    }
    void TearDown() override
    {
        mainList.reset();
        VehicleSubPageFixture::TearDown();
    }

    // Fills in a new reminder named "Inspection" with the given edits, saves it, and delivers the
    // commit notices, so that shown already counts this save.
    void newReminder(const std::vector<std::pair<QString, QString>>& typed)
    {
        click("btnNewReminder");
        type("dbremindername", "Inspection");
        for (const auto& [edit, text] : typed)
            type(edit, text);
        click("btnSaveReminder");
        CommitNotices::deliver();
    }

    std::unique_ptr<CommitWatch> mainList;
    int shown = 0;
};

// One refused Save: name becomes the test's name suffix, typed holds the edits to make, and
// message holds the expected warning text.
struct Refusal {
    const char* name;
    std::vector<std::pair<QString, QString>> typed;
    const char* message;
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

class ReminderRefusals : public VehicleReminderTab, public ::testing::WithParamInterface<Refusal> {};

// For every refusal, the warning is expected and neither a row nor a Main-list notice appears.
TEST_P(ReminderRefusals, NothingIsWritten)
{
    const Refusal& r = GetParam();
    dialogs.expect(Dialogs::Kind::Warning, QString::fromUtf8(r.message));
    newReminder(r.typed);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM REMINDER").toInt(), 0);
    EXPECT_EQ(shown, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Save, ReminderRefusals,
    ::testing::Values(
        Refusal{"NoStart", {}, "Missing data!"},
        Refusal{"StartWithoutEnd", {{"dbreminderstartdate", inDays(0)}}, "Missing data!"},
        Refusal{"DateAndOdometer",
                {{"dbreminderstartdate", inDays(0)}, {"dbreminderendodometer", "2000"}},
                "Only one type of reminder"},
        Refusal{"EqualDates",
                {{"dbreminderstartdate", inDays(3)}, {"dbreminderenddate", inDays(3)}},
                "END value must be higher"},
        Refusal{"EqualOdometers",
                {{"dbreminderstartodometer", "100"}, {"dbreminderendodometer", "100"}},
                "END value must be higher"},
        Refusal{"OdometerWithoutReadings",
                {{"dbreminderstartodometer", "1000"}, {"dbreminderendodometer", "2000"}},
                "Odometer specific reminder can not be made"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// After the odometer refusal, the new record is dropped, not left in progress.
TEST_F(VehicleReminderTab, AReminderWithoutReadingsIsDiscarded)
{
    dialogs.expect(Dialogs::Kind::Warning, "Odometer specific reminder can not be made");
    newReminder({{"dbreminderstartodometer", "1000"}, {"dbreminderendodometer", "2000"}});
    EXPECT_FALSE(page->newRecordInProgress());
    EXPECT_EQ(page->dataset().rowCount(), 0);
}

// STATUS is DUE/MAXIMUM×100: 5/10 gives 50, 4000/5000 gives 80 and 8/8 gives 100. The third
// reminder's DUE is 8, not the 10 days to its end. RUN is 0 only for the one not yet begun.
TEST_F(VehicleReminderTab, SaveStoresTheStateAndShowsTheMainList)
{
    // The page vehicle's own reading counts, not the Main page vehicle's.
    Builders::addReading(conn(), {.vehicle = "CAR2", .odometer = 11000});
    Builders::addReading(conn(), {.vehicle = "CAR1", .odometer = 14000});
    newReminder({{"dbreminderstartdate", inDays(-5)}, {"dbreminderenddate", inDays(5)}});
    // DUE 4000 is 15000 minus CAR2's 11000. CAR1's reading of 14000 would have given 1000.
    newReminder({{"dbreminderstartodometer", "10000"}, {"dbreminderendodometer", "15000"}});
    newReminder({{"dbreminderstartdate", inDays(2)}, {"dbreminderenddate", inDays(10)}});

    const auto state = [&](const QString& where) {
        return scalar("SELECT MAXIMUM || '/' || DUE || '/' || STATUS || '/' || RUN || '/' || VEHICLEID "
                      "FROM REMINDER WHERE " + where)
            .toString();
    };
    EXPECT_EQ(state("STARTDATE = '" + inDays(-5) + "'"), "10/5/50/1/CAR2");
    EXPECT_EQ(state("STARTODO = 10000"), "5000/4000/80/1/CAR2");
    EXPECT_EQ(state("STARTDATE = '" + inDays(2) + "'"), "8/8/100/0/CAR2");
    // One notice is counted for each of the three saves.
    EXPECT_EQ(shown, 3);
}

// Limit edit 2 writes LimitYellow only for a number up to 100, so 120 leaves 60 stored.
TEST_F(VehicleReminderTab, LimitEditsWriteUpToOneHundred)
{
    auto* reminderPage = static_cast<VehicleReminderPage*>(page.get());
    setConfig(ConfigKeys::LimitYellow, 75.0);
    reminderPage->limitEdit(2)->setText("60");
    EXPECT_EQ(Config::instance().read(ConfigKeys::LimitYellow), 60.0);
    reminderPage->limitEdit(2)->setText("120");
    EXPECT_EQ(Config::instance().read(ConfigKeys::LimitYellow), 60.0);

    // Text on its way to a number is no error; leaving the edit with it is refused, the limit kept.
    reminderPage->limitEdit(2)->setText("");
    reminderPage->limitEdit(2)->setText("7x");
    EXPECT_EQ(Config::instance().read(ConfigKeys::LimitYellow), 60.0);
    dialogs.expect(Kind::Warning, "is not a number: \"7x\"");
    emit reminderPage->limitEdit(2)->editingFinished();
    // No expected dialog is left waiting, so the warning really came on editingFinished.
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_EQ(Config::instance().read(ConfigKeys::LimitYellow), 60.0);
}

} // namespace
