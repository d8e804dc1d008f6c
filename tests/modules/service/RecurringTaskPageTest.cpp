// The Recurring Tasks page offscreen: which tasks can be performed or skipped, Perform (the
// service or expense tagged with the task, the reading and the schedule in one operation, and
// the refusals and failures that write nothing) and Skip.
#include "modules/service/RecurringTaskPage.h"

#include "modules/service/TaskPerformPanel.h"
#include "pages/record/DateEdit.h"
#include "support/CommitNotices.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The apostrophe in the vehicle name reaches every SQL string and expected row here, so quoting
// has to hold from the page through to the stored service, for example "O'Neil's van|1|…".
const QString van = QStringLiteral("O'Neil's van");
// Today is pinned at 2024-06-15, so the fixture task's next date of 2024-05-01 is already past and
// every due or next date below can be worked out by hand.
const QDate today(2024, 6, 15);

class RecurringTaskPageTest : public PageTest<RecurringTaskPage> {
protected:
    // The van is the session's vehicle, and its one reading of 40000 is the last odometer that the
    // Perform panel offers. The trailer test switches vehicles to get a vehicle with no reading at
    // all.
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(van);
        Builders::addVehicle(conn(), {.idName = van});
        Builders::addReading(conn(), {.vehicle = van, .odometer = 40000});
        fixToday(today);
    }

    // Every 180 days and 15,000, next due 2024-05-01 at 55,000.
    qint64 addRecurring(int type = 1, bool active = true, const QString& code = QStringLiteral("SI_'1"))
    {
        // A type of 0 is stored as a NULL TASKTYPE, and the table test shows that it checks tt7
        // just as type 1 does. Tests that add several tasks pass each task its own code.
        return Builders::insertRow(conn(), QStringLiteral("MAINTENANCE"),
                                   {{"SICODE", code},
                                    {"SINAME", "Oil change"},
                                    {"VEHICLEID", van},
                                    {"NAME", "Oil change/Engine (O'Neil's van)"},
                                    {"FREQDAY", 180},
                                    {"FREQODO", 15000.0},
                                    {"NEXTDATE", "2024-05-01"},
                                    {"NEXTODO", 55000.0},
                                    {"LABORCOST", 30.0},
                                    {"TASKTYPE", type == 0 ? QVariant() : QVariant(type)},
                                    {"ACTIVE", active ? 1 : 0}});
    }

    // Joins LASTDATE, LASTODO, NEXTDATE and NEXTODO with '|' and shows NULL as '-', so one string
    // compares the whole schedule. An untouched fixture task reads "-|-|2024-05-01|55000.0", with
    // SQLite writing the REAL values as 55000.0.
    QString schedule(qint64 id)
    {
        return scalar(QStringLiteral("SELECT IFNULL(LASTDATE, '-') || '|' || IFNULL(LASTODO, '-') || '|' || "
                                     "IFNULL(NEXTDATE, '-') || '|' || IFNULL(NEXTODO, '-') FROM MAINTENANCE WHERE ID = %1")
                          .arg(id))
            .toString();
    }
    // These counts let the refusal tests show that a service, an expense or a reading was or was
    // not written.
    int services() { return count("SELECT COUNT(*) FROM SERVICE"); }
    int expenses() { return count("SELECT COUNT(*) FROM EXPENSE"); }
    int readings() { return count("SELECT COUNT(*) FROM ODOREADING"); }

    // Opens the page, selects the task, and only clicks Perform after checking that it is enabled;
    // the panel must then be showing before any field is set. A failing ASSERT here leaves only
    // this helper, and gtest still marks the test as failed.
    void performOn(qint64 task)
    {
        openPage();
        clickRow(task);
        ASSERT_TRUE(enabled("btnCreateService1"));
        click("btnCreateService1");
        ASSERT_FALSE(widget<QWidget>("pnMakeService")->isHidden());
    }
    void setOdometer(const QString& odometer) { widget<QLineEdit>("edMakeServiceOdometer")->setText(odometer); }
    void setDay(const QString& day) { widget<DateEdit>("edMakeServiceDate")->setText(day); }
};

// A task scheduled on another page (the Tasks page's Create Recurring Task) while this page was
// open shows once that write has committed, without a new pick of the vehicle.
TEST_F(RecurringTaskPageTest, ATaskScheduledElsewhereShowsOnceCommitted)
{
    openPage();
    ASSERT_EQ(page->dataset().rowCount(), 0);
    qint64 id = 0;
    {
        // The task is inserted inside a committed transaction while the page is already open, so
        // it can reach the page only through the commit notice.
        Transaction tx(conn());
        id = addRecurring();
        tx.commit();
    }
    // Delivering the pending commit notices makes the open page reload: the row count goes from 0
    // to 1 without the vehicle being picked again.
    CommitNotices::deliver();
    ASSERT_EQ(page->dataset().rowCount(), 1);
    clickRow(id);
    EXPECT_TRUE(enabled("btnCreateService1"));
}

TEST_F(RecurringTaskPageTest, OnlyActiveTasksCanBePerformedOrSkipped)
{
    // Each case gives a task type (0 stands for a NULL type), whether the task is active, and the
    // radio expected to be checked. Inactive tasks still show their type's radio, but both Perform
    // and Skip are disabled.
    const struct {
        int type;
        bool active;
        const char* checked;
    } cases[] = {{1, true, "tt7"}, {0, true, "tt7"}, {2, true, "tt8"}, {1, false, "tt7"}, {2, false, "tt8"}};
    std::vector<qint64> ids;
    int n = 0;
    for (const auto& c : cases)
        ids.push_back(addRecurring(c.type, c.active, QStringLiteral("SI_%1").arg(++n)));
    openPage();
    // This page has no button for a new task at all, so findChild returns null.
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("btnNewMaintenance")), nullptr);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        clickRow(ids[i]);
        EXPECT_EQ(enabled("btnCreateService1"), cases[i].active) << i;
        EXPECT_EQ(enabled("btnSkipService"), cases[i].active) << i;
        EXPECT_EQ(widget<QRadioButton>("tt7")->isChecked(), QLatin1String(cases[i].checked) == QLatin1String("tt7")) << i;
        EXPECT_EQ(widget<QRadioButton>("tt8")->isChecked(), QLatin1String(cases[i].checked) == QLatin1String("tt8")) << i;
    }
}

// Performed on 2024-03-01 at 42000: the service's DATE is the performance day, DUEDATE is today
// because the service is open, and DUEODOMETER is the old next odometer of 55000. The schedule
// restarts from the performance: 2024-03-01 plus 180 days is 2024-08-28, and 42000 plus 15000 is
// 57000.
TEST_F(RecurringTaskPageTest, AnOpenServiceIsDueTodayAndTheScheduleCountsFromThePerformance)
{
    const qint64 task = addRecurring();
    performOn(task);
    // The panel is prefilled with the last reading, 40000, from SetUp.
    EXPECT_EQ(text("edMakeServiceOdometer"), "40000");
    setDay(QStringLiteral("2024-03-01"));
    setOdometer(QStringLiteral("42000"));
    dialogs.expect(Kind::Information, "Selected task has been successfully added!");
    click("btnCreateServiceOK");
    EXPECT_EQ(scalar("SELECT VEHICLEID || '|' || TYPE || '|' || MID || '|' || SID || '|' || PMCODE || '|' || SICODE || '|' || "
                     "LABORCOST || '|' || \"DATE\" || '|' || DUEDATE || '|' || DUEODOMETER || '|' || ODOMETER || '|' || CLOSED "
                     "FROM SERVICE")
                  .toString(),
              QStringLiteral("O'Neil's van|1|15|%1|PM-%1|SI_'1|30.0|2024-03-01|2024-06-15|55000.0|42000.0|0").arg(task));
    EXPECT_EQ(schedule(task), "2024-03-01|42000.0|2024-08-28|57000.0");
    // The typed odometer is also handed over as one reading with the source 'Service'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE SOURCE = 'Service' AND ODOMETER = 42000"), 1);
    EXPECT_TRUE(widget<QWidget>("pnMakeService")->isHidden());
    EXPECT_FALSE(enabled("btnCreateService1"));
    // The page shows the moved schedule.
    EXPECT_EQ(page->dataset().value(page->dataset().currentRow(), QStringLiteral("NEXTODO")).toDouble(), 57000.0);
}

// Ticking Closed sets DUEDATE to the task's old NEXTDATE, 2024-05-01, instead of today.
TEST_F(RecurringTaskPageTest, AClosedServiceKeepsTheOldNextDateAsItsDueDate)
{
    const qint64 task = addRecurring();
    performOn(task);
    widget<QCheckBox>("ecbMakeServiceClosed1")->setChecked(true);
    dialogs.expect(Kind::Information, "Selected task has been successfully added!");
    click("btnCreateServiceOK");
    EXPECT_EQ(scalar("SELECT DUEDATE || '|' || CLOSED FROM SERVICE").toString(), "2024-05-01|1");
}

TEST_F(RecurringTaskPageTest, WithoutAnOdometerNothingIsHandedOverAndOnlyTheDatesMove)
{
    const qint64 task = addRecurring();
    const int before = readings();
    performOn(task);
    // Clears the prefilled 40000. The date is left at today, so LASTDATE becomes 2024-06-15 and
    // NEXTDATE 2024-12-12, while LASTODO stays '-' and NEXTODO stays 55000.
    setOdometer(QString());
    dialogs.expect(Kind::Information, "Selected task has been successfully added!");
    click("btnCreateServiceOK");
    EXPECT_EQ(services(), 1);
    EXPECT_TRUE(scalar("SELECT ODOMETER FROM SERVICE").isNull());
    EXPECT_EQ(readings(), before);
    EXPECT_EQ(schedule(task), "2024-06-15|-|2024-12-12|55000.0");
}

// A vehicle without fill-ups and readings has no last odometer: the panel offers none, and
// performing as offered, for either task type, writes no odometer, hands no reading over and
// leaves the odometer part of the schedule as it was while the date part moves on.
TEST_F(RecurringTaskPageTest, AVehicleWithoutReadingsOffersNoOdometerAndKeepsItsOdometerSchedule)
{
    // A vehicle with no fill-ups and no readings, made the session's vehicle so the page lists its
    // tasks.
    const QString trailer = QStringLiteral("Bare trailer");
    Builders::addVehicle(conn(), {.idName = trailer});
    Session::instance().setCurrentVehicle(trailer);
    for (const int type : {1, 2}) {
        SCOPED_TRACE(type);
        const qint64 task = addRecurring(type, true, QStringLiteral("SI_%1").arg(type));
        // addRecurring always writes to the van, so each task is moved to the trailer before it is
        // performed.
        conn().exec(QStringLiteral("UPDATE MAINTENANCE SET VEHICLEID = ? WHERE ID = ?"), {trailer, task});
        performOn(task);
        EXPECT_EQ(text("edMakeServiceOdometer"), QString());
        dialogs.expect(Kind::Information, "Selected task has been successfully added!");
        click("btnCreateServiceOK");
        // Type 1 writes a SERVICE row and type 2 an EXPENSE row; both must carry the task as SID
        // and a NULL odometer.
        const char* table = type == 1 ? "SERVICE" : "EXPENSE";
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE VEHICLEID = 'Bare trailer' AND SID = %2 "
                                       "AND ODOMETER IS NULL").arg(QLatin1String(table)).arg(task)), 1);
        EXPECT_EQ(schedule(task), "2024-06-15|-|2024-12-12|55000.0");
    }
    // Across both types, not one reading was handed over for the trailer.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = 'Bare trailer'"), 0);
}

// An expense task writes no service. TOTAL takes the task's labour cost of 30, REMINDER is today,
// and the schedule counts from 41000 to 56000 and from today to 2024-12-12.
TEST_F(RecurringTaskPageTest, AnExpenseTaskWritesAnExpenseThatRemindsToday)
{
    const qint64 task = addRecurring(2);
    performOn(task);
    setOdometer(QStringLiteral("41000"));
    dialogs.expect(Kind::Information, "Selected task has been successfully added!");
    click("btnCreateServiceOK");
    EXPECT_EQ(services(), 0);
    EXPECT_EQ(scalar("SELECT MID || '|' || SID || '|' || TOTAL || '|' || REMINDER || '|' || ODOMETER FROM EXPENSE").toString(),
              QStringLiteral("15|%1|30.0|2024-06-15|41000.0").arg(task));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE SOURCE = 'Expense' AND ODOMETER = 41000"), 1);
    EXPECT_EQ(schedule(task), "2024-06-15|41000.0|2024-12-12|56000.0");
}

TEST_F(RecurringTaskPageTest, ABadOdometerOrAFailingScheduleWritesNothing)
{
    const qint64 task = addRecurring();
    // The schedule and the reading count are taken beforehand, so that both refusals can be shown
    // to leave them exactly as they were.
    const QString old = schedule(task);
    const int before = readings();
    performOn(task);
    setOdometer(QStringLiteral("abc"));
    dialogs.expect(Kind::Warning, QString());
    click("btnCreateServiceOK");
    EXPECT_EQ(services(), 0);
    EXPECT_EQ(schedule(task), old);

    setOdometer(QStringLiteral("43000"));
    // A temporary trigger aborts every UPDATE of MAINTENANCE, so the schedule step fails after the
    // odometer is accepted. No service and no reading remain afterwards, which shows that the
    // service, the reading and the schedule are written as one operation.
    conn().exec("CREATE TEMP TRIGGER refuse_schedule BEFORE UPDATE ON MAINTENANCE "
                "BEGIN SELECT RAISE(ABORT, 'schedule refused'); END");
    dialogs.expect(Kind::Error, "schedule refused");
    click("btnCreateServiceOK");
    EXPECT_EQ(services(), 0);
    EXPECT_EQ(readings(), before);
    EXPECT_EQ(schedule(task), old);
}

TEST_F(RecurringTaskPageTest, SkipMovesTheNextValuesByOneInterval)
{
    const qint64 task = addRecurring();
    openPage();
    clickRow(task);
    // Answering No leaves the schedule untouched. The row is clicked again before the second try.
    dialogs.expect(Kind::Question, "Are you sure to skip?", Dialogs::Answer::No);
    click("btnSkipService");
    EXPECT_EQ(schedule(task), "-|-|2024-05-01|55000.0");
    clickRow(task);
    dialogs.expect(Kind::Question, "Are you sure to skip?", Dialogs::Answer::Yes);
    dialogs.expect(Kind::Information, "Next service has been successfully skipped!");
    click("btnSkipService");
    // Yes moves only the next values by one interval: 2024-05-01 plus 180 days is 2024-10-28, and
    // 55000 plus 15000 is 70000. LASTDATE and LASTODO stay empty.
    EXPECT_EQ(schedule(task), "-|-|2024-10-28|70000.0");
    EXPECT_FALSE(enabled("btnSkipService"));
}

TEST_F(RecurringTaskPageTest, RightsAsATable)
{
    const struct {
        const char* level;
        const char* button;
    } cases[] = {{",N,D,", "perform"}, {",S,D,", "perform"}, {",N,D,", "skip"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + c.button);
        // The rights string and the button name go into the code, so each case adds its own task.
        const qint64 task = addRecurring(1, true, QStringLiteral("SI_R%1").arg(c.level) + c.button);
        const QString old = schedule(task);
        Session::instance().setRights(QLatin1String(c.level), QString(), false);
        if (QLatin1String(c.button) == QLatin1String("perform")) {
            performOn(task);
            dialogs.expect(Kind::Warning, QString());
            click("btnCreateServiceOK");
        } else {
            openPage();
            clickRow(task);
            dialogs.expect(Kind::Warning, QString());
            click("btnSkipService");
        }
        EXPECT_EQ(services(), 0);
        EXPECT_EQ(schedule(task), old);
        // No scripted dialog may be left over, so each refusal really showed its warning.
        EXPECT_EQ(dialogs.pending(), 0u);
    }
}

} // namespace
