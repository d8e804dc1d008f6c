// The Tasks page offscreen: the code at New, the labour total, which tasks can be performed,
// and Perform Task (the service or expense written for the current vehicle with the odometer
// handed over, in one operation, and the refusals that write nothing).
#include "modules/service/TaskPage.h"

#include "modules/service/RecurringTaskPanel.h"
#include "modules/service/TaskPerformPanel.h"
#include "pages/record/DateEdit.h"
#include "support/PageTest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <tuple>

namespace {

const QString taskVan = QStringLiteral("O'Neil's van");
const QDate taskDay(2024, 6, 15);

class TaskPageTest : public PageTest<TaskPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(taskVan);
        Builders::addVehicle(conn(), {.idName = taskVan});
        Builders::addReading(conn(), {.vehicle = taskVan, .odometer = 50000});
        fixToday(taskDay);
    }

    int services() { return count("SELECT COUNT(*) FROM SERVICE"); }
    int expenses() { return count("SELECT COUNT(*) FROM EXPENSE"); }
    // Counts every row a Perform can write: services, expenses and odometer readings from any
    // source but 'Fuel', so the reading added in SetUp is not counted and the refusal tests can
    // expect exactly 0.
    int written() { return services() + expenses() + count("SELECT COUNT(*) FROM ODOREADING WHERE SOURCE <> 'Fuel'"); }

    // The page opened on the task, its perform panel open.
    void performOn(qint64 task)
    {
        // Perform is asserted enabled before the click, so a task that cannot be performed stops
        // the test here instead of failing later on a hidden panel.
        openPage();
        clickRow(task);
        ASSERT_TRUE(enabled("btnCreateService"));
        click("btnCreateService");
        ASSERT_FALSE(widget<QWidget>("pnMakeService1")->isHidden());
    }
    void setOdometer(const QString& odometer) { widget<QLineEdit>("edMakeServiceOdometer1")->setText(odometer); }
    void setDay(const QString& day) { widget<DateEdit>("edMakeServiceDate1")->setText(day); }
};

TEST_F(TaskPageTest, NewGivesThePrefixAndTheNextRecordNumber)
{
    // RECORDID 41 makes the next record number 42, which AutoIDLength 4 pads to 0042 behind the
    // SI_ prefix, giving SI_0042.
    conn().exec(QStringLiteral("UPDATE SETTINGS SET VALUE = '41' WHERE PARAMETER = 'RECORDID'"));
    setConfig(ConfigKeys::AutoIDLength, 4);
    openPage();
    click("btnNewServiceItem");
    EXPECT_EQ(page->editorText("CODE"), "SI_0042");
    type("dbserviceitemname", "Oil change");
    click("btnSaveServiceItem");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SERVICEITEM WHERE CODE = 'SI_0042' AND NAME = 'Oil change'"), 1);
}

TEST_F(TaskPageTest, TheLabourTotalIsHoursTimesPriceInTheMask)
{
    // The mask "0.00" formats the product: 1.5 hours times 40 is 60, shown as "60.00".
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.00"));
    const qint64 id = Builders::addTask(conn(), {});
    openPage();
    clickRow(id);
    type("dbserviceitemstdhour", "1.5");
    type("dbserviceitemstdlabrprice", "40");
    click("btncalcserviceitemcost");
    EXPECT_EQ(page->editorText("TOTALLABPRICE"), "60.00");
    // With one of them empty nothing changes.
    type("dbserviceitemstdhour", "");
    type("dbserviceitemtotallabprice", "7");
    click("btncalcserviceitemcost");
    EXPECT_EQ(page->editorText("TOTALLABPRICE"), "7");
}

TEST_F(TaskPageTest, OnlyActiveServiceAndExpenseTasksCanBePerformed)
{
    // Each case is the task's TYPE and ACTIVE flag, whether Perform and Create Recurring Task are
    // enabled once the row is clicked, and which type radio of the panel is checked ("" for
    // neither); types 1 and 0 both check tt3, 2 checks tt4, and type 3 or an inactive task leaves
    // both buttons disabled.
    const struct {
        int type;
        bool active;
        bool enabled;
        const char* checked; // the type radio of the panel
    } cases[] = {{1, true, true, "tt3"},  {0, true, true, "tt3"}, {2, true, true, "tt4"},
                 {3, true, false, ""},    {1, false, false, ""},  {2, false, false, ""}};
    std::vector<qint64> ids;
    int n = 0;
    // Codes SI_1 to SI_6 keep the tasks apart; ids keeps the order of cases, so index i pairs each
    // row with its expectations.
    for (const auto& c : cases)
        ids.push_back(Builders::addTask(
            conn(), {.code = QStringLiteral("SI_%1").arg(++n), .type = c.type, .active = c.active}));
    openPage();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        clickRow(ids[i]);
        EXPECT_EQ(enabled("btnCreateService"), cases[i].enabled) << i;
        EXPECT_EQ(enabled("btnCreateMaintenance"), cases[i].enabled) << i;
        // Both radios are checked for every case, so a case with "" expects neither to be checked.
        EXPECT_EQ(widget<QRadioButton>("tt3")->isChecked(), QLatin1String(cases[i].checked) == QLatin1String("tt3")) << i;
        EXPECT_EQ(widget<QRadioButton>("tt4")->isChecked(), QLatin1String(cases[i].checked) == QLatin1String("tt4")) << i;
    }
}

TEST_F(TaskPageTest, AnOpenServiceTaskBecomesARepairDueTodayWithItsReading)
{
    // The apostrophes in the code and in the vehicle name check that the written values are
    // quoted, not spliced into SQL.
    const qint64 task = Builders::addTask(conn(), {.code = QStringLiteral("SI_'7"), .name = QStringLiteral("Oil change"),
                                                   .totalLabourPrice = 45.5});
    performOn(task);
    // The odometer field is prefilled with the vehicle's last reading, 50000 from SetUp.
    EXPECT_EQ(text("edMakeServiceOdometer1"), "50000");
    setOdometer(QStringLiteral("51000"));
    // The expected dialog is registered before the click that raises it.
    dialogs.expect(Kind::Information, "Selected task has been successfully added!");
    click("btnCreateServiceOK1");
    // An open task is due on its own day, so DATE and DUEDATE are both today, 2024-06-15; the
    // labour price 45.5 is copied to LABORCOST and the typed 51000 is stored as 51000.0.
    EXPECT_EQ(scalar("SELECT VEHICLEID || '|' || TYPE || '|' || MID || '|' || SID || '|' || SICODE || '|' || SINAME || '|' || "
                     "NAME || '|' || LABORCOST || '|' || \"DATE\" || '|' || DUEDATE || '|' || ODOMETER || '|' || CLOSED "
                     "FROM SERVICE")
                  .toString(),
              QStringLiteral("O'Neil's van|2|14|%1|SI_'7|Oil change|Oil change|45.5|2024-06-15|2024-06-15|51000.0|0").arg(task));
    // The odometer that was handed over is written once more as a reading with source 'Service'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE SOURCE = 'Service' AND ODOMETER = 51000"), 1);
    EXPECT_TRUE(widget<QWidget>("pnMakeService1")->isHidden());
    // After a successful Perform the panel is hidden and Perform is no longer enabled.
    EXPECT_FALSE(enabled("btnCreateService"));
}

TEST_F(TaskPageTest, AClosedServiceTaskHasNoDueDateAndTheGroupOfTheTask)
{
    // The LIST value must exist so that the task's group "Motor group" can be set and then copied
    // to the service.
    Builders::insertRow(conn(), QStringLiteral("LIST"), {{"TYPE", "45"}, {"VALUE", "Motor group"}, {"ACTIVE", 1}});
    const qint64 task = Builders::addTask(conn(), {.group = QStringLiteral("Motor group")});
    performOn(task);
    widget<QCheckBox>("ecbMakeServiceClosed1")->setChecked(true);
    setDay(QStringLiteral("2024-06-01"));
    setOdometer(QStringLiteral("49000")); // below the last odometer: no reading
    dialogs.expect(Kind::Information, "successfully added");
    click("btnCreateServiceOK1");
    // Checking Closed leaves DUEDATE NULL, and a task without a labour price leaves LABORCOST NULL
    // rather than 0; quote() tells NULL apart from empty text.
    EXPECT_EQ(scalar("SELECT quote(DUEDATE) || '|' || CLOSED || '|' || \"GROUP\" || '|' || \"DATE\" || '|' || "
                     "quote(LABORCOST) FROM SERVICE")
                  .toString(),
              "NULL|1|Motor group|2024-06-01|NULL");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE SOURCE = 'Service'"), 0);
}

TEST_F(TaskPageTest, AnExpenseTaskWithoutLabourPriceCostsNothingAndRemindsToday)
{
    const qint64 task = Builders::addTask(conn(), {.name = QStringLiteral("Parking"), .type = 2});
    performOn(task);
    // With the date emptied the expense is dated today, and its reminder is today as well.
    setDay(QString());
    setOdometer(QStringLiteral("50500"));
    dialogs.expect(Kind::Information, "successfully added");
    click("btnCreateServiceOK1");
    EXPECT_EQ(services(), 0);
    // An expense gets TOTAL 0.0 when the task has no labour price, unlike the NULL LABORCOST of a
    // service, and no SERVICE row is written.
    EXPECT_EQ(scalar("SELECT TOTAL || '|' || MID || '|' || SID || '|' || REMINDER || '|' || \"DATE\" || '|' || NAME "
                     "FROM EXPENSE")
                  .toString(),
              QStringLiteral("0.0|14|%1|2024-06-15|2024-06-15|Parking").arg(task));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE SOURCE = 'Expense' AND ODOMETER = 50500"), 1);
}

TEST_F(TaskPageTest, AnEmptyOdometerIsNoReadingAndNoDateWithNoOdometerIsRefused)
{
    const qint64 task = Builders::addTask(conn(), {});
    performOn(task);
    // The text "NULL" leaves the date empty; with the odometer empty too, the Perform is refused
    // as missing data.
    setDay(QStringLiteral("NULL"));
    setOdometer(QString());
    dialogs.expect(Kind::Error, "Missing data");
    click("btnCreateServiceOK1");
    EXPECT_EQ(written(), 0);
    // With a date the same Perform succeeds, writing a NULL odometer and no reading.
    setDay(QStringLiteral("2024-06-02"));
    dialogs.expect(Kind::Information, "successfully added");
    click("btnCreateServiceOK1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SERVICE WHERE ODOMETER IS NULL AND \"DATE\" = '2024-06-02'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE SOURCE = 'Service'"), 0);
}

// A vehicle without fill-ups and readings has no last odometer: the panel offers none, a
// performance without a date is then refused for want of both, and one with a date writes no
// odometer and hands no reading over, whichever the task's type.
TEST_F(TaskPageTest, AVehicleWithoutReadingsOffersNoOdometer)
{
    const QString trailer = QStringLiteral("Bare trailer");
    Builders::addVehicle(conn(), {.idName = trailer});
    Session::instance().setCurrentVehicle(trailer);
    // One service task (type 1) and one expense task (type 2), so the loop can pick each by type -
    // 1.
    const qint64 tasks[] = {Builders::addTask(conn(), {.code = QStringLiteral("SI_1"), .type = 1}),
                            Builders::addTask(conn(), {.code = QStringLiteral("SI_2"), .type = 2})};
    for (const int type : {1, 2}) {
        SCOPED_TRACE(type);
        const qint64 task = tasks[type - 1];
        performOn(task);
        EXPECT_EQ(text("edMakeServiceOdometer1"), QString());
        setDay(QStringLiteral("NULL"));
        dialogs.expect(Kind::Error, "Missing data");
        click("btnCreateServiceOK1");
        // written() also counts rows from earlier passes, so the pass for type 2 sees the one
        // SERVICE row left by the pass for type 1, while its own refusal adds nothing.
        EXPECT_EQ(written(), type == 1 ? 0 : 1);
        setDay(QStringLiteral("2024-06-02"));
        dialogs.expect(Kind::Information, "successfully added");
        click("btnCreateServiceOK1");
        const char* table = type == 1 ? "SERVICE" : "EXPENSE";
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE VEHICLEID = 'Bare trailer' AND SID = %2 "
                                       "AND ODOMETER IS NULL AND \"DATE\" = '2024-06-02'").arg(QLatin1String(table)).arg(task)), 1);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = 'Bare trailer'"), 0);
}

TEST_F(TaskPageTest, PerformRefusalsWriteNothing)
{
    const qint64 task = Builders::addTask(conn(), {});
    performOn(task);
    // An odometer that is not a number is refused with a warning quoting the text.
    setOdometer(QStringLiteral("abc"));
    dialogs.expect(Kind::Warning, "\"abc\" cannot be taken");
    click("btnCreateServiceOK1");
    EXPECT_EQ(written(), 0);

    setOdometer(QStringLiteral("51000"));
    // 31 February does not exist, so the date is refused even though the odometer is valid.
    setDay(QStringLiteral("31.02.2024"));
    dialogs.expect(Kind::Warning, "is not a date");
    click("btnCreateServiceOK1");
    EXPECT_EQ(written(), 0);

    setDay(QStringLiteral("2024-06-02"));
    // Each refusal keeps the inputs of the earlier steps valid, so only the one condition under
    // test fails.
    Session::instance().setCurrentVehicle(QString());
    dialogs.expect(Kind::Warning, "Please select a vehicle!");
    click("btnCreateServiceOK1");
    EXPECT_EQ(written(), 0);

    Session::instance().setCurrentVehicle(taskVan);
    // With these rights Perform is refused as a create.
    Session::instance().setRights(QStringLiteral(",S,D,"), QString(), false);
    dialogs.expect(Kind::Warning, "You have no right to create!");
    click("btnCreateServiceOK1");
    EXPECT_EQ(written(), 0);
}

// A task just saved is the selected one: Perform and Create Recurring Task follow it at once.
TEST_F(TaskPageTest, TheSavedTaskCanBePerformedWithoutAClick)
{
    openPage();
    click("btnNewServiceItem");
    type("dbserviceitemname", "Oil change");
    // The radio is clicked with the mouse so the page sees it as a user's change; until the task
    // is saved, Perform stays disabled.
    QTest::mouseClick(widget<QRadioButton>("dbserviceitemtasktype1"), Qt::LeftButton);
    EXPECT_FALSE(enabled("btnCreateService"));
    click("btnSaveServiceItem");
    ASSERT_EQ(count("SELECT COUNT(*) FROM SERVICEITEM WHERE NAME = 'Oil change'"), 1);
    // Saving makes the new task the selected row, so both buttons follow it without a clickRow.
    EXPECT_TRUE(enabled("btnCreateService"));
    EXPECT_TRUE(enabled("btnCreateMaintenance"));
}

// In the work area of a small window the panel that opens is scrolled into view, its first
// field taking the typing.
TEST_F(TaskPageTest, APanelThatOpensIsShownWithItsFirstFieldFocused)
{
    const qint64 task = Builders::addTask(conn(), {});
    openPage();
    QScrollArea area;
    // The 600-pixel-high viewport is smaller than the page, so a panel that opens low has to be
    // scrolled to.
    area.setWidgetResizable(true);
    area.resize(1230, 600);
    area.setWidget(page.get());
    area.show();
    // The widget's top-left corner is mapped into viewport coordinates, and the whole widget
    // rectangle must lie inside the visible area.
    const auto inView = [&](const char* name) {
        const QWidget* w = widget<QWidget>(QLatin1String(name));
        const QRect at(w->mapTo(area.viewport(), QPoint(0, 0)), w->size());
        return area.viewport()->rect().contains(at);
    };
    for (const auto& [button, panel, first] :
         {std::tuple{"btnCreateMaintenance", "pnMakeService2", "edMakePMDay"},
          std::tuple{"btnCreateService", "pnMakeService1", "edMakeServiceDate1"}}) {
        // Scrolling back to the top before each panel means any scrolling seen afterwards comes
        // from the panel opening.
        area.verticalScrollBar()->setValue(0);
        clickRow(task);
        click(QLatin1String(button));
        EXPECT_TRUE(inView(panel)) << panel;
        const QWidget* focused = area.focusWidget();
        const QWidget* field = widget<QWidget>(QLatin1String(first));
        // Focus may rest on a child of the first field, so a descendant counts as well as the
        // field itself.
        EXPECT_TRUE(focused && (focused == field || field->isAncestorOf(focused))) << first;
        // Each panel has its own Cancel; closing the panel frees the grid for the clickRow of the
        // next pass.
        click(QLatin1String(button == std::string("btnCreateService") ? "btnCreateServiceCancel1"
                                                                       : "btnCreateServiceCancel2"));
    }
    // QScrollArea deletes the widget it holds when it is destroyed; taking the page back first
    // leaves it to the fixture that owns it.
    area.takeWidget();
}

TEST_F(TaskPageTest, CancelClosesThePanelAndFreesTheGrid)
{
    const qint64 task = Builders::addTask(conn(), {});
    performOn(task);
    // While the perform panel is open the grid is disabled, so the selected task cannot change
    // under it.
    EXPECT_FALSE(page->grid()->isEnabled());
    click("btnCreateServiceCancel1");
    EXPECT_TRUE(widget<QWidget>("pnMakeService1")->isHidden());
    EXPECT_TRUE(page->grid()->isEnabled());
    EXPECT_EQ(written(), 0);
}

// --- Create Recurring Task ------------------------------------------------------------------

class RecurringTaskTest : public TaskPageTest {
protected:
    void openRecurring(qint64 task)
    {
        openPage();
        clickRow(task);
        ASSERT_TRUE(enabled("btnCreateMaintenance"));
        click("btnCreateMaintenance");
        ASSERT_FALSE(widget<QWidget>("pnMakeService2")->isHidden());
        // As with Perform, the grid is disabled while the recurring panel is open.
        EXPECT_FALSE(page->grid()->isEnabled());
    }
    void intervals(const QString& days, const QString& odometer)
    {
        widget<QLineEdit>("edMakePMDay")->setText(days);
        widget<QLineEdit>("edMakePMOdometer")->setText(odometer);
    }
    int scheduledRows() { return count("SELECT COUNT(*) FROM MAINTENANCE"); }
};

TEST_F(RecurringTaskTest, TheScheduleStartsFromTodayAndTheLastOdometer)
{
    // The LIST value "Motor work" must exist to be taken as the task's category, set by the UPDATE
    // that follows.
    Builders::insertRow(conn(), QStringLiteral("LIST"), {{"TYPE", "28"}, {"VALUE", "Motor work"}, {"ACTIVE", 1}});
    const qint64 task = Builders::addTask(conn(), {.type = 2, .totalLabourPrice = 80});
    conn().exec(QStringLiteral("UPDATE SERVICEITEM SET CATEGORY = 'Motor work' WHERE ID = ?"), {task});
    openRecurring(task);
    intervals(QStringLiteral("180"), QStringLiteral("15000"));
    dialogs.expect(Kind::Information, "Scheduled maintenance has been successfully added!");
    click("btnCreateServiceOK2");
    // From today 2024-06-15, 180 days on is 2024-12-12; from the last odometer 50000, 15000 on is
    // 65000.0. The name joins task name, category and vehicle, and LASTDATE and LASTODO stay NULL
    // because nothing has been performed yet.
    EXPECT_EQ(scalar("SELECT SICODE || '|' || SINAME || '|' || NAME || '|' || FREQDAY || '|' || FREQODO || '|' || "
                     "NEXTDATE || '|' || NEXTODO || '|' || TASKTYPE || '|' || LABORCOST || '|' || ACTIVE || '|' || "
                     "quote(LASTDATE) || '|' || quote(LASTODO) || '|' || VEHICLEID FROM MAINTENANCE")
                  .toString(),
              "SI_0001|Oil change|Oil change/Motor work (O'Neil's van)|180|15000.0|2024-12-12|65000.0|2|80.0|1|NULL|NULL|"
              "O'Neil's van");
    EXPECT_TRUE(widget<QWidget>("pnMakeService2")->isHidden());
    EXPECT_TRUE(page->grid()->isEnabled());

    // One recurring task per task and vehicle.
    clickRow(task);
    click("btnCreateMaintenance");
    intervals(QStringLiteral("30"), QString());
    // A second recurring task for the same task and vehicle is refused, even with other intervals.
    dialogs.expect(Kind::Warning, "already been added to the actual vehicle");
    click("btnCreateServiceOK2");
    EXPECT_EQ(scheduledRows(), 1);
}

// A vehicle without fill-ups or readings has no last odometer to count from (the Main page shows
// 0 for want of one): the next odometer stays empty until the first Perform sets it.
TEST_F(RecurringTaskTest, WithoutAKnownOdometerThereIsNoNextOdometer)
{
    const QString newCar = QStringLiteral("New car");
    Builders::addVehicle(conn(), {.idName = newCar});
    Session::instance().setCurrentVehicle(newCar);
    const qint64 task = Builders::addTask(conn(), {});
    openRecurring(task);
    // With no day interval NEXTDATE and FREQDAY stay NULL; with no last odometer the odometer
    // interval of 5000 gives no NEXTODO.
    intervals(QString(), QStringLiteral("5000"));
    widget<QCheckBox>("ecbMakePMActive")->setChecked(false);
    dialogs.expect(Kind::Information, "successfully added");
    click("btnCreateServiceOK2");
    EXPECT_EQ(scalar("SELECT quote(NEXTODO) || '|' || quote(NEXTDATE) || '|' || quote(FREQDAY) || '|' || ACTIVE "
                     "FROM MAINTENANCE")
                  .toString(),
              "NULL|NULL|NULL|0");
}

TEST_F(RecurringTaskTest, RefusalsWriteNothing)
{
    const qint64 task = Builders::addTask(conn(), {});
    openRecurring(task);
    // Every refusal in turn, checked together at the end: both intervals empty, a fractional day
    // interval, a non-numeric odometer interval, and rights without create.
    intervals(QString(), QString());
    dialogs.expect(Kind::Error, "Missing data");
    click("btnCreateServiceOK2");
    intervals(QStringLiteral("1.5"), QString());
    dialogs.expect(Kind::Warning, "\"1.5\" cannot be taken");
    click("btnCreateServiceOK2");
    intervals(QStringLiteral("30"), QStringLiteral("x"));
    dialogs.expect(Kind::Warning, "\"x\" cannot be taken");
    click("btnCreateServiceOK2");
    intervals(QStringLiteral("30"), QString());
    Session::instance().setRights(QStringLiteral(",S,D,"), QString(), false);
    dialogs.expect(Kind::Warning, "You have no right to create!");
    click("btnCreateServiceOK2");
    EXPECT_EQ(scheduledRows(), 0);
}

} // namespace
