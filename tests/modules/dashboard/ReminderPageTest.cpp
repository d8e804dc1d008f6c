// The Reminder page's list and the Main page's reminder list on a fresh database copy.
#include "modules/dashboard/DueAlarm.h"
#include "modules/dashboard/MainReminderPanel.h"
#include "modules/dashboard/ReminderPage.h"

#include "pages/record/RecordGrid.h"
#include "pages/record/RecordPageFixture.h" // FakeOpener
#include "shell/Clock.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"
#include "support/Builders.h"
#include "support/CommitNotices.h"
#include "support/LoggedInDatabase.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

class ReminderLists : public LoggedInDatabase {
protected:
    // The day the scans take as today, fixed on the clock until TearDown: the day before it
    // is the last of a month.
    QDate fixToday()
    {
        const QDate day(2024, 3, 1);
        Clock::setFixed(QDateTime(day, QTime(12, 0)));
        return day;
    }

    void TearDown() override
    {
        Clock::reset();
        LoggedInDatabase::TearDown();
    }
};

// The Reminder page's "today" is the program's clock: the same insurance is not yet due on
// one fixed day and overdue on a later one.
TEST_F(ReminderLists, ReminderPageScansAsOfTheClocksDay)
{
    Builders::addVehicle(conn(), {.idName = "V1"});
    Builders::addInsurance(conn(), {.vehicle = "V1", .company = "Cover", .dueDate = QDate(2040, 6, 1)});
    ReminderPage page(dm);

    Clock::setFixed(QDateTime(QDate(2039, 6, 1), QTime(12, 0)));
    page.btnReminderRefreshClick();
    const int yearBefore = page.reminderTable()->rowCount();
    Clock::setFixed(QDateTime(QDate(2040, 6, 2), QTime(12, 0)));
    page.btnReminderRefreshClick();

    EXPECT_EQ(yearBefore, 0);
    ASSERT_EQ(page.reminderTable()->rowCount(), 1);
    EXPECT_EQ(page.reminderTable()->item(0, ReminderPage::Name)->text(), "Cover");
}

TEST_F(ReminderLists, ReminderPageShowsTheScanInOrderWithEachRowsOwnOverdueIcon)
{
    const QDate today = fixToday();
    Builders::addVehicle(conn(), {.idName = "V1"});
    Builders::addVehicle(conn(), {.idName = "V2"});
    Builders::addReading(conn(), {.vehicle = "V1", .odometer = 100000});
    Builders::addReading(conn(), {.vehicle = "V2", .odometer = 49800});
    Builders::addService(conn(), {.vehicle = "V2", .name = "V2 near", .dueOdometer = 50000});
    Builders::addService(conn(), {.vehicle = "V2", .name = "V2 not yet", .dueOdometer = 50301});
    Builders::addService(conn(), {.vehicle = "V1", .name = "V1 passed", .dueOdometer = 99500});
    Builders::addInsurance(conn(), {.vehicle = "V1", .company = "Late Cover", .dueDate = today.addDays(-1)});
    // The current vehicle's odometer (100,000) is above V2's due 50,000; V2's own is not.
    Session::instance().setCurrentVehicle("V1");

    ReminderPage page(dm);
    QSignalSpy alarm(&page, &ReminderPage::alarmChanged);
    ASSERT_TRUE(page.prepare());

    QTableWidget* table = page.reminderTable();
    const auto text = [&](int row, int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QString();
    };
    const auto icon = [&](int row, int column) {
        const QTableWidgetItem* item = table->item(row, column);
        return item && !item->icon().isNull();
    };
    ASSERT_EQ(table->rowCount(), 3);
    ASSERT_EQ(page.items().size(), 3u);
    EXPECT_EQ(text(0, ReminderPage::Name), "Late Cover");
    EXPECT_EQ(text(0, ReminderPage::Module), tr_("msg_167"));
    EXPECT_EQ(text(0, ReminderPage::DueDate), today.addDays(-1).toString(Qt::ISODate));
    EXPECT_TRUE(icon(0, ReminderPage::DueDate));
    EXPECT_EQ(text(1, ReminderPage::Name), "V1 passed");
    EXPECT_EQ(text(1, ReminderPage::DueOdometer), "99500");
    EXPECT_TRUE(icon(1, ReminderPage::DueOdometer));
    EXPECT_EQ(text(2, ReminderPage::Name), "V2 near");
    EXPECT_EQ(text(2, ReminderPage::Vehicle), "V2");
    EXPECT_EQ(text(2, ReminderPage::DueDate), "");
    EXPECT_FALSE(icon(2, ReminderPage::DueOdometer));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(text(row, ReminderPage::RecordId), QString::number(page.items()[std::size_t(row)].recordId));
    EXPECT_TRUE(page.alarm());
    ASSERT_FALSE(alarm.isEmpty());
    EXPECT_TRUE(alarm.last().at(0).toBool());

    // A refresh builds the list from nothing.
    conn().exec("DELETE FROM SERVICE");
    conn().exec("DELETE FROM INSURANCE");
    page.btnReminderRefreshClick();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(page.alarm());
}

// Numbers stand right-aligned as in the grids; an amount shows the DefaultDecimal mask.
TEST_F(ReminderLists, NumbersStandRightAndAmountsTakeTheDecimalMask)
{
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.000"));
    Builders::addVehicle(conn(), {.idName = "V1", .maxServiceCost = 500.0});
    Builders::addService(conn(), {.vehicle = "V1", .name = "Big", .totalCost = 800, .dueOdometer = 900});
    Builders::addReading(conn(), {.vehicle = "V1", .odometer = 1000});
    Session::instance().setCurrentVehicle("V1");
    ReminderPage page(dm);
    ASSERT_TRUE(page.prepare());
    QTableWidget* table = page.reminderTable();
    int costRow = -1;
    int odometerRow = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, ReminderPage::Cost))
            costRow = row;
        if (table->item(row, ReminderPage::DueOdometer))
            odometerRow = row;
    }
    ASSERT_GE(costRow, 0);
    ASSERT_GE(odometerRow, 0);
    EXPECT_EQ(table->item(costRow, ReminderPage::Cost)->text(), "500.000");
    EXPECT_EQ(table->item(odometerRow, ReminderPage::DueOdometer)->text(), "900");
    for (const auto& [row, column] : {std::pair{costRow, int(ReminderPage::Cost)},
                                      std::pair{odometerRow, int(ReminderPage::DueOdometer)},
                                      std::pair{costRow, int(ReminderPage::RecordId)}})
        EXPECT_TRUE(table->item(row, column)->textAlignment() & Qt::AlignRight) << column;
    EXPECT_FALSE(table->item(costRow, ReminderPage::Name)->textAlignment() & Qt::AlignRight);
}

class ReminderPageOpened : public PageTest<ReminderPage> {};

// Opened as the main window opens it, the page scans; its Refresh tool scans again and its Main
// button goes back to the Main page.
TEST_F(ReminderPageOpened, OpensScansAgainOnRefreshAndLeavesThroughMain)
{
    fixToday(QDate(2024, 3, 1));
    Builders::addVehicle(conn(), {.idName = "V1"});
    Builders::addInsurance(conn(), {.vehicle = "V1", .company = "Late Cover", .dueDate = Clock::today().addDays(-1)});
    openPage();
    ASSERT_EQ(page->reminderTable()->rowCount(), 1);

    Builders::addInsurance(conn(), {.vehicle = "V1", .company = "Later Cover", .dueDate = Clock::today()});
    click("btnReminderRefresh");
    EXPECT_EQ(page->reminderTable()->rowCount(), 2);

    FakeOpener opener;
    Session::instance().setModuleOpener(&opener);
    click("btnHome29");
    Session::instance().setModuleOpener(nullptr);
    EXPECT_EQ(opener.shown, 1);
    EXPECT_TRUE(page->isVisible()); // the window, not the page, switches to the Main page
}

// One operation that writes, committed.
void committedWrite(Connection& c, const std::function<void()>& write)
{
    Transaction tx(c);
    write();
    tx.commit();
}

TEST_F(ReminderLists, TheDueItemAlarmFollowsTheCommitsOfTheScannedTables)
{
    const QDate today = fixToday();
    Builders::addVehicle(conn(), {.idName = "V1"});
    DueAlarm alarm(dm);
    QSignalSpy changed(&alarm, &DueAlarm::changed);
    alarm.refresh();
    EXPECT_FALSE(alarm.isRaised());
    ASSERT_EQ(changed.size(), 1);

    committedWrite(conn(), [&] {
        Builders::addInsurance(conn(), {.vehicle = "V1", .company = "Late Cover", .dueDate = today.addDays(-1)});
    });
    EXPECT_FALSE(alarm.isRaised()); // once control is back in the event loop
    CommitNotices::deliver();
    EXPECT_TRUE(alarm.isRaised());
    ASSERT_EQ(changed.size(), 2);
    EXPECT_TRUE(changed.last().at(0).toBool());

    // A table the scan does not read: no scan. A rolled-back delete: no scan either.
    committedWrite(conn(), [&] { conn().exec("UPDATE USERS SET LANGUAGE = 'en'"); });
    {
        Transaction tx(conn());
        conn().exec("DELETE FROM INSURANCE");
    }
    CommitNotices::deliver();
    EXPECT_EQ(changed.size(), 2);

    committedWrite(conn(), [&] { conn().exec("DELETE FROM INSURANCE"); });
    CommitNotices::deliver();
    EXPECT_FALSE(alarm.isRaised());
    EXPECT_EQ(changed.size(), 3);
}

// After a commit the alarm looks again at what the commit touched and keeps the other hits; a
// full scan handed over replaces them all.
TEST_F(ReminderLists, TheAlarmLooksAgainAtTheTouchedVehiclesOnly)
{
    const QDate today = fixToday();
    Builders::addVehicle(conn(), {.idName = "V1"});
    Builders::addVehicle(conn(), {.idName = "V2"});
    const qint64 first = Builders::addInsurance(conn(), {.vehicle = "V1", .company = "One", .dueDate = today.addDays(-1)});
    Builders::addInsurance(conn(), {.vehicle = "V2", .company = "Two", .dueDate = today.addDays(-1)});
    DueAlarm alarm(dm);
    alarm.refresh();
    ASSERT_EQ(alarm.hits().size(), 2u);

    conn().exec("DELETE FROM INSURANCE WHERE ID = ?", {first});
    CommitNotices::deliver();
    ASSERT_EQ(alarm.hits().size(), 1u);
    EXPECT_EQ(alarm.hits()[0].vehicle, "V2");
    EXPECT_TRUE(alarm.isRaised());

    // V2's reading: its odometer tests only; its insurance hit stays.
    Builders::addReading(conn(), {.vehicle = "V2", .odometer = 100});
    CommitNotices::deliver();
    EXPECT_EQ(alarm.hits().size(), 1u);

    // A Reminder page's scan replaces the hits.
    alarm.take({});
    EXPECT_FALSE(alarm.isRaised());
}

TEST_F(ReminderLists, ReminderPageOnScreenFollowsTheCommits)
{
    const QDate today = fixToday();
    Builders::addVehicle(conn(), {.idName = "V1"});
    ReminderPage page(dm);
    page.show();
    ASSERT_TRUE(page.prepare());
    EXPECT_EQ(page.reminderTable()->rowCount(), 0);

    committedWrite(conn(), [&] {
        Builders::addInsurance(conn(), {.vehicle = "V1", .company = "Late Cover", .dueDate = today.addDays(-1)});
    });
    CommitNotices::deliver();
    EXPECT_EQ(page.reminderTable()->rowCount(), 1);

    // Hidden, it waits for the page to open again.
    page.hide();
    committedWrite(conn(), [&] {
        Builders::addInsurance(conn(), {.vehicle = "V1", .company = "Later Cover", .dueDate = today});
    });
    CommitNotices::deliver();
    EXPECT_EQ(page.reminderTable()->rowCount(), 1);
    ASSERT_TRUE(page.prepare());
    EXPECT_EQ(page.reminderTable()->rowCount(), 2);
}

TEST_F(ReminderLists, MainListFollowsTheCurrentVehicleAndTheSaves)
{
    const QDate today = fixToday();
    Builders::addVehicle(conn(), {.idName = "CAR1"});
    Builders::addVehicle(conn(), {.idName = "CAR2"});
    Builders::addVehicle(conn(), {.idName = "EMPTY"});
    Builders::addReminder(conn(), {.vehicle = "CAR1", .name = "Running", .startDate = today.addDays(-5),
                                   .endDate = today.addDays(5)});
    Builders::addReminder(conn(), {.vehicle = "CAR1", .name = "Off", .startDate = today.addDays(-5),
                                   .endDate = today.addDays(5), .active = false});
    Builders::addReminder(conn(), {.vehicle = "CAR2", .name = "Other", .startDate = today.addDays(-5),
                                   .endDate = today.addDays(5)});
    MainReminderPanel panel(dm);
    const auto shown = [&] { return panel.grid()->isHidden() ? -1 : panel.grid()->dataset().rowCount(); };
    const auto label = [&](const char* name) { return !panel.findChild<QLabel*>(name)->isHidden(); };

    panel.ShowMainReminder(); // no vehicle chosen
    EXPECT_EQ(shown(), -1);
    EXPECT_TRUE(label("noreminder1"));
    Session::instance().setCurrentVehicle("CAR2"); // current without a pick: its list, not yet computed
    panel.ShowMainReminder();
    EXPECT_TRUE(label("noreminder"));

    panel.vehicleChosen("CAR1"); // the statuses are computed first, then the list shows them
    ASSERT_EQ(shown(), 1);
    EXPECT_EQ(panel.grid()->dataset().value(0, "NAME").toString(), "Running");
    EXPECT_EQ(panel.grid()->dataset().value(0, "STATUS").toInt(), 50);
    EXPECT_FALSE(label("noreminder"));
    EXPECT_FALSE(label("noreminder1"));

    panel.showAll()->setChecked(true);
    EXPECT_EQ(shown(), 2);
    panel.showAll()->setChecked(false);

    // A save elsewhere brings the list up to date through the commit notice.
    {
        Transaction save(conn());
        Builders::addReminder(conn(), {.vehicle = "CAR1", .name = "Saved", .startDate = today.addDays(-1),
                                       .endDate = today.addDays(1)});
        conn().exec("UPDATE REMINDER SET STATUS = 50 WHERE NAME = 'Saved'");
        save.commit();
    }
    EXPECT_EQ(shown(), 1); // not before control is back in the event loop
    CommitNotices::deliver();
    EXPECT_EQ(shown(), 2);

    panel.vehicleChosen("EMPTY");
    EXPECT_EQ(shown(), -1);
    EXPECT_TRUE(label("noreminder"));
}

} // namespace
