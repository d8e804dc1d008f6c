#include "modules/service/ServiceLabourTab.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/LabourLine.h"
#include "data/StoredFormat.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QPushButton>

namespace {

const QString Tasks = QStringLiteral("qryServiceTasks");

RecordPageDecl tasksDecl()
{
    RecordPageDecl d;
    d.dataset = Tasks;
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

ServiceLabourTab::ServiceLabourTab(DataModule& dataModule, RecordPage& service, QWidget* parent)
    : RecordPage(dataModule, tasksDecl(), parent), m_service(service)
{
    connect(button(QStringLiteral("btnLoadLaborTasks")), &QPushButton::clicked, this,
            &ServiceLabourTab::btnLoadLaborTasksClick);
    connect(button(QStringLiteral("btnAddLaborTask")), &QPushButton::clicked, this,
            &ServiceLabourTab::btnAddLaborTaskClick);
}

void ServiceLabourTab::btnLoadLaborTasksClick()
{
    guarded("btnLoadLaborTasksClick", [&] { dataModule().reopen(Tasks, LabourLine::tasksStatement()); });
}

void ServiceLabourTab::btnAddLaborTaskClick()
{
    guarded("btnAddLaborTaskClick", [&] {
        const Dataset& services = m_service.dataset();
        const int serviceRow = services.currentRow();
        const int taskRow = dataset().currentRow();
        if (serviceRow < 0 || services.id(serviceRow) <= 0 || taskRow < 0 || dataset().id(taskRow) <= 0)
            return;
        Dialogs& dialogs = Dialogs::instance();
        if (StoredFormat::toBool(services.value(serviceRow, QStringLiteral("CLOSED")))) {
            dialogs.warning(tr_("msg_61"), tr_("msg_165"));
            return;
        }
        const qint64 service = services.id(serviceRow);
        const qint64 task = dataset().id(taskRow);
        const QString vehicle = services.value(serviceRow, QStringLiteral("VEHICLEID")).toString();
        OutsideWrite add;
        add.button = QStringLiteral("btnAddLaborTask");
        add.right = Rights::Operation::Create;
        add.pendingConflict = false;
        add.collect = [&] {
            return dialogs.question(tr_("msg_191"), tr_("msg_193")) == Dialogs::Answer::Yes;
        };
        add.write = [&](Connection& connection) {
            LabourLine::add(connection, service, task, vehicle, Session::instance().currentUser(), Clock::now());
        };
        if (writeOutsideSave(add))
            dialogs.information(tr_("msg_191"), tr_("msg_192"));
    });
}
