/*
 * A RecordPage over PARTINVENTORY whose grid starts empty and is reopened by the Load buttons. The
 * statement comes from StockWithdrawal::serviceBatches for the current vehicle and the site
 * filter's site. "Add part" hands a LineAppend to the part-lines page given at construction. Its
 * collect step asks for a quantity and checks the stock before any write; its values step fills a
 * ServiceWithdrawal on the write's connection and calls takeForService. After a successful append,
 * this grid is refreshed to show the lowered stock.
 */
#include "modules/service/ServiceBatchTab.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/SiteFilter.h"
#include "data/StockWithdrawal.h"
#include "pages/record/OutsideWriter.h"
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
    // WHERE 0 is false for every row, so the grid opens with PARTINVENTORY's columns but no rows
    // until a Load button reopens it.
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

// Only a reference to the part-lines page is kept, so that page must outlive this tab.
ServiceBatchTab::ServiceBatchTab(DataModule& dataModule, RecordPage& partLines, QWidget* parent)
    : RecordPage(dataModule, batchesDecl(), parent), m_partLines(partLines)
{
    connect(button(QStringLiteral("btnLoadParts")), &QPushButton::clicked, this, &ServiceBatchTab::btnLoadPartsClick);
    connect(button(QStringLiteral("btnLoadKits")), &QPushButton::clicked, this, &ServiceBatchTab::btnLoadKitsClick);
    connect(button(QStringLiteral("btnAddPart")), &QPushButton::clicked, this, &ServiceBatchTab::btnAddPartClick);
}

void ServiceBatchTab::load(bool kits)
{
    // Parts or kits is chosen by the button, and the site is read from the filter at click time;
    // the statement's values go to reopen beside its SQL.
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
        const int batchRow = dataset().currentRow();
        // Nothing happens without a selected batch with a positive id.
        if (batchRow < 0 || dataset().id(batchRow) <= 0)
            return;
        Dialogs& dialogs = Dialogs::instance();
        // The collect and values steps capture w and dialogs by reference, so they may run only
        // while this handler is running.
        ServiceWithdrawal w;
        w.batchId = dataset().id(batchRow);
        w.chosenSite = dataModule().siteFilter().site();
        // The line is the part-lines page's: its right, its owner (the service stored, not
        // closed, as read again inside the transaction), the vehicle it copies and its stamps.
        LineAppend add;
        add.button = QStringLiteral("btnAddPart");
        add.buttonWidget = button(add.button);
        add.collect = [&] {
            // An empty answer ends the add without writing anything.
            const auto typed = QuantityInput::ask(QStringLiteral("msg_82"));
            if (!typed)
                return false;
            w.quantity = *typed;
            // A shortfall is told before anything is written.
            if (!StockWithdrawal::holds(dataModule().connection(), w.batchId, w.quantity)) {
                dialogs.error(tr_("msg_77"), tr_("msg_83"));
                return false;
            }
            return true;
        };
        add.values = [&](Connection& connection) {
            // Filled on the write's connection, so the service key, user and time are those at the
            // moment of writing.
            w.serviceId = m_partLines.ownerKey().toLongLong();
            w.user = Session::instance().currentUser();
            w.now = Clock::now();
            return StockWithdrawal::takeForService(connection, w);
        };
        // When the append is refused or fails, there is no refresh and no message.
        if (!m_partLines.appendLine(add))
            return;
        // The batch's stock as it is now.
        if (dataset().isOpen() && !hasUnsavedEdits())
            dataset().refresh();
        dialogs.information(tr_("msg_77"), tr_("msg_76"));
    });
}
