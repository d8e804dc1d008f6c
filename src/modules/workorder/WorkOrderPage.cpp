/*
 * Builds the work-order page for the current vehicle from a declaration and adds two detail tabs:
 * the catalogue tasks that can be added, and the order's lines. Four tool buttons drive the lines.
 * Load reads the tasks again. Add appends a line built from the current task. Send turns the
 * unsent lines into services. Update copies the services' closed flags back into the lines. The
 * SQL for these is in WorkOrderLines, and each write goes through the page's appendLine or
 * writeOutsideSave. Whether Add, Send and Update are enabled follows the current rows of the
 * order, task and line datasets, and is recomputed on every row change or row click.
 */
#include "modules/workorder/WorkOrderPage.h"

#include "data/ConfigKeys.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "modules/workorder/store/WorkOrderLines.h"
#include "modules/workorder/WorkOrderLinePage.h"
#include "pages/record/OutsideWriter.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RoleSource.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// Object names of the four tool buttons. The same constants place the buttons in the declaration's
// tools and look up their widgets in the constructor, so the two always match.
const QString Load_ = QStringLiteral("btnLoadServiceItem");
const QString Add_ = QStringLiteral("btnAddtoWO");
const QString Send_ = QStringLiteral("btnWOtowork");
const QString Update_ = QStringLiteral("btnWOUpdate");

RecordPageDecl orderDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblWorkOrder");
    d.table = QStringLiteral("WORKORDER");
    d.buttons = ButtonNames::standard(QStringLiteral("Workorder"), 28, 14, 13);
    d.grid = QStringLiteral("DBGrid42");
    d.gridColumns = {{"ID", "title_42_0"},        {"WOID", "title_42_1"},      {"VEHICLEID", "title_42_2"},
                     {"NAME", "title_42_3"},      {"DATE", "title_42_4"},      {"DUEDATE", "title_42_5"},
                     {"ODOMETER", "title_42_6"},  {"REQUESTEDBY", "title_42_7"}, {"TECHNICIAN", "title_42_8"},
                     {"GARAGE", "title_42_9"},    {"CLOSEDATE", "title_42_10"}, {"INUSE", "title_42_11"}};
    d.fields = {
        Field::text("WOID", "dbwoid", "wo_woid").atNew(AtNew::recordCode(ConfigKeys::WOPrefix)),
        Field::text("NAME", "dbwoname", "wo_name").atNew(AtNew::value(QStringLiteral(""))),
        Field::date("DATE", "dbwodate", "wo_date"),
        Field::date("DUEDATE", "dbwoduedate", "wo_duedate"),
        Field::number("ODOMETER", "dbwoodometer", "wo_odometer"),
        Field::role("REQUESTEDBY", "dbworequestedby", "wo_requestedby", RoleSource::people()).withAdd("btnadd73"),
        Field::role("TECHNICIAN", "dbwotechnician", "wo_technician", RoleSource::people({"TECHNICIAN"}))
            .withAdd("btnadd74"),
        Field::role("GARAGE", "dbwovendor", "wo_garage", RoleSource::partners({"GARAGE"})).withAdd("btnadd75"),
        Field::radios("PERFORMEDBY", "dbwoperformedby", "wo_performedby",
                      {{1, QStringLiteral("dbwoperformedby1"), QStringLiteral("wo_performedby_1")},
                       {2, QStringLiteral("dbwoperformedby2"), QStringLiteral("wo_performedby_2")},
                       {3, QStringLiteral("dbwoperformedby3"), QStringLiteral("wo_performedby_3")}}),
        Field::pick("ACCOUNT", "dbwoaccount", "wo_account", 44).withAdd("btnadd96"),
        Field::check("CRITICAL", "dbwocritical", "wo_critical"),
        Field::check("GLOBAL", "dbwoglobal", "wo_global"),
        Field::check("CLOSED", "dbwoclosed", "wo_closed"),
        Field::date("CLOSEDATE", "dbwoclosedate", "wo_closedate"),
        Field::memo("NOTE", "dbwonote", "wo_note").withHeight(60),
    };
    d.required = {"WOID", "NAME"};
    d.notNegative = {"ODOMETER"};
    d.owner = OwnerDecl::currentVehicle();
    d.radios = FilterRadios::openClosed(14);
    d.colours.dueDate = QStringLiteral("DUEDATE");
    d.save.odometer.source = QStringLiteral("msg_99");
    d.listLoader = QStringLiteral("LoadWorkOrderLists");
    d.changeHandler = QStringLiteral("dbwoidChange");
    d.details.tabControl = QStringLiteral("PageControlWO");
    // These four tools must be declared here before the constructor calls button() on their names
    // to connect them.
    d.tools = {{Load_, "wo_load", ToolPlace::AfterRefresh},
               {Add_, "wo_add", ToolPlace::AfterRefresh},
               {Send_, "wo_send", ToolPlace::AfterRefresh},
               {Update_, "wo_update", ToolPlace::AfterRefresh}};
    return d;
}

// The tasks that can be added: active service tasks and tasks without a type.
RecordPageDecl tasksDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("qryWorkorderTasks");
    // Only active tasks of type 1, or tasks with no type at all, are offered. Inactive tasks and
    // tasks of other types never reach the Add button.
    d.statement = QStringLiteral("SELECT * FROM SERVICEITEM WHERE ACTIVE = 1 AND (TASKTYPE = 1 OR TASKTYPE IS NULL)");
    d.table = QStringLiteral("SERVICEITEM");
    d.grid = QStringLiteral("DBGrid40");
    d.gridColumns = {{"ID", "title_40_0"},      {"CODE", "title_40_1"},    {"CATEGORY", "title_40_2"},
                     {"NAME", "title_40_3"},    {"SUBJECT", "title_40_4"}, {"STDHOUR", "title_40_5"},
                     {"STDLABRPRICE", "title_40_6"}, {"TOTALLABPRICE", "title_40_7"}, {"GROUP", "task_group"}};
    return d;
}

// The order's lines read again after a write of them: their rows alone, so that the order's
// own unsaved edits stay in the page (a Refresh would read every open dataset, which takes no
// unsaved change).
void rereadLines(RecordPage& lines)
{
    // Nothing is read again when the lines dataset is closed or holds unsaved edits. This keeps
    // those edits in place at the cost of showing the rows as they were.
    Dataset& ds = lines.dataset();
    if (ds.isOpen() && !lines.hasUnsavedEdits())
        ds.refresh();
}

} // namespace

WorkOrderPage::WorkOrderPage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, orderDecl(), parent)
{
    // Both detail pages are children of this page, and the tab order is tasks first, then lines.
    m_tasks = new RecordPage(dataModule, tasksDecl(), this);
    addDetailPage(m_tasks, QStringLiteral("wo_tab_tasks"));
    m_lines = new WorkOrderLinePage(dataModule, this);
    addDetailPage(m_lines, QStringLiteral("wo_tab_items"));
    connect(button(Load_), &QPushButton::clicked, this, &WorkOrderPage::btnLoadServiceItemClick);
    connect(button(Add_), &QPushButton::clicked, this, &WorkOrderPage::btnAddtoWOClick);
    connect(button(Send_), &QPushButton::clicked, this, &WorkOrderPage::btnWOtoworkClick);
    connect(button(Update_), &QPushButton::clicked, this, &WorkOrderPage::btnWOUpdateClick);
    // A row change in either detail dataset re-evaluates the buttons. The call at the end of the
    // constructor sets their first state before any row is chosen.
    connect(&m_tasks->dataset(), &Dataset::currentRowChanged, this, [this] { enableLineButtons(); });
    connect(&m_lines->dataset(), &Dataset::currentRowChanged, this, [this] { enableLineButtons(); });
    enableLineButtons();
}

qint64 WorkOrderPage::orderId() const
{
    const Dataset& ds = dataset();
    // Gives 0 when the dataset is closed or has no current row. Callers treat any id below 1 as
    // "no stored order".
    return ds.isOpen() && ds.currentRow() >= 0 ? ds.id(ds.currentRow()) : 0;
}

void WorkOrderPage::enableLineButtons()
{
    // For example, with order id 5, a task row with id 12 and no line row, Add is on while Send
    // and Update are off.
    const bool order = orderId() >= 1;
    const Dataset& tasks = m_tasks->dataset();
    const bool task = tasks.isOpen() && tasks.currentRow() >= 0 && tasks.id(tasks.currentRow()) >= 1;
    const Dataset& lines = m_lines->dataset();
    const bool line = lines.isOpen() && lines.currentRow() >= 0 && lines.id(lines.currentRow()) >= 1;
    button(Add_)->setEnabled(order && task);
    button(Send_)->setEnabled(order && line);
    button(Update_)->setEnabled(order && line);
}

void WorkOrderPage::onRowClick(int row)
{
    // The base row handling runs first, so the order row is already current when orderId() is read
    // for the buttons.
    RecordPage::onRowClick(row);
    enableLineButtons();
}

bool WorkOrderPage::checkSave(int row)
{
    const Dataset& ds = dataset();
    // Only a stored row whose CLOSED is set gets checked. Every other row passes at once.
    if (!StoredFormat::toBool(ds.value(row, QStringLiteral("CLOSED"))) || ds.id(row) < 1)
        return true;
    // If any line is still open, the user is warned and CLOSED is cleared in both the check box
    // and the dataset. The method still returns true, so the save goes on with the order open.
    if (WorkOrderLines::hasOpenLine(dataModule().connection(), ds.id(row))) {
        Dialogs::instance().warning(tr_("msg_99"), tr_("msg_161"));
        // Saved open, with the other edits.
        editor<QCheckBox>(QStringLiteral("CLOSED"))->setChecked(false);
        dataset().setValue(row, QStringLiteral("CLOSED"), 0);
    }
    return true;
}

void WorkOrderPage::writeBeforeRow(Connection& connection, int row)
{
    Dataset& ds = dataset();
    // CUSTOMER is written as NULL on every save of an order row.
    ds.setValue(row, QStringLiteral("CUSTOMER"), QVariant());
    const QVariant vehicle = ds.value(row, QStringLiteral("VEHICLEID"));
    // SITE is filled only when the row names no site and has a vehicle. A vehicle without a site
    // leaves SITE empty. For example, an order for vehicle "V1" with no SITE takes V1's site.
    if (ds.value(row, QStringLiteral("SITE")).toString().isEmpty() && !vehicle.toString().isEmpty()) {
        const QVariant site = WorkOrderLines::vehicleSite(connection, vehicle);
        if (!site.toString().isEmpty())
            ds.setValue(row, QStringLiteral("SITE"), site);
    }
}

bool WorkOrderPage::refusedWhenBlocked(const QString& buttonName)
{
    // closedOrInUse also answers true for an order that no longer exists, so a deleted order is
    // refused in the same way.
    if (!WorkOrderLines::closedOrInUse(dataModule().connection(), orderId()))
        return false;
    Dialogs::instance().warning(tr_("msg_85"), tr_("msg_102"));
    button(buttonName)->setEnabled(false);
    return true;
}

void WorkOrderPage::btnLoadServiceItemClick()
{
    guarded("btnLoadServiceItemClick", [&] {
        // The items are read again with every other open dataset, which takes no unsaved
        // change of this order: the user is asked first, as Refresh asks.
        if (!dropUnsavedChanges())
            return;
        // Only the tasks page is refreshed here. The order and its lines keep their rows.
        m_tasks->refreshClick();
        enableLineButtons();
    });
}

void WorkOrderPage::btnAddtoWOClick()
{
    guarded("btnAddtoWOClick", [&] {
        const qint64 order = orderId();
        const Dataset& tasks = m_tasks->dataset();
        // Nothing happens without a stored order or a selected task.
        if (order < 1 || tasks.currentRow() < 0)
            return;
        // The task id is taken before the question. taskValues reads the task again inside the
        // write and throws if it was deleted meanwhile.
        const qint64 task = tasks.id(tasks.currentRow());
        LineAppend add;
        add.button = Add_;
        add.buttonWidget = button(Add_);
        add.collect = [&] {
            return Dialogs::instance().question(tr_("msg_85"), tr_("msg_100")) == Dialogs::Answer::Yes;
        };
        add.values = [&](Connection& connection) { return WorkOrderLines::taskValues(connection, task); };
        // On failure, Add is switched off only when the order is closed or in use. Any other
        // failure leaves it on for another try.
        if (!m_lines->appendLine(add)) {
            // An order closed or in use takes no more lines.
            if (WorkOrderLines::closedOrInUse(dataModule().connection(), order))
                button(Add_)->setEnabled(false);
            return;
        }
        // After a line is added, Add stays off until the next row change or row click turns it
        // back on.
        button(Add_)->setEnabled(false);
        Dialogs::instance().information(tr_("msg_85"), tr_("msg_101"));
    });
}

void WorkOrderPage::btnWOtoworkClick()
{
    guarded("btnWOtoworkClick", [&] {
        const qint64 order = orderId();
        if (order < 1)
            return;
        OutsideWrite send;
        send.button = Send_;
        send.pendingConflict = false;
        send.rereadRows = true;
        // The block check runs first: a closed or in-use order is refused, and its Send button is
        // switched off, before any question is asked.
        send.collect = [&] {
            if (refusedWhenBlocked(Send_))
                return false;
            return Dialogs::instance().question(tr_("msg_85"), tr_("msg_103")) == Dialogs::Answer::Yes;
        };
        send.write = [&](Connection& connection) {
            // Each service and line written by the send is stamped with the session user and the
            // current time.
            WorkOrderLines::send(connection, order, {Session::instance().currentUser(), Clock::now()});
        };
        // Sending creates services and changes the lines: both rights count.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        // The Create right is checked above before anything is written. Save is the right handed
        // to writeOutsideSave, so a user lacking either right gets nothing sent.
        send.right = Rights::Operation::Save;
        if (!writeOutsideSave(send))
            return;
        // Send is switched off after success. The order is now in use, and a second send would be
        // refused by WorkOrderLines::send.
        rereadLines(*m_lines);
        button(Send_)->setEnabled(false);
        Dialogs::instance().information(tr_("msg_85"), tr_("msg_101"));
    });
}

void WorkOrderPage::btnWOUpdateClick()
{
    guarded("btnWOUpdateClick", [&] {
        const qint64 order = orderId();
        if (order < 1)
            return;
        OutsideWrite update;
        update.button = Update_;
        update.right = Rights::Operation::Save;
        // A closed order is not changed while ClosedFrozen holds (msg_16).
        update.closedLock = true;
        update.pendingConflict = false;
        // Unlike Send, Update asks no question and has no block check. It copies the closed flags
        // within the same transaction the outside write provides.
        update.write = [&](Connection& connection) {
            WorkOrderLines::update(connection, order, {Session::instance().currentUser(), Clock::now()});
        };
        if (!writeOutsideSave(update))
            return;
        rereadLines(*m_lines);
        // Update is switched off after success until the next row change or row click.
        button(Update_)->setEnabled(false);
    });
}
