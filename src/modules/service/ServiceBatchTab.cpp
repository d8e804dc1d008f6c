#include "modules/service/ServiceBatchTab.h"

#include "data/AppError.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/SiteFilter.h"
#include "data/StockWithdrawal.h"
#include "data/StoredFormat.h"
#include "pages/record/QuantityInput.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QPushButton>

namespace {

const QString Batches = QStringLiteral("qryServiceBatches");

RecordPageDecl batchesDecl()
{
    RecordPageDecl d;
    d.dataset = Batches;
    d.statement = QStringLiteral("SELECT * FROM PARTINVENTORY WHERE 0");
    d.table = QStringLiteral("PARTINVENTORY");
    d.grid = QStringLiteral("DBGrid36");
    d.gridColumns = {{"ID", "title_36_0"},           {"PARTNUMBER", "title_36_1"}, {"SUPPLIERID", "title_36_2"},
                     {"NAME", "title_36_3"},         {"INSTOCK", "title_36_4"},    {"MANUFACTURER", "title_36_5"},
                     {"DEALER", "title_36_6"},       {"UNITPRICE", "title_36_7"},  {"LOCATION", "title_36_8"},
                     {"BIN", "title_36_9"},          {"POID", "title_36_10"},      {"POUSERID", "title_36_11"},
                     {"USEUP", "title_36_12"},       {"WARRANTYDAY", "title_36_13"}, {"WARRANTYODO", "title_36_14"},
                     {"SITE", "title_36_15"},        {"PARTKIT", "title_36_16"}};
    d.tools = {{QStringLiteral("btnLoadParts"), QStringLiteral("srv_loadparts"), ToolPlace::AfterRefresh},
               {QStringLiteral("btnLoadKits"), QStringLiteral("srv_loadkits"), ToolPlace::AfterRefresh},
               {QStringLiteral("btnAddPart"), QStringLiteral("srv_addpart"), ToolPlace::AfterRefresh}};
    return d;
}

} // namespace

ServiceBatchTab::ServiceBatchTab(DataModule& dataModule, RecordPage& service, QWidget* parent)
    : RecordPage(dataModule, batchesDecl(), parent), m_service(service)
{
    connect(button(QStringLiteral("btnLoadParts")), &QPushButton::clicked, this, &ServiceBatchTab::btnLoadPartsClick);
    connect(button(QStringLiteral("btnLoadKits")), &QPushButton::clicked, this, &ServiceBatchTab::btnLoadKitsClick);
    connect(button(QStringLiteral("btnAddPart")), &QPushButton::clicked, this, &ServiceBatchTab::btnAddPartClick);
}

void ServiceBatchTab::load(bool kits)
{
    const StockWithdrawal::Statement s =
        StockWithdrawal::serviceBatches(kits, Session::instance().currentVehicle(), dataModule().siteFilter().site());
    dataModule().reopen(Batches, s.sql, s.values);
}

void ServiceBatchTab::btnLoadPartsClick()
{
    guarded("btnLoadPartsClick", [&] { load(false); });
}

void ServiceBatchTab::btnLoadKitsClick()
{
    guarded("btnLoadKitsClick", [&] { load(true); });
}

void ServiceBatchTab::btnAddPartClick()
{
    guarded("btnAddPartClick", [&] {
        const Dataset& services = m_service.dataset();
        const int serviceRow = services.currentRow();
        const int batchRow = dataset().currentRow();
        if (serviceRow < 0 || services.id(serviceRow) <= 0 || batchRow < 0 || dataset().id(batchRow) <= 0)
            return;
        Dialogs& dialogs = Dialogs::instance();
        if (StoredFormat::toBool(services.value(serviceRow, QStringLiteral("CLOSED")))) {
            dialogs.warning(tr_("msg_61"), tr_("msg_165"));
            return;
        }
        ServiceWithdrawal w;
        w.serviceId = services.id(serviceRow);
        w.batchId = dataset().id(batchRow);
        w.vehicle = services.value(serviceRow, QStringLiteral("VEHICLEID")).toString();
        w.chosenSite = dataModule().siteFilter().site();
        bool short_ = false;
        OutsideWrite add;
        add.button = QStringLiteral("btnAddPart");
        add.right = Rights::Operation::Create; // a line is created and a batch changed
        add.pendingConflict = false;
        add.collect = [&] {
            const auto typed = QuantityInput::ask(QStringLiteral("msg_82"));
            if (!typed)
                return false;
            w.quantity = *typed;
            return true;
        };
        add.write = [&](Connection& connection) {
            w.user = Session::instance().currentUser();
            w.now = Clock::now();
            short_ = !StockWithdrawal::withdrawForService(connection, w).has_value();
        };
        add.rereadRows = true;
        if (!writeOutsideSave(add))
            return;
        if (short_) {
            dialogs.error(tr_("msg_77"), tr_("msg_83"));
            return;
        }
        dialogs.information(tr_("msg_77"), tr_("msg_76"));
    });
}
