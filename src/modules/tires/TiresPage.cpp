#include "modules/tires/TiresPage.h"

#include "data/AppError.h"
#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "modules/tires/TireOperationsPanel.h"
#include "modules/tires/WheelConfigPanel.h"
#include "pages/record/ModuleOpener.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RowColouring.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

enum Tab { Inventory, Wheels };

const QString MileageUpdate_ = QStringLiteral("btnTireMileageUpdate");

RecordPageDecl tiresDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblTires");
    d.table = QStringLiteral("TIRES");
    d.buttons = ButtonNames::standard(QStringLiteral("Tires"), 43, 25, 0);
    d.grid = QStringLiteral("DBGrid57");
    d.gridColumns = {{"ID", "title_57_1"},      {"TIREID", "title_57_2"},   {"DOT", "title_57_3"},
                     {"TYPE", "title_57_4"},    {"MANUFACTURER", "title_57_5"}, {"MODEL", "title_57_6"},
                     {"SIZE", "title_57_7"},    {"PURDATE", "title_57_8"},  {"MILEAGE", "title_57_9"},
                     {"VEHICLE", "title_57_10"}, {"POSITION", "title_57_11"}, {"MOUNTED", "title_57_12"},
                     {"INACTIVE", "title_57_13"}};
    d.fields = {
        Field::text("TIREID", "dbtiresid", "tires_id").atNew(AtNew::recordCode(ConfigKeys::TirePrefix)),
        Field::text("DOT", "dbtiresdot", "tires_dot"),
        Field::role("MANUFACTURER", "dbtiresmanufacturer", "tires_manufacturer", RoleSource::partners({"MANUFACTURER"}))
            .withAdd("btnadd81"),
        Field::pick("MODEL", "dbtiresmodel", "tires_model", 15).withAdd("btnadd29"),
        Field::check("INACTIVE", "dbtiresinactive", "tires_inactive"),
        Field::pick("TYPE", "dbtirestype", "tires_type", 38).withAdd("btnadd30"),
        Field::text("SIZE", "dbtiressize", "tires_size"),
        Field::role("DEALER", "dbtiresdealer", "tires_dealer", RoleSource::partners({"DEALER"})).withAdd("btnadd82"),
        Field::number("PURPRICE", "dbtirespurchaseprice", "tires_price"),
        Field::check("USED", "dbtiresused", "tires_used"),
        Field::check("ORIGINAL", "dbtiresoriginal", "tires_original"),
        Field::number("PURODO", "dbtirespurchasemileage", "tires_purodo"),
        Field::number("WARODO", "dbtireswarrantyodometer", "tires_warodo"),
        Field::date("WARDATE", "dbtireswarrantydate", "tires_wardate"),
        Field::date("PURDATE", "dbtirespurchasedate", "tires_purdate").atNew(AtNew::today()),
        Field::pick("ACCOUNT", "dbtiresaccount", "tires_account", 44).withAdd("btnadd89"),
    };
    d.required = {"TIREID", "PURDATE"};
    d.listLoader = QStringLiteral("LoadTiresLists");
    d.changeHandler = QStringLiteral("dbtiresidChange");
    d.pageControl = QStringLiteral("PageControl17");
    d.tabs = {QStringLiteral("tires_tab_inventory"), QStringLiteral("tires_tab_wheels")};
    d.tools = {{QStringLiteral("btnOldTireModule"), QStringLiteral("tires_oldmodule"), ToolPlace::AfterRefresh},
               {MileageUpdate_, QStringLiteral("tires_mileageupdate"), ToolPlace::AfterRefresh}};
    d.details.tabControl = QStringLiteral("pgtirehistory");
    return d;
}

// The selected tire's operations, with their Export only.
RecordPageDecl historyDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("qryTireTrack");
    d.table = QStringLiteral("TIRETRACK");
    d.buttons.exportButton = QStringLiteral("btnExport27");
    d.grid = QStringLiteral("DBGrid65");
    d.gridColumns = {{"ID", "title_65_1"},          {"DATE", "title_65_2"},       {"ODOMETER", "title_65_3"},
                     {"VEHICLE", "title_65_4"},     {"POSITION", "title_65_5"},   {"MILEAGE", "title_65_6"},
                     {"MOUNT", "title_65_7"},       {"DISMOUNT", "title_65_8"},   {"INSPECTION", "title_65_9"},
                     {"REPAIR", "title_65_10"},     {"OTHER", "title_65_11"},     {"OPERATION", "title_65_12"},
                     {"COST", "title_65_13"},       {"GARAGE", "title_65_14"},    {"TECHNICIAN", "title_65_15"},
                     {"TREAD", "title_65_16"},      {"PRESSURE", "title_65_17"}};
    d.owner = OwnerDecl{QStringLiteral("tblTires"), QStringLiteral("TIREID"), QStringLiteral("TIREID")};
    d.arrangement = Arrangement::EditedInGrid;
    return d;
}

} // namespace

TiresPage::TiresPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, tiresDecl(), parent), m_history(new RecordPage(dataModule, historyDecl(), this))
{
    addDetailPage(m_history, QStringLiteral("tires_history"));

    auto* wheelTab = new QWidget(this);
    m_wheels = new WheelConfigPanel(dataModule, wheelTab);
    // Refresh and Main ask about an unsaved wheel configuration too.
    addLinePage(m_wheels);
    m_operations = new TireOperationsPanel(dataModule, *m_wheels, wheelTab);
    auto* layout = new QHBoxLayout(wheelTab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wheels);
    layout->addWidget(m_operations, 1);
    addPanelRow(Wheels, QString(), wheelTab);

    connect(button(QStringLiteral("btnTireMount")), &QPushButton::clicked, this, &TiresPage::btnTireMountClick);
    connect(button(QStringLiteral("btnTireDismount")), &QPushButton::clicked, this, &TiresPage::btnTireDismountClick);
    connect(button(QStringLiteral("btnTireInspection")), &QPushButton::clicked, this, &TiresPage::btnTireInspectionClick);
    connect(button(QStringLiteral("btnTireRepair")), &QPushButton::clicked, this, &TiresPage::btnTireRepairClick);
    connect(button(QStringLiteral("btnTireOther")), &QPushButton::clicked, this, &TiresPage::btnTireOtherClick);
    connect(button(MileageUpdate_), &QPushButton::clicked, this, &TiresPage::btnTireMileageUpdateClick);
    connect(button(QStringLiteral("btnOldTireModule")), &QPushButton::clicked, this, &TiresPage::btnOldTireModuleClick);
    // Price rule: an original tire of a new vehicle cost nothing.
    connect(editor<QCheckBox>(QStringLiteral("ORIGINAL")), &QCheckBox::clicked, this, [this](bool checked) {
        guarded("dbtiresoriginalChange", [&] {
            if (checked)
                setEditorText(QStringLiteral("PURPRICE"), QStringLiteral("0"));
        });
    });
    connect(this, &RecordPage::currentTabChanged, this, &TiresPage::tabShown);
    // Tires mounted or freed by other pages or installations show in the operation grids.
    new CommitWatch(dataModule, {QStringLiteral("TIRES"), QStringLiteral("TIRETRACK")},
                    [this](const CommitNotice&) { m_operations->refreshGrids(); }, this);
}

void TiresPage::filterByVehicle(const QString& vehicle)
{
    RecordPage::filterByVehicle(vehicle);
    m_vehicle = vehicle;
    m_wheels->filterByVehicle(vehicle);
    m_operations->showVehicle(vehicle);
}

void TiresPage::tabShown(int tab)
{
    // The wheel tab needs the room of the inventory grid and the history.
    grid()->setVisible(tab == Inventory);
    if (QTabWidget* history = detailPages())
        history->setVisible(tab == Inventory);
    if (tab == Wheels)
        m_operations->DBGrid63CellClick();
}

void TiresPage::onRowClick(int row)
{
    RecordPage::onRowClick(row);
    button(MileageUpdate_)->setEnabled(dataset().id(row) >= 1);
}

void TiresPage::onNew(int row)
{
    RecordPage::onNew(row);
    button(MileageUpdate_)->setEnabled(false);
}

void TiresPage::pageExtras()
{
    RecordPage::pageExtras();
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    button(MileageUpdate_)->setEnabled(row >= 0 && ds.id(row) >= 1);
}

void TiresPage::writeBeforeRow(Connection& connection, int row)
{
    // The mileage is that of the tire's history, whenever the tire is saved.
    Dataset& ds = dataset();
    if (const std::optional<double> sum = TireRecords::mileageSum(connection, ds.value(row, QStringLiteral("TIREID")).toString()))
        ds.setValue(row, QStringLiteral("MILEAGE"), *sum);
}

quint32 TiresPage::rowColour(int row) const
{
    return StoredFormat::toBool(dataset().value(row, QStringLiteral("INACTIVE"))) ? RowColouring::InactiveOrClosed
                                                                                   : RowColouring::Base;
}

void TiresPage::loadLists()
{
    RecordPage::loadLists();
    m_operations->loadLists();
}

void TiresPage::btnOldTireModuleClick()
{
    guarded("btnOldTireModuleClick", [&] {
        if (ModuleOpener* opener = Session::instance().moduleOpener())
            opener->openModule(QStringLiteral("tire"));
    });
}

// --- operations ------------------------------------------------------------------------------

void TiresPage::operation(const char* procedure, const QString& buttonName, TireRecords::Kind kind)
{
    using TireRecords::Kind;
    using TireRecords::Outcome;
    guarded(procedure, [&] {
        Dialogs& dialogs = Dialogs::instance();
        const bool mount = kind == Kind::Mount;
        const TireOperationRule::Lack lack = TireOperationRule::lacking(
            kind, m_operations->position(), m_operations->odometerText(mount), m_operations->otherText()->text());
        if (lack != TireOperationRule::Lack::Nothing) {
            dialogs.warning(tr_("msg_64"), tr_("msg_37"));
            if (lack == TireOperationRule::Lack::OtherText)
                m_operations->otherText()->setFocus();
            return;
        }
        const Dataset& source = mount ? m_operations->available() : m_operations->mounted();
        const int row = source.currentRow();
        if (row < 0 || source.id(row) < 1)
            return;
        // Every number is taken before anything is written.
        TireRecords::Operation op;
        if (!m_operations->takeInputs(mount, op))
            return;
        op.kind = kind;
        op.tireId = source.value(row, QStringLiteral("TIREID")).toString();
        op.vehicle = m_vehicle;
        op.position = mount ? m_operations->position().toInt() : 0;
        op.text = kind == Kind::Other ? m_operations->otherText()->text() : tr_(TireOperationRule::operationTextId(kind));
        op.trip = mount || kind == Kind::Dismount ? std::nullopt : m_operations->chosenTrip();
        op.user = Session::instance().currentUser();
        op.now = Clock::now();
        // A history row is created and the tire changed: both rights.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        TireRecords::Result result;
        OutsideWrite write;
        write.button = buttonName;
        write.right = Rights::Operation::Save;
        write.rereadRows = true;
        // The operation changes the tire's row alone among the tires: the inventory and the
        // free tires take that row again, not every tire (the mounted tires and the history,
        // a few rows, are read again as they follow the commit).
        const qint64 tireRow = source.id(row);
        const std::vector<Dataset*> inventories{&dataset(), &m_operations->available()};
        for (Dataset* ds : inventories)
            ds->startOutsideWrite();
        write.write = [&](Connection& connection) {
            result = TireRecords::perform(connection, op);
            // Refused (the tire or position taken, not mounted, below its mount): nothing was
            // written, and nothing is read again before the message.
            if (result.outcome != Outcome::Done) {
                const TireOperationRule::Message told = TireOperationRule::message(kind, result.outcome);
                QStringList args;
                if (result.outcome == Outcome::PositionTaken)
                    args << QString::number(op.position);
                throw WriteRefusal(QStringLiteral("msg_64"), told.textId, WriteRefusal::Kind::Warning, args);
            }
            for (Dataset* ds : inventories)
                if (ds->isOpen() && !ds->hasChanges())
                    ds->refreshRows({tireRow}, true);
        };
        if (!writeOutsideSave(write))
            return;
        m_operations->refreshGrids();
        if (mount)
            m_operations->DBGrid63CellClick();
        cellClick();
        dialogs.information(tr_("msg_64"), tr_(TireOperationRule::message(kind, result.outcome).textId));
    });
}

void TiresPage::btnTireMountClick()
{
    operation("btnTireMountClick", QStringLiteral("btnTireMount"), TireRecords::Kind::Mount);
}

void TiresPage::btnTireDismountClick()
{
    operation("btnTireDismountClick", QStringLiteral("btnTireDismount"), TireRecords::Kind::Dismount);
}

void TiresPage::btnTireInspectionClick()
{
    operation("btnTireInspectionClick", QStringLiteral("btnTireInspection"), TireRecords::Kind::Inspection);
}

void TiresPage::btnTireRepairClick()
{
    operation("btnTireRepairClick", QStringLiteral("btnTireRepair"), TireRecords::Kind::Repair);
}

void TiresPage::btnTireOtherClick()
{
    operation("btnTireOtherClick", QStringLiteral("btnTireOther"), TireRecords::Kind::Other);
}

void TiresPage::btnTireMileageUpdateClick()
{
    guarded("btnTireMileageUpdateClick", [&] {
        const Dataset& ds = dataset();
        const int row = ds.currentRow();
        if (row < 0 || ds.id(row) < 1)
            return;
        const qint64 id = ds.id(row);
        OutsideWrite write;
        write.button = MileageUpdate_;
        write.right = Rights::Operation::Save;
        write.rereadRows = true;
        write.write = [&](Connection& connection) {
            TireRecords::updateMileage(connection, id, Session::instance().currentUser(), Clock::now());
        };
        if (writeOutsideSave(write))
            Dialogs::instance().information(tr_("msg_64"), tr_("msg_184"));
    });
}
