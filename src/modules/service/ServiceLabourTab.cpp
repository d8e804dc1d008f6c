/*
 * Lists catalogue tasks in a grid that starts empty and fills only when the load button reopens
 * its dataset under the labour-line statement. Adding a task does not write anything here. The tab
 * builds a LineAppend and passes it to the labour-lines page it was given at construction. The
 * LineAppend's collect asks the user to confirm, and its values read the task's column values on
 * the connection it is handed. That page's appendLine then decides whether the line is written.
 */
#include "modules/service/ServiceLabourTab.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "modules/service/store/LabourLine.h"
#include "pages/record/OutsideWriter.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QPushButton>

namespace {

const QString Tasks = QStringLiteral("qryServiceTasks");

RecordPageDecl tasksDecl()
{
    RecordPageDecl d;
    d.dataset = Tasks;
    // Selects no rows, so the grid shows nothing until btnLoadLaborTasksClick replaces the
    // statement.
    d.statement = QStringLiteral("SELECT * FROM SERVICEITEM WHERE 0");
    d.table = QStringLiteral("SERVICEITEM");
    d.grid = QStringLiteral("DBGrid67");
    d.gridColumns = {{"ID", "title_67_0"},      {"CODE", "title_67_1"},    {"CATEGORY", "title_67_2"},
                     {"NAME", "title_67_3"},    {"SUBJECT", "title_67_4"}, {"STDHOUR", "title_67_5"},
                     {"STDLABRPRICE", "title_67_6"}, {"TOTALLABPRICE", "title_67_7"}};
    d.tools = {{QStringLiteral("btnLoadLaborTasks"), QStringLiteral("srv_loadlabor"), ToolPlace::AfterRefresh},
               {QStringLiteral("btnAddLaborTask"), QStringLiteral("srv_addlabor"), ToolPlace::AfterRefresh}};
    return d;
}

} // namespace

ServiceLabourTab::ServiceLabourTab(DataModule& dataModule, RecordPage& labourLines, QWidget* parent)
    : RecordPage(dataModule, tasksDecl(), parent), m_labourLines(labourLines)
{
    connect(button(QStringLiteral("btnLoadLaborTasks")), &QPushButton::clicked, this,
            &ServiceLabourTab::btnLoadLaborTasksClick);
    connect(button(QStringLiteral("btnAddLaborTask")), &QPushButton::clicked, this,
            &ServiceLabourTab::btnAddLaborTaskClick);
}

void ServiceLabourTab::btnLoadLaborTasksClick()
{
    // Reopens the same dataset name under the statement LabourLine provides; each click runs the
    // query again.
    guarded("btnLoadLaborTasksClick", [&] { dataModule().reopen(Tasks, LabourLine::tasksStatement()); });
}

void ServiceLabourTab::btnAddLaborTaskClick()
{
    guarded("btnAddLaborTaskClick", [&] {
        const int taskRow = dataset().currentRow();
        // With no selection, or a row whose id is 0 or less, the click does nothing and shows no
        // message.
        if (taskRow < 0 || dataset().id(taskRow) <= 0)
            return;
        Dialogs& dialogs = Dialogs::instance();
        const qint64 task = dataset().id(taskRow);
        // The line is the labour-lines page's, under its owner's rules.
        LineAppend add;
        add.button = QStringLiteral("btnAddLaborTask");
        add.buttonWidget = button(add.button);
        // Both lambdas capture locals by reference (dialogs, task), so they may only be called
        // while appendLine runs inside this body.
        add.collect = [&] { return dialogs.question(tr_("msg_191"), tr_("msg_193")) == Dialogs::Answer::Yes; };
        add.values = [&](Connection& connection) { return LabourLine::taskValues(connection, task); };
        // The confirmation is shown only when appendLine reports that the line was added.
        if (m_labourLines.appendLine(add))
            dialogs.information(tr_("msg_191"), tr_("msg_192"));
    });
}
