/*
 * A RecordPage over the current vehicle's MAINTENANCE rows, declared by recurringDecl, with a
 * TaskPerformPanel and two tool buttons, Perform and Skip. Clicking a row presets the panel's
 * service/expense type from the stored TASKTYPE and enables both buttons only for an active task.
 * Perform opens the panel with today and the last known odometer, and the grid stays locked until
 * OK or Cancel. OK and Skip each hand an OutsideWrite to writeOutsideSave, which runs
 * RecurringTask::perform or skip on the connection and rereads the rows. Reloading the page closes
 * the panel and turns the buttons off; hiding it closes the panel.
 */
#include "modules/service/RecurringTaskPage.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/MainFigures.h"
#include "modules/service/store/RecurringTask.h"
#include "data/StoredFormat.h"
#include "modules/service/TaskPerformPanel.h"
#include "pages/record/DateEdit.h"
#include "pages/record/RecordChecks.h"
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

// The buttons are found again through button() by these names, so they must match the names given
// in d.tools.
const QString Perform_ = QStringLiteral("btnCreateService1");
const QString Skip_ = QStringLiteral("btnSkipService");

RecordPageDecl recurringDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblMaintenance");
    d.table = QStringLiteral("MAINTENANCE");
    d.buttons = ButtonNames::standard(QStringLiteral("Maintenance"), 25, 18, 17);
    // Recurring tasks are made on the Tasks page.
    d.buttons.newButton.clear();
    d.grid = QStringLiteral("DBGrid38");
    d.gridColumns = {{"ID", "title_38_0"},       {"SICODE", "title_38_1"},   {"SINAME", "title_38_2"},
                     {"NAME", "title_38_3"},     {"FREQDAY", "title_38_4"},  {"FREQODO", "title_38_5"},
                     {"NEXTDATE", "title_38_6"}, {"NEXTODO", "title_38_7"},  {"LASTDATE", "title_38_8"},
                     {"LASTODO", "title_38_9"},  {"GROUP", "task_group"}};
    d.fields = {
        Field::text("NAME", "dbmaintenancename", "rt_name"),
        Field::number("FREQDAY", "dbmaintenancefreqday", "task_freqday"),
        Field::number("FREQODO", "dbmaintenancefreqodo", "task_freqodo"),
        Field::date("LASTDATE", "dbmaintenancelastdate", "rt_lastdate"),
        Field::number("LASTODO", "dbmaintenancelastodo", "rt_lastodo"),
        Field::date("NEXTDATE", "dbmaintenancenextdate", "rt_nextdate"),
        Field::number("NEXTODO", "dbmaintenancenextodo", "rt_nextodo"),
        Field::radios("TASKTYPE", "dbmaintenancetasktype", "task_type",
                      {{1, QStringLiteral("dbmaintenancetasktype1"), QStringLiteral("task_type_1")},
                       {2, QStringLiteral("dbmaintenancetasktype2"), QStringLiteral("task_type_2")}}),
        Field::check("ACTIVE", "dbmaintenanceactive", "task_active"),
        Field::memo("NOTE", "dbmaintenancenote", "task_note").withHeight(60),
    };
    d.required = {"NAME"};
    // Zero is accepted; only values below zero are refused for these four columns.
    d.notNegative = {"FREQDAY", "FREQODO", "LASTODO", "NEXTODO"};
    d.owner = OwnerDecl::currentVehicle();
    d.radios = FilterRadios::activeInactive(12);
    d.colours.dueDate = QStringLiteral("NEXTDATE");
    d.colours.dueOdometer = QStringLiteral("NEXTODO");
    d.changeHandler = QStringLiteral("dbmaintenancenameChange");
    d.tools = {{Perform_, "rt_perform", ToolPlace::AfterRefresh}, {Skip_, "rt_skip", ToolPlace::AfterRefresh}};
    return d;
}

} // namespace

RecurringTaskPage::RecurringTaskPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, recurringDecl(), parent)
{
    // The panel of the Tasks page, under this page's names.
    m_perform = new TaskPerformPanel(this);
    m_perform->setObjectName(QStringLiteral("pnMakeService"));
    m_perform->date()->setObjectName(QStringLiteral("edMakeServiceDate"));
    m_perform->odometer()->setObjectName(QStringLiteral("edMakeServiceOdometer"));
    m_perform->serviceType()->setObjectName(QStringLiteral("tt7"));
    m_perform->expenseType()->setObjectName(QStringLiteral("tt8"));
    m_perform->ok()->setObjectName(QStringLiteral("btnCreateServiceOK"));
    m_perform->cancel()->setObjectName(QStringLiteral("btnCreateServiceCancel"));
    addPanelRow(0, QString(), m_perform);
    connect(button(Perform_), &QPushButton::clicked, this, &RecurringTaskPage::btnCreateService1Click);
    connect(button(Skip_), &QPushButton::clicked, this, &RecurringTaskPage::btnSkipServiceClick);
    connect(m_perform->ok(), &QPushButton::clicked, this, &RecurringTaskPage::btnCreateServiceOKClick);
    connect(m_perform->cancel(), &QPushButton::clicked, this, &RecurringTaskPage::btnCreateServiceCancelClick);
    // Both buttons start disabled and no type is chosen until a row of an active task is clicked.
    taskButtonsOff();
}

void RecurringTaskPage::taskButtonsOff()
{
    button(Perform_)->setEnabled(false);
    button(Skip_)->setEnabled(false);
    // An auto-exclusive radio button cannot be unchecked directly in Qt, so exclusivity is lifted,
    // the button cleared and exclusivity restored. This leaves neither type chosen, and OK then
    // refuses until one is.
    for (QRadioButton* type : {m_perform->serviceType(), m_perform->expenseType()}) {
        type->setAutoExclusive(false);
        type->setChecked(false);
        type->setAutoExclusive(true);
    }
}

void RecurringTaskPage::closePanel()
{
    // Re-enables the grid that btnCreateService1Click disabled, so each way out of the panel must
    // pass through here.
    m_perform->setVisible(false);
    grid()->setEnabled(true);
}

void RecurringTaskPage::pageExtras()
{
    // The base reloads first; the panel and buttons are then reset, because the selection they
    // were set for may be gone.
    RecordPage::pageExtras();
    closePanel();
    taskButtonsOff();
}

void RecurringTaskPage::hideEvent(QHideEvent* event)
{
    // Without this, leaving the page with the panel open would bring the page back with its grid
    // still disabled.
    closePanel();
    RecordPage::hideEvent(event);
}

qint64 RecurringTaskPage::currentTaskId() const
{
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    // Zero when no row is current; every caller treats an id below 1 as no task.
    return row < 0 ? 0 : ds.id(row);
}

void RecurringTaskPage::onRowClick(int row)
{
    // The base handles the row first; the buttons are then turned off, so that only an active,
    // stored task turns them on again below.
    RecordPage::onRowClick(row);
    taskButtonsOff();
    const Dataset& ds = dataset();
    if (row < 0 || ds.id(row) < 1)
        return;
    // An empty type is a service task.
    const QVariant type = ds.originalValue(row, ds.column(QStringLiteral("TASKTYPE")));
    if (type.isNull() || type.toString().isEmpty() || type.toInt() == 1)
        m_perform->serviceType()->setChecked(true);
    else if (type.toInt() == 2)
        m_perform->expenseType()->setChecked(true);
    // Perform and Skip both follow the stored ACTIVE flag, so an inactive task can be neither
    // performed nor skipped.
    const bool active = StoredFormat::toBool(ds.originalValue(row, ds.column(QStringLiteral("ACTIVE"))));
    button(Perform_)->setEnabled(active);
    button(Skip_)->setEnabled(active);
}

void RecurringTaskPage::btnCreateService1Click()
{
    guarded("btnCreateService1Click", [&] {
        if (currentTaskId() < 1)
            return;
        // A vehicle without fill-ups and readings has no last odometer: the edit stays empty
        // rather than offering the 0 the Main page shows for want of one.
        const QString odometer = MainFigures::figureText(
            Odometer::knownLastOdometer(dataModule().connection(), Session::instance().currentVehicle()));
        // The panel's date starts at today and its odometer at the known last reading, or empty
        // when there is none.
        m_perform->open(Clock::today(), odometer);
        openPanel(m_perform, m_perform->date());
        // The grid is locked while the panel is open because OK reads the task from the current
        // row when it is clicked; a changed selection would perform another task.
        grid()->setEnabled(false);
    });
}

void RecurringTaskPage::btnCreateServiceCancelClick()
{
    closePanel();
}

void RecurringTaskPage::btnCreateServiceOKClick()
{
    guarded("btnCreateServiceOKClick", [&] {
        // The task is taken when OK is clicked, which is the row the panel was opened on, since
        // the grid is locked.
        const qint64 id = currentTaskId();
        if (id < 1)
            return;
        RecurringTask::Performance performance;
        OutsideWrite perform;
        perform.button = m_perform->ok()->objectName();
        perform.pendingConflict = false;
        perform.rereadRows = true;
        // Refuses without a chosen type or when the panel's own read refuses. An invalid day is
        // passed on as no day; the vehicle is the session's current one at OK time.
        perform.collect = [&] {
            if (!m_perform->serviceType()->isChecked() && !m_perform->expenseType()->isChecked())
                return false;
            TaskPerformance::Performance typed;
            if (!m_perform->read(typed))
                return false;
            performance.vehicle = Session::instance().currentVehicle();
            performance.day = typed.day.isValid() ? std::optional<QDate>(typed.day) : std::nullopt;
            performance.odometer = typed.odometer;
            performance.closed = typed.closed;
            return true;
        };
        // Runs with the write's connection and stamps the current user and time. It also passes
        // the OdometerReadAll setting and the two catalogue texts msg_61 and msg_62.
        perform.write = [&](Connection& connection) {
            RecurringTask::perform(connection, id, performance, {Session::instance().currentUser(), Clock::now()},
                                   Config::instance().read(ConfigKeys::OdometerReadAll), tr_("msg_61"), tr_("msg_62"));
        };
        // Performing writes a row and changes the task's schedule: both rights count.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        // The Create right is checked above, before anything is collected; Save is checked through
        // this field by writeOutsideSave.
        perform.right = Rights::Operation::Save;
        if (!writeOutsideSave(perform))
            return;
        closePanel();
        // Only Perform is turned off; Skip keeps its state until the next row click.
        button(Perform_)->setEnabled(false);
        Dialogs::instance().information(tr_("msg_85"), tr_("msg_87"));
    });
}

void RecurringTaskPage::btnSkipServiceClick()
{
    guarded("btnSkipServiceClick", [&] {
        const qint64 id = currentTaskId();
        if (id < 1)
            return;
        OutsideWrite skip;
        skip.button = Skip_;
        skip.right = Rights::Operation::Save;
        skip.pendingConflict = false;
        skip.rereadRows = true;
        // Anything but Yes to the question ends the skip without writing.
        skip.collect = [] { return Dialogs::instance().question(tr_("msg_85"), tr_("msg_96")) == Dialogs::Answer::Yes; };
        skip.write = [&](Connection& connection) {
            RecurringTask::skip(connection, id, {Session::instance().currentUser(), Clock::now()});
        };
        if (!writeOutsideSave(skip))
            return;
        // After a skip both buttons stay off until a row is clicked again.
        button(Perform_)->setEnabled(false);
        button(Skip_)->setEnabled(false);
        Dialogs::instance().information(tr_("msg_85"), tr_("msg_95"));
    });
}
