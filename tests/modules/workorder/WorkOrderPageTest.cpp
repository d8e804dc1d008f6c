// The Work Order page offscreen: the tasks that can be added, Add, Send and Update through the
// page, the closing check, the Delete refusals of orders and lines, and the rights.
#include "modules/workorder/WorkOrderPage.h"

#include "data/ConfigKeys.h"
#include "modules/workorder/store/WorkOrderLines.h"
#include "shell/ErrorLog.h"
#include "support/PageTest.h"
#include "support/WriteWatch.h"
#include "shell/Clock.h"

#include <QCheckBox>
#include <QCoreApplication>

namespace {

// The name carries apostrophes, so every query that uses the vehicle name must bind it rather than
// splice it into SQL text.
const QString van = QStringLiteral("O'Neil's van");

class WorkOrderPageTest : public PageTest<WorkOrderPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(van);
        Builders::addVehicle(conn(), {.idName = van});
        fixToday(QDate(2024, 6, 15));
        // One open order WO_1, not in use, at 42000 on the clock-independent date 2024-06-01. Its
        // ID is kept as order.
        order = Builders::insertRow(conn(), QStringLiteral("WORKORDER"),
                                    {{"WOID", "WO_1"}, {"NAME", "Spring check"}, {"VEHICLEID", van},
                                     {"DATE", "2024-06-01"}, {"ODOMETER", 42000.0}, {"CLOSED", 0}, {"INUSE", 0}});
        // The task the page offers and adds, with a labour cost of 30.
        task = Builders::addTask(conn(), {.code = QStringLiteral("SI_1"), .name = QStringLiteral("Oil change"),
                                          .totalLabourPrice = 30.0});
    }
    // A line as the page would store it, tied to the order by SID (the order's ID) and by the WOID
    // text. It is neither sent nor closed.
    qint64 addLine()
    {
        return Builders::insertRow(conn(), QStringLiteral("WOITEMS"),
                                   {{"SID", order}, {"WOID", "WO_1"}, {"WONAME", "Spring check"}, {"VEHICLEID", van},
                                    {"SICODE", "SI_1"}, {"SINAME", "Oil change"}, {"LABORCOST", 30.0}, {"SENT", 0},
                                    {"CLOSED", 0}});
    }
    int lines() { return count("SELECT COUNT(*) FROM WOITEMS"); }
    int services() { return count("SELECT COUNT(*) FROM SERVICE"); }

    qint64 order = 0;
    qint64 task = 0;
};

// Load offers active tasks of type 0 and the fixture's task. It leaves out an inactive type-0 task
// and a type-2 task.
TEST_F(WorkOrderPageTest, OnlyActiveServiceTasksAreOffered)
{
    const qint64 inactiveUntyped = Builders::addTask(conn(), {.code = QStringLiteral("SI_2"), .type = 0, .active = false});
    const qint64 expense = Builders::addTask(conn(), {.code = QStringLiteral("SI_3"), .type = 2});
    const qint64 untyped = Builders::addTask(conn(), {.code = QStringLiteral("SI_4"), .type = 0});
    openPage();
    clickRow(order);
    click("btnLoadServiceItem");
    // The offered tasks' IDs, collected from the tasks dataset row by row.
    const Dataset& offered = page->tasks()->dataset();
    QList<qint64> ids;
    for (int row = 0; row < offered.rowCount(); ++row)
        ids << offered.id(row);
    EXPECT_TRUE(ids.contains(task));
    EXPECT_TRUE(ids.contains(untyped));
    EXPECT_FALSE(ids.contains(inactiveUntyped));
    EXPECT_FALSE(ids.contains(expense));
}

// Add stores a line carrying the order's and the task's values. Send turns it into a service and
// marks the order in use, after which a second Send is refused.
TEST_F(WorkOrderPageTest, AddThenSendThroughThePage)
{
    openPage();
    clickRow(order);
    click("btnLoadServiceItem");
    UserInput::clickRow(page->tasks()->grid(), task);
    ASSERT_TRUE(enabled("btnAddtoWO"));
    dialogs.expect(Kind::Question, "add the selected service", Dialogs::Answer::Yes);
    dialogs.expect(Kind::Information, "successfully added");
    click("btnAddtoWO");
    EXPECT_EQ(lines(), 1);
    // The line carries the order's code, name, key and vehicle, the task's values and its stamp.
    EXPECT_EQ(scalar("SELECT WOID || '|' || WONAME || '|' || SID || '|' || VEHICLEID || '|' || SICODE || '|' || "
                     "SINAME || '|' || LABORCOST || '|' || SENT || '|' || CLOSED || '|' || quote(SISUBJECT) || '|' || "
                     "quote(TECHNICIAN) || '|' || CREATEDBY FROM WOITEMS")
                  .toString(),
              QStringLiteral("WO_1|Spring check|%1|%2|SI_1|Oil change|30.0|0|0|NULL|NULL|admin").arg(order).arg(van));
    // A line must be selected before Send.
    UserInput::clickRow(page->lines()->grid(), page->lines()->dataset().id(0));
    dialogs.expect(Kind::Question, "add all items to service", Dialogs::Answer::Yes);
    dialogs.expect(Kind::Information, "successfully added");
    click("btnWOtowork");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SERVICE WHERE MID = 17"), 1);
    // After the send, the order's INUSE is 1.
    EXPECT_EQ(count("SELECT INUSE FROM WORKORDER"), 1);
    // A second send is refused.
    clickRow(order);
    UserInput::clickRow(page->lines()->grid(), page->lines()->dataset().id(0));
    dialogs.expect(Kind::Warning, "already in use or closed");
    click("btnWOtowork");
    EXPECT_EQ(services(), 1);
}

// An order closed or in use takes no line: found by the page before its question, or, when
// another installation closed or sent the order while the question was open, by the line's own
// read of the order inside the transaction, with the same message. Nothing is written either
// way, and the order's own unsaved edit stays in the page.
TEST_F(WorkOrderPageTest, AnOrderClosedOrInUseBeforeOrMeanwhileTakesNoLine)
{
    // flag names the WORKORDER column set to 1. meanwhile chooses whether it is set before the
    // click or inside the answer to Add's question.
    struct Case {
        const char* name;
        const char* flag;
        bool meanwhile;
    };
    for (const Case& c : {Case{"closed before", "CLOSED", false}, Case{"in use before", "INUSE", false},
                          Case{"closed meanwhile", "CLOSED", true}, Case{"in use meanwhile", "INUSE", true}}) {
        SCOPED_TRACE(c.name);
        // Each iteration starts from an open, unused order, since the previous case set one flag.
        conn().exec(QStringLiteral("UPDATE WORKORDER SET CLOSED = 0, INUSE = 0"));
        openPage();
        clickRow(order);
        click("btnLoadServiceItem");
        UserInput::clickRow(page->tasks()->grid(), task);
        ASSERT_TRUE(enabled("btnAddtoWO"));
        // An unsaved edit of the order, which must survive the refusal.
        page->setEditorText(QStringLiteral("NAME"), QStringLiteral("Spring check, renamed"));
        // A second connection to the same file plays the other installation. The watch reports
        // rows written and any commit.
        WriteWatch watch(conn(), db.path());
        const auto flag = [&] {
            watch.installation().exec(
                QStringLiteral("UPDATE WORKORDER SET %1 = 1 WHERE ID = ?").arg(QLatin1String(c.flag)), {order});
        };
        // Set right after Yes, so the page's own check before the question passed, and only the
        // line's read inside the transaction can find the flag.
        if (c.meanwhile)
            dialogs.expect(Kind::Question, "add the selected service", Dialogs::Answer::Yes).then(flag);
        else
            flag();
        dialogs.expect(Kind::Warning, "Work order is already in use or closed!");
        click("btnAddtoWO");
        // Every expected dialog was shown, so the warning came exactly once in both paths.
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(watch.rowsWritten(), 0);
        EXPECT_FALSE(watch.committed());
        EXPECT_EQ(lines(), 0);
        EXPECT_EQ(page->editorText(QStringLiteral("NAME")), QStringLiteral("Spring check, renamed"));
        // After the refusal, Add is disabled.
        EXPECT_FALSE(enabled("btnAddtoWO"));
    }
}

// Ticking Closed with an open line warns and saves the other edits with the order still open. Once
// the line is closed, the same tick saves the order closed.
TEST_F(WorkOrderPageTest, ClosingWithAnOpenLineSavesTheOrderOpen)
{
    const qint64 line = addLine();
    openPage();
    clickRow(order);
    type("dbwoname", "Spring check 2");
    widget<QCheckBox>("dbwoclosed")->click();
    dialogs.expect(Kind::Warning, "has open task");
    click("btnSaveWorkorder");
    // IFNULL counts a NULL flag as open.
    EXPECT_EQ(count("SELECT IFNULL(CLOSED, 0) FROM WORKORDER"), 0);
    EXPECT_EQ(scalar("SELECT NAME FROM WORKORDER").toString(), "Spring check 2");
    // Closing the line in the table lets the second attempt close the order without a warning.
    conn().exec(QStringLiteral("UPDATE WOITEMS SET CLOSED = 1 WHERE ID = ?"), {line});
    clickRow(order);
    widget<QCheckBox>("dbwoclosed")->click();
    click("btnSaveWorkorder");
    EXPECT_EQ(count("SELECT CLOSED FROM WORKORDER"), 1);
}

// Loading the service items reads every open dataset again, which an unsaved change of the
// order would not survive: the unsaved-data question comes first, as Refresh asks it. No keeps
// the change and loads nothing; Yes drops it and loads. Nothing is an error.
TEST_F(WorkOrderPageTest, LoadServiceItemsAsksAboutAnUnsavedChangeFirst)
{
    setConfig(ConfigKeys::ConfirmNoSave, true);
    openPage();
    clickRow(order);
    type("dbwoname", "Spring check, edited");
    // Cleared so the final check sees only errors from this load.
    ErrorLog::ErrProc.clear();
    dialogs.expect(Kind::Question, "Unsaved data!", Dialogs::Answer::No);
    click("btnLoadServiceItem");
    EXPECT_EQ(text("dbwoname"), "Spring check, edited");
    EXPECT_TRUE(page->dataset().hasChanges());

    dialogs.expect(Kind::Question, "Unsaved data!", Dialogs::Answer::Yes);
    click("btnLoadServiceItem");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_FALSE(page->dataset().hasChanges());
    EXPECT_EQ(text("dbwoname"), "Spring check");
    EXPECT_EQ(scalar("SELECT NAME FROM WORKORDER").toString(), "Spring check");
    // After Yes, the task catalogue is loaded.
    EXPECT_GE(page->tasks()->dataset().find(QStringLiteral("ID"), task), 0);
    EXPECT_TRUE(ErrorLog::ErrProc.isEmpty()) << ErrorLog::ErrProc.toStdString();
}

// The stored WOID is changed after the line was made with "WO_1". The page still finds the line by
// the order's ID, and Delete is still refused because the order contains it.
TEST_F(WorkOrderPageTest, AnEditedCodeKeepsTheLinesAndTheDeleteRefusals)
{
    addLine();
    conn().exec(QStringLiteral("UPDATE WORKORDER SET WOID = 'WO_renamed'"));
    openPage();
    clickRow(order);
    EXPECT_EQ(page->lines()->dataset().rowCount(), 1);
    dialogs.expect(Kind::Warning, "contains task");
    click("btnDeleteWorkorder");
    EXPECT_EQ(count("SELECT COUNT(*) FROM WORKORDER"), 1);
}

// The line's Delete is on the lines sub-page, and a closed order refuses it with a warning.
TEST_F(WorkOrderPageTest, ALineOfAClosedOrderIsNotDeleted)
{
    const qint64 line = addLine();
    conn().exec(QStringLiteral("UPDATE WORKORDER SET CLOSED = 1"));
    openPage();
    clickRow(order);
    UserInput::clickRow(page->lines()->grid(), line);
    dialogs.expect(Kind::Warning, "already been closed");
    UserInput::click(page->lines(), QStringLiteral("btnDeleteWOSI"));
    EXPECT_EQ(lines(), 1);
}

// Each level is paired with a button it must not use. The button is forced on, so the refusal
// inside the click is tested rather than the button's state.
TEST_F(WorkOrderPageTest, RightsAsATable)
{
    const struct {
        const char* level;
        const char* button;
    } cases[] = {{",N,D,", "btnWOtowork"}, {",N,D,", "btnWOUpdate"}, {",S,D,", "btnWOtowork"}, {",S,D,", "btnAddtoWO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + c.button);
        Session::instance().setRights(QLatin1String(c.level), QString(), false);
        // Each pass adds one more line, so the count is taken fresh as before.
        addLine();
        const int before = lines();
        openPage();
        clickRow(order);
        click("btnLoadServiceItem");
        UserInput::clickRow(page->tasks()->grid(), task);
        UserInput::clickRow(page->lines()->grid(), page->lines()->dataset().id(0));
        page->button(QLatin1String(c.button))->setEnabled(true);
        // One warning is expected per refused click, and pending 0 checks it was shown.
        dialogs.expect(Kind::Warning, QString());
        click(QLatin1String(c.button));
        EXPECT_EQ(services(), 0);
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(dialogs.pending(), 0u);
    }
}

// The sent line's service and the order are closed. Update is refused with a warning while closed
// records are frozen. Unfrozen, it closes the line from its service.
TEST_F(WorkOrderPageTest, UpdateOfAClosedOrderIsRefusedWhileClosedRecordsAreFrozen)
{
    const qint64 line = addLine();
    // Sent directly through WorkOrderLines, so the line has its own service to read.
    WorkOrderLines::send(conn(), order, {QStringLiteral("admin"), Clock::now()});
    conn().exec(QStringLiteral("UPDATE SERVICE SET CLOSED = 1"));
    conn().exec(QStringLiteral("UPDATE WORKORDER SET CLOSED = 1"));
    for (const bool frozen : {true, false}) {
        SCOPED_TRACE(frozen);
        Session::instance().setClosedFrozen(frozen);
        openPage();
        clickRow(order);
        UserInput::clickRow(page->lines()->grid(), line);
        if (frozen)
            dialogs.expect(Kind::Warning, "Closed records can not be modified!");
        click("btnWOUpdate");
        EXPECT_EQ(count(QStringLiteral("SELECT CLOSED FROM WOITEMS WHERE ID = %1").arg(line)), frozen ? 0 : 1);
        EXPECT_EQ(dialogs.pending(), 0u);
    }
}

// Save writes the vehicle's site, North, into the order, and leaves CUSTOMER NULL.
TEST_F(WorkOrderPageTest, SaveTakesTheVehiclesSiteAndNoCustomer)
{
    Builders::insertRow(conn(), QStringLiteral("SITE"), {{"NAME", "North"}, {"ACTIVE", 1}});
    conn().exec(QStringLiteral("UPDATE VEHICLE SET SITE = 'North'"));
    openPage();
    clickRow(order);
    type("dbwoname", "Autumn check");
    click("btnSaveWorkorder");
    EXPECT_EQ(scalar("SELECT SITE || '|' || quote(CUSTOMER) || '|' || NAME FROM WORKORDER").toString(), "North|NULL|Autumn check");
}

} // namespace

namespace {

// In the work area of a window 1280 pixels wide the record buttons and the page's four tools
// wrap onto a second row instead of making the page wider than the window; every one of them
// stays on the page, none overlaps another.
TEST_F(WorkOrderPageTest, TheToolRowFitsAWindow1280Wide)
{
    openPage();
    const int workArea = 1200; // 1280 less the left shortcuts and the frame
    // The page's minimum width fits the work area, so the resize below is not overridden.
    EXPECT_LE(page->minimumSizeHint().width(), workArea);
    page->resize(workArea, 700);
    // Lets the layouts settle at the new size before the positions are read.
    QCoreApplication::processEvents();
    QList<QRect> placed;
    for (const char* name : {"btnNewWorkorder", "btnSaveWorkorder", "btnDeleteWorkorder", "btnCancelWorkorder",
                             "btnRefreshWorkorder", "btnLoadServiceItem", "btnAddtoWO", "btnWOtowork", "btnWOUpdate",
                             "btnFirst13", "btnLast13", "btnExport14", "btnHome28"}) {
        const QWidget* b = widget<QWidget>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        EXPECT_TRUE(b->isVisible()) << name;
        // Each button's rectangle in page coordinates, since the buttons sit inside nested
        // widgets.
        const QRect r(b->mapTo(page.get(), QPoint()), b->size());
        EXPECT_GE(r.left(), 0) << name;
        EXPECT_LE(r.right(), page->width() - 1) << name;
        // Checked against every button placed before it, so all pairs are covered.
        for (const QRect& other : placed)
            EXPECT_FALSE(r.intersects(other)) << name;
        placed << r;
    }
}

} // namespace
