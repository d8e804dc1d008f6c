/*
 * Shows every tire of the TIRES table, with each tire's TIRETRACK history as a detail page, and a
 * wheel tab where the vehicle's WheelConfigPanel sits beside a TireOperationsPanel. The five
 * operation buttons go through operation. It checks the panel's inputs, takes the tire from the
 * free or the mounted grid, checks the create right, and writes through writeOutsideSave under the
 * save right. It then refreshes just the affected tire row. The vehicle set by filterByVehicle is
 * passed to both panels and kept for the operations. A CommitWatch on TIRES and TIRETRACK keeps
 * the operation grids current when other pages commit.
 */
#include "modules/tires/TiresPage.h"

#include "data/AppError.h"
#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "modules/tires/TireOperationsPanel.h"
#include "modules/tires/TiresPageDecl.h"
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

TiresPage::TiresPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, TiresPageDecl::tires(), parent),
      m_history(new RecordPage(dataModule, TiresPageDecl::history(), this))
{
    // The history page follows the selected tire through the owner link declared in
    // TiresPageDecl::history.
    addDetailPage(m_history, QStringLiteral("tires_history"));

    auto* wheelTab = new QWidget(this);
    m_wheels = new WheelConfigPanel(dataModule, wheelTab);
    // Refresh and Main ask about an unsaved wheel configuration too.
    addLinePage(m_wheels);
    // The operations panel takes the wheel panel, so m_wheels has to exist first.
    m_operations = new TireOperationsPanel(dataModule, *m_wheels, wheelTab);
    auto* layout = new QHBoxLayout(wheelTab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_wheels);
    layout->addWidget(m_operations, 1);
    // The two panels share one widget, placed as a row on the Wheels tab.
    addPanelRow(TiresPageDecl::Wheels, QString(), wheelTab);

    connect(button(QStringLiteral("btnTireMount")), &QPushButton::clicked, this, &TiresPage::btnTireMountClick);
    connect(button(QStringLiteral("btnTireDismount")), &QPushButton::clicked, this, &TiresPage::btnTireDismountClick);
    connect(button(QStringLiteral("btnTireInspection")), &QPushButton::clicked, this, &TiresPage::btnTireInspectionClick);
    connect(button(QStringLiteral("btnTireRepair")), &QPushButton::clicked, this, &TiresPage::btnTireRepairClick);
    connect(button(QStringLiteral("btnTireOther")), &QPushButton::clicked, this, &TiresPage::btnTireOtherClick);
    connect(button(TiresPageDecl::MileageUpdate), &QPushButton::clicked, this, &TiresPage::btnTireMileageUpdateClick);
    connect(button(QStringLiteral("btnOldTireModule")), &QPushButton::clicked, this, &TiresPage::btnOldTireModuleClick);
    // Price rule: an original tire of a new vehicle cost nothing.
    connect(editor<QCheckBox>(QStringLiteral("ORIGINAL")), &QCheckBox::clicked, this, [this](bool checked) {
        // Guarded under the handler's name, so an error is reported against it.
        guarded("dbtiresoriginalChange", [&] {
            // Only ticking the box sets the price to 0. Unticking leaves the price as it is.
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
    // Kept as the vehicle of every operation written from this page.
    m_vehicle = vehicle;
    m_wheels->filterByVehicle(vehicle);
    m_operations->showVehicle(vehicle);
}

void TiresPage::tabShown(int tab)
{
    // The wheel tab needs the room of the inventory grid and the history.
    grid()->setVisible(tab == TiresPageDecl::Inventory);
    // There may be no detail tab control, so the history is hidden only when one exists.
    if (QTabWidget* history = detailPages())
        history->setVisible(tab == TiresPageDecl::Inventory);
    if (tab == TiresPageDecl::Wheels)
        m_operations->DBGrid63CellClick();
}

void TiresPage::onRowClick(int row)
{
    RecordPage::onRowClick(row);
    // A row not yet saved has an ID below 1, and its mileage cannot be updated.
    button(TiresPageDecl::MileageUpdate)->setEnabled(dataset().id(row) >= 1);
}

void TiresPage::onNew(int row)
{
    RecordPage::onNew(row);
    button(TiresPageDecl::MileageUpdate)->setEnabled(false);
}

void TiresPage::pageExtras()
{
    RecordPage::pageExtras();
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    // currentRow is -1 when the grid is empty, which keeps the button disabled.
    button(TiresPageDecl::MileageUpdate)->setEnabled(row >= 0 && ds.id(row) >= 1);
}

void TiresPage::writeBeforeRow(Connection& connection, int row)
{
    // The mileage is that of the tire's history, whenever the tire is saved.
    Dataset& ds = dataset();
    // When no sum comes back, MILEAGE keeps the value it had.
    if (const std::optional<double> sum = TireRecords::mileageSum(connection, ds.value(row, QStringLiteral("TIREID")).toString()))
        ds.setValue(row, QStringLiteral("MILEAGE"), *sum);
}

quint32 TiresPage::rowColour(int row) const
{
    // Inactive tires use the inactive-or-closed colour, and every other tire uses the base colour.
    return StoredFormat::toBool(dataset().value(row, QStringLiteral("INACTIVE"))) ? RowColouring::InactiveOrClosed
                                                                                   : RowColouring::Base;
}

void TiresPage::loadLists()
{
    RecordPage::loadLists();
    // The operations panel's pick lists are loaded with the page's lists.
    m_operations->loadLists();
}

void TiresPage::btnOldTireModuleClick()
{
    guarded("btnOldTireModuleClick", [&] {
        // With no module opener in the session, the click does nothing.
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
        // Position, odometer and the free text are checked for this kind. Any lack gives the same
        // msg_37 warning, and focus moves only for missing other text.
        const TireOperationRule::Lack lack = TireOperationRule::lacking(
            kind, m_operations->position(), m_operations->odometerText(mount), m_operations->otherText()->text());
        if (lack != TireOperationRule::Lack::Nothing) {
            dialogs.warning(tr_("msg_64"), tr_("msg_37"));
            if (lack == TireOperationRule::Lack::OtherText)
                m_operations->otherText()->setFocus();
            return;
        }
        // A mount takes a free tire. Every other operation takes a mounted one.
        const Dataset& source = mount ? m_operations->available() : m_operations->mounted();
        const int row = source.currentRow();
        // An empty selection, or a row not yet saved, is ignored without a message.
        if (row < 0 || source.id(row) < 1)
            return;
        // Every number is taken before anything is written.
        TireRecords::Operation op;
        if (!m_operations->takeInputs(mount, op))
            return;
        op.kind = kind;
        op.tireId = source.value(row, QStringLiteral("TIREID")).toString();
        op.vehicle = m_vehicle;
        // Only a mount stores a position. Otherwise it is 0.
        op.position = mount ? m_operations->position().toInt() : 0;
        // Other stores the typed text. The other kinds store the catalogue text for their kind.
        op.text = kind == Kind::Other ? m_operations->otherText()->text() : tr_(TireOperationRule::operationTextId(kind));
        // A trip is tied only to an inspection, a repair or another operation.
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
        // Both inventories are told before the write starts, since the lambda below refreshes
        // them.
        for (Dataset* ds : inventories)
            ds->startOutsideWrite();
        write.write = [&](Connection& connection) {
            result = TireRecords::perform(connection, op);
            // Refused (the tire or position taken, not mounted, below its mount): nothing was
            // written, and nothing is read again before the message.
            if (result.outcome != Outcome::Done) {
                const TireOperationRule::Message told = TireOperationRule::message(kind, result.outcome);
                QStringList args;
                // Only a taken position gets an argument. For example, position 3 passes "3" into
                // the message.
                if (result.outcome == Outcome::PositionTaken)
                    args << QString::number(op.position);
                // Throwing a WriteRefusal ends the write with the message's text as a warning.
                throw WriteRefusal(QStringLiteral("msg_64"), told.textId, WriteRefusal::Kind::Warning, args);
            }
            for (Dataset* ds : inventories)
                if (ds->isOpen() && !ds->hasChanges())
                    ds->refreshRows({tireRow}, true);
        };
        if (!writeOutsideSave(write))
            return;
        // The grids are refreshed and the cell click repeated only after a successful write.
        m_operations->refreshGrids();
        if (mount)
            m_operations->DBGrid63CellClick();
        cellClick();
        // The success text comes from the same message table as the refusals, looked up with the
        // Done outcome.
        dialogs.information(tr_("msg_64"), tr_(TireOperationRule::message(kind, result.outcome).textId));
    });
}

// Each button passes its handler name for error reports and its button name for the write.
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
        // As with the operations, an empty selection or a row not yet saved is ignored.
        if (row < 0 || ds.id(row) < 1)
            return;
        const qint64 id = ds.id(row);
        OutsideWrite write;
        write.button = TiresPageDecl::MileageUpdate;
        write.right = Rights::Operation::Save;
        write.rereadRows = true;
        write.write = [&](Connection& connection) {
            // The tire is updated by its row ID, with the current user and time.
            TireRecords::updateMileage(connection, id, Session::instance().currentUser(), Clock::now());
        };
        if (writeOutsideSave(write))
            Dialogs::instance().information(tr_("msg_64"), tr_("msg_184"));
    });
}
