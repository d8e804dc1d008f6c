/*
 * Declares the task catalogue page over SERVICEITEM. It adds two tools that turn the selected task
 * into a record for the current vehicle: a performance panel and a recurring-task panel. Opening
 * either panel hides the other one and disables the grid, so the selected row stays put while the
 * panel is open. closePanel undoes both. It runs on a new record, on pageExtras, when the page is
 * hidden and on cancel. The tool buttons are switched on only by onRowClick, and only for an
 * active service or expense task. Both OK handlers go through createFromTask, which reads the
 * stored task, lets the handler collect its input and writes through writeOutsideSave.
 */
#include "modules/service/TaskPage.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/MainFigures.h"
#include "data/StoredFormat.h"
#include "modules/service/store/TaskPerformance.h"
#include "modules/service/RecurringTaskPanel.h"
#include "modules/service/TaskPerformPanel.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/DateEdit.h"
#include "pages/record/RecordGrid.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Kept as constants because the constructor, taskButtonsOff, onRowClick and the OK handlers all
// look these buttons up by name.
const QString TaskPerform_ = QStringLiteral("btnCreateService");
const QString Recurring_ = QStringLiteral("btnCreateMaintenance");
const QString TotalLabourPrice = QStringLiteral("TOTALLABPRICE");

// Stored TASKTYPE values; labour tasks never enable the tools.
enum TaskType { ServiceTask = 1, ExpenseTask = 2, LabourTask = 3 };

QList<RadioOption> taskTypes()
{
    return {{ServiceTask, QStringLiteral("dbserviceitemtasktype1"), QStringLiteral("task_type_1")},
            {ExpenseTask, QStringLiteral("dbserviceitemtasktype2"), QStringLiteral("task_type_2")},
            {LabourTask, QStringLiteral("dbserviceitemtasktype3"), QStringLiteral("task_type_3")}};
}

RecordPageDecl taskDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblServiceItem");
    d.table = QStringLiteral("SERVICEITEM");
    d.buttons = ButtonNames::standard(QStringLiteral("ServiceItem"), 23, 19, 18);
    d.grid = QStringLiteral("DBGrid34");
    d.gridColumns = {{"ID", "title_34_0"},      {"CODE", "title_34_1"},         {"CATEGORY", "title_34_2"},
                     {"SUBJECT", "title_34_3"}, {"NAME", "title_34_4"},         {"STDHOUR", "title_34_5"},
                     {"STDLABRPRICE", "title_34_6"}, {TotalLabourPrice, "title_34_7"}, {"ACTIVE", "title_34_8"},
                     {"GROUP", "task_group"}};
    // At a new record, CODE gets a record code from the SIPrefix setting and NAME starts empty;
    // CODE is also the key field.
    d.fields = {
        Field::text("CODE", "dbserviceitemcode", "task_code").atNew(AtNew::recordCode(ConfigKeys::SIPrefix)),
        Field::text("NAME", "dbserviceitemname", "task_name").atNew(AtNew::value(QStringLiteral(""))),
        Field::pick("CATEGORY", "dbserviceitemcategory", "task_category", 28).withAdd("btnadd35"),
        Field::text("SUBJECT", "dbserviceitemsubject", "task_subject"),
        Field::number("STDHOUR", "dbserviceitemstdhour", "task_stdhour"),
        Field::number("STDLABRPRICE", "dbserviceitemstdlabrprice", "task_stdlabrprice"),
        Field::number(TotalLabourPrice, "dbserviceitemtotallabprice", "task_totallabprice")
            .withButton(QStringLiteral("btncalcserviceitemcost"), QStringLiteral("=")),
        Field::radios("TASKTYPE", "dbserviceitemtasktype", "task_type", taskTypes()),
        Field::pick("GROUP", "dbserviceitemgroup", "task_group", 45).withAdd("btnadd99"),
        Field::check("ACTIVE", "dbserviceitemactive", "task_active"),
        Field::memo("NOTE", "dbserviceitemnote", "task_note").withHeight(60),
    };
    d.required = {"NAME", "CODE"};
    d.keyField = QStringLiteral("CODE");
    d.radios = FilterRadios::activeInactive(11);
    d.listLoader = QStringLiteral("LoadServiceItemLists");
    d.changeHandler = QStringLiteral("dbserviceitemcodeChange");
    d.tools = {{TaskPerform_, "task_perform", ToolPlace::AfterRefresh},
               {Recurring_, "task_recurring", ToolPlace::AfterRefresh}};
    return d;
}

} // namespace

TaskPage::TaskPage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, taskDecl(), parent)
{
    m_perform = new TaskPerformPanel(this);
    // Both panels go into the same row and are never shown together.
    addPanelRow(0, QString(), m_perform);
    m_recurring = new RecurringTaskPanel(this);
    addPanelRow(0, QString(), m_recurring);
    connect(button(QStringLiteral("btncalcserviceitemcost")), &QPushButton::clicked, this,
            &TaskPage::btncalcserviceitemcostClick);
    connect(button(TaskPerform_), &QPushButton::clicked, this, &TaskPage::btnCreateServiceClick);
    connect(m_perform->ok(), &QPushButton::clicked, this, &TaskPage::btnCreateServiceOK1Click);
    connect(m_perform->cancel(), &QPushButton::clicked, this, &TaskPage::btnCreateServiceCancel1Click);
    connect(button(Recurring_), &QPushButton::clicked, this, &TaskPage::btnCreateMaintenanceClick);
    connect(m_recurring->ok(), &QPushButton::clicked, this, &TaskPage::btnCreateServiceOK2Click);
    connect(m_recurring->cancel(), &QPushButton::clicked, this, &TaskPage::closePanel);
    // The tools start disabled until a row click enables them.
    taskButtonsOff();
}

void TaskPage::taskButtonsOff()
{
    button(TaskPerform_)->setEnabled(false);
    button(Recurring_)->setEnabled(false);
    // A checked radio in an exclusive group cannot be unchecked by setChecked(false) alone, so
    // exclusivity is lifted around it. Afterwards neither type is checked.
    for (QRadioButton* type : {m_perform->serviceType(), m_perform->expenseType()}) {
        type->setAutoExclusive(false);
        type->setChecked(false);
        type->setAutoExclusive(true);
    }
}

void TaskPage::closePanel()
{
    m_perform->setVisible(false);
    m_recurring->setVisible(false);
    // Re-enables the grid that the two create handlers disabled on opening.
    grid()->setEnabled(true);
}

void TaskPage::onNew(int row)
{
    RecordPage::onNew(row);
    closePanel();
    // A new record never offers the tools until a stored row is clicked.
    taskButtonsOff();
}

void TaskPage::pageExtras()
{
    RecordPage::pageExtras();
    closePanel();
    taskButtonsOff();
}

void TaskPage::hideEvent(QHideEvent* event)
{
    // Closing before the base handler keeps a panel left open from leaving the grid disabled when
    // the page returns.
    closePanel();
    RecordPage::hideEvent(event);
}

void TaskPage::onRowClick(int row)
{
    RecordPage::onRowClick(row);
    // Disabled first, so every early return below leaves both tools off.
    taskButtonsOff();
    const Dataset& ds = dataset();
    // Reads the stored value, not pending edits, so an unsaved change to ACTIVE does not enable
    // the tools.
    if (!StoredFormat::toBool(ds.originalValue(row, ds.column(QStringLiteral("ACTIVE")))))
        return;
    // An empty type is a service task; labour tasks are only labour lines.
    const QVariant type = ds.originalValue(row, ds.column(QStringLiteral("TASKTYPE")));
    QRadioButton* radio = nullptr;
    // Null, "" or 1 selects the service radio and 2 the expense radio. A 3 (labour) or any other
    // number leaves radio null and both tools off.
    if (type.isNull() || type.toString().isEmpty() || type.toInt() == ServiceTask)
        radio = m_perform->serviceType();
    else if (type.toInt() == ExpenseTask)
        radio = m_perform->expenseType();
    if (!radio)
        return;
    radio->setChecked(true);
    button(TaskPerform_)->setEnabled(true);
    button(Recurring_)->setEnabled(true);
}

void TaskPage::btncalcserviceitemcostClick()
{
    guarded("btncalcserviceitemcostClick", [&] {
        if (dataset().currentRow() < 0)
            return;
        std::optional<double> hours;
        std::optional<double> price;
        // Both values must be numbers and present; an empty hours or price leaves the total
        // unchanged.
        if (!CalculatorInput::optionalNumber(editor<QLineEdit>(QStringLiteral("STDHOUR")), QStringLiteral("task_stdhour"), hours)
            || !CalculatorInput::optionalNumber(editor<QLineEdit>(QStringLiteral("STDLABRPRICE")),
                                                QStringLiteral("task_stdlabrprice"), price)
            || !hours || !price)
            return;
        // For example, 2.5 hours at 40 gives 100, formatted with the configured mask and
        // separator.
        setEditorText(TotalLabourPrice, DecimalMask::fromConfig().format(*hours * *price, DisplayFormats::current().decimalSeparator));
    });
}

void TaskPage::btnCreateServiceClick()
{
    guarded("btnCreateServiceClick", [&] {
        const Dataset& ds = dataset();
        // A row with an id below 1 has no stored task to perform.
        if (ds.currentRow() < 0 || ds.id(ds.currentRow()) < 1)
            return;
        // A vehicle without fill-ups and readings has no last odometer: the edit stays empty
        // rather than offering the 0 the Main page shows for want of one.
        const QString odometer = MainFigures::figureText(
            Odometer::knownLastOdometer(dataModule().connection(), Session::instance().currentVehicle()));
        // The other panel is hidden first, so only one panel is open at a time.
        m_recurring->setVisible(false);
        m_perform->open(Clock::today(), odometer);
        openPanel(m_perform, m_perform->date());
        // Disabling the grid keeps the current row on the task the panel was opened for;
        // createFromTask still rechecks it.
        grid()->setEnabled(false);
    });
}

void TaskPage::btnCreateServiceCancel1Click()
{
    closePanel();
}

void TaskPage::btnCreateMaintenanceClick()
{
    guarded("btnCreateMaintenanceClick", [&] {
        const Dataset& ds = dataset();
        if (ds.currentRow() < 0 || ds.id(ds.currentRow()) < 1)
            return;
        // Mirrors btnCreateServiceClick, opening the recurring panel instead.
        m_perform->setVisible(false);
        m_recurring->open();
        openPanel(m_recurring, m_recurring->days());
        grid()->setEnabled(false);
    });
}

// Both callbacks run only inside writeOutsideSave. collect fills the task from the handler's
// panel, and write stores the result on the connection it is given.
bool TaskPage::createFromTask(QPushButton* ok, const std::function<bool(TaskPerformance::Task&)>& collect,
                              const std::function<void(Connection&, const TaskPerformance::Task&)>& write)
{
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    // The row is checked again because the dataset may have changed since the panel opened.
    if (row < 0 || ds.id(row) < 1)
        return false;
    const qint64 taskId = ds.id(row);
    std::optional<TaskPerformance::Task> task;
    OutsideWrite create;
    // The OK button's object name identifies this write.
    create.button = ok->objectName();
    create.right = Rights::Operation::Create;
    // The row goes into another table: the task's pending edits stay as they are.
    create.pendingConflict = false;
    create.collect = [&] {
        // With no current vehicle, the user is warned and nothing is written.
        if (Session::instance().currentVehicle().isEmpty()) {
            Dialogs::instance().warning(tr_("msg_24"), tr_("msg_72"));
            return false;
        }
        // The task as stored.
        task = TaskPerformance::readTask(dataModule().connection(), taskId);
        // A missing task or a refused collect stops without writing; the task is read first so
        // collect can change fields on it, such as expense.
        return task && collect(*task);
    };
    // Dereferences task, so it relies on write being called only after collect returned true.
    create.write = [&](Connection& connection) { write(connection, *task); };
    if (!writeOutsideSave(create))
        return false;
    // The panel closes only after a successful write; on failure it stays open with its entries.
    closePanel();
    return true;
}

void TaskPage::btnCreateServiceOK1Click()
{
    guarded("btnCreateServiceOK1Click", [&] {
        TaskPerformance::Performance performance;
        // The vehicle is taken once, when OK is clicked, and goes into the performance.
        performance.vehicle = Session::instance().currentVehicle();
        const auto collect = [&](TaskPerformance::Task& task) {
            // Of the type the panel shows.
            if (!m_perform->read(performance)
                || (!m_perform->serviceType()->isChecked() && !m_perform->expenseType()->isChecked()))
                return false;
            // The panel's radio, not the stored TASKTYPE, decides whether the record is an
            // expense.
            task.expense = m_perform->expenseType()->isChecked();
            return true;
        };
        const auto write = [&](Connection& connection, const TaskPerformance::Task& task) {
            // Passes the current user, the time, the OdometerReadAll setting and two caption
            // texts.
            TaskPerformance::perform(connection, task, performance, {Session::instance().currentUser(), Clock::now()},
                                     Config::instance().read(ConfigKeys::OdometerReadAll), tr_("msg_61"),
                                     tr_("msg_62"));
        };
        if (!createFromTask(m_perform->ok(), collect, write))
            return;
        // Only the perform button is disabled; the next row click re-enables it.
        button(TaskPerform_)->setEnabled(false);
        Dialogs::instance().information(tr_("msg_85"), tr_("msg_87"));
    });
}

void TaskPage::btnCreateServiceOK2Click()
{
    guarded("btnCreateServiceOK2Click", [&] {
        TaskPerformance::Schedule schedule;
        schedule.vehicle = Session::instance().currentVehicle();
        const auto collect = [&](TaskPerformance::Task& task) {
            // One recurring task per task and vehicle.
            if (TaskPerformance::scheduled(dataModule().connection(), task.code, schedule.vehicle)) {
                Dialogs::instance().warning(tr_("msg_85"), tr_("msg_158"));
                return false;
            }
            return m_recurring->read(schedule);
        };
        const auto write = [&](Connection& connection, const TaskPerformance::Task& task) {
            // Writes the schedule with the current user and time.
            TaskPerformance::schedule(connection, task, schedule, {Session::instance().currentUser(), Clock::now()});
        };
        if (!createFromTask(m_recurring->ok(), collect, write))
            return;
        // Only the recurring button is disabled; the next row click re-enables it.
        button(Recurring_)->setEnabled(false);
        Dialogs::instance().information(tr_("msg_85"), tr_("msg_90"));
    });
}
