/*
 * Builds the two-tab tire panel that sits beside the wheel drawing. The first tab holds the free
 * tires, a position picker and the mount inputs. The second holds the current vehicle's mounted
 * tires, the operation inputs and buttons, and a trip picker. Both sides keep their inputs in one
 * PlainValues store under the names tire<side><input>, and takeInputs reads them back into a
 * TireRecords::Operation. Grid clicks and tab switches keep the Mount and operation buttons, the
 * free-position list and the mark on WheelConfigPanel's drawing in step with the selected row.
 * showVehicle, refreshGrids and loadLists are the calls the owning page makes to reload it.
 */
#include "modules/tires/TireOperationsPanel.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/OwnedRows.h"
#include "modules/tires/store/TireRecords.h"
#include "modules/tires/TireTripPicker.h"
#include "modules/tires/WheelConfigPanel.h"
#include "modules/tires/WheelDrawing.h"
#include "pages/record/DateEdit.h"
#include "pages/record/ListAddButton.h"
#include "pages/record/ListLoader.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordGrid.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The Mount button and the four operations of the mounted tab. MountedOperations_ is also the
// order in which mountedTab pairs them with their captions.
const QString Mount_ = QStringLiteral("btnTireMount");
const QStringList MountedOperations_ = {QStringLiteral("btnTireDismount"), QStringLiteral("btnTireRepair"),
                                        QStringLiteral("btnTireInspection"), QStringLiteral("btnTireOther")};

QList<GridColumn> availableColumns()
{
    return {{"ID", "title_63_1"},       {"TIREID", "title_63_2"},  {"DOT", "title_63_3"},    {"SIZE", "title_63_4"},
            {"MANUFACTURER", "title_63_5"}, {"MODEL", "title_63_6"}, {"TYPE", "title_63_7"}, {"MILEAGE", "title_63_8"},
            {"PURDATE", "title_63_9"},  {"ORIGINAL", "title_63_10"}, {"USED", "title_63_11"},
            {"WARDATE", "title_63_12"}, {"WARODO", "title_63_13"}};
}

// The mounted grid shows the same columns as the free grid, with POSITION inserted at index 1,
// right after ID.
QList<GridColumn> mountedColumns()
{
    QList<GridColumn> columns = availableColumns();
    columns.insert(1, {"POSITION", "title_64_2"});
    return columns;
}

QPushButton* namedButton(const QString& name, const char* captionId, QWidget* parent)
{
    auto* b = new QPushButton(tr_(captionId), parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TireOperationsPanel::TireOperationsPanel(DataModule& dataModule, WheelConfigPanel& wheels, QWidget* parent)
    : QWidget(parent), m_dataModule(dataModule), m_wheels(wheels), m_tabs(new QTabWidget(this))
{
    m_tabs->setObjectName(QStringLiteral("PageControl18"));
    m_tabs->addTab(availableTab(), tr_("tires_tab_available"));
    m_tabs->addTab(mountedTab(), tr_("tires_tab_mounted"));
    // Tab 0 clears the drawing mark (0 means no mark) and rebuilds the free positions for the
    // selected free tire. Any other tab marks the selected mounted tire's position instead.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 0) {
            m_wheels.drawing()->setMark(0);
            DBGrid63CellClick();
        } else {
            DBGrid64CellClick();
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
}

// Wraps the picker in a row with a "+" button. The button adds a person in the TECHNICIAN role or
// a partner in the GARAGE role, reloads every picker through loadLists, and then selects the new
// value in this combo. The combo is also registered in m_technicians or m_garages, so that
// loadLists fills it.
PickCombo* TireOperationsPanel::roleCombo(const QString& name, const char* captionId, const char* addButton,
                                          bool technician, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* combo = static_cast<PickCombo*>(m_inputs.add(name, QLatin1String(captionId), Values::pick(), row));
    (technician ? m_technicians : m_garages).append(combo);
    auto* add = new QPushButton(QStringLiteral("+"), row);
    add->setObjectName(QLatin1String(addButton));
    add->setFixedWidth(28);
    connect(add, &QPushButton::clicked, this, [this, combo, technician, addButton] {
        // The log name is built from the button name; for example, btnadd83 becomes
        // "btnadd83Click".
        guarded((QByteArray(addButton) + "Click").constData(), [&] {
            ListAddButton::addRoleEntry(
                m_dataModule, technician ? RoleSource::people({"TECHNICIAN"}) : RoleSource::partners({"GARAGE"}),
                [this] { loadLists(); }, [combo](const QString& value) { combo->setValue(value); });
        });
    });
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(combo, 1);
    h->addWidget(add);
    row->setProperty("pickerRow", true);
    return combo;
}

void TireOperationsPanel::addInputs(QFormLayout* form, const char* side, const char* technicianAdd,
                                    const char* garageAdd, QWidget* tab)
{
    // For example, side "mount" and input "odometer" give "tiremountodometer", the name that
    // odometerText and takeInputs read back.
    const auto name = [side](const char* input) { return QLatin1String("tire") + QLatin1String(side) + QLatin1String(input); };
    const auto add = [&](const char* input, const char* captionId, ValueKindPtr kind) {
        form->addRow(tr_(captionId), m_inputs.add(name(input), QLatin1String(captionId), std::move(kind), tab));
    };
    // The odometer is needed; cost, tread and pressure may stay empty.
    add("odometer", "tires_odometer", Values::number({.required = true}));
    add("cost", "tires_cost", Values::number());
    add("tread", "tires_tread", Values::number());
    add("pressure", "tires_pressure", Values::number());
    // The form receives the wrapper row returned by parentWidget, so the combo and its "+" button
    // sit on one form line.
    form->addRow(tr_("tires_technician"), roleCombo(name("technician"), "tires_technician", technicianAdd, true, tab)->parentWidget());
    form->addRow(tr_("tires_garage"), roleCombo(name("garage"), "tires_garage", garageAdd, false, tab)->parentWidget());
    QWidget* note = m_inputs.add(name("note"), QStringLiteral("tires_note"), Values::memo(), tab);
    note->setMaximumHeight(60);
    form->addRow(tr_("tires_note"), note);
}

QWidget* TireOperationsPanel::availableTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabSheet59"));
    m_availableGrid = new RecordGrid(available(), tab);
    m_availableGrid->setObjectName(QStringLiteral("DBGrid63"));
    m_availableGrid->setColumns(availableColumns());
    connect(m_availableGrid, &RecordGrid::rowClicked, this, &TireOperationsPanel::DBGrid63CellClick);
    m_position = new QComboBox(tab);
    m_position->setObjectName(QStringLiteral("cbmountposition"));
    m_mountDate = DateEdit::withCalendar(QStringLiteral("tiremountdate"), tab);
    auto* form = new QFormLayout;
    form->addRow(tr_("tires_position"), m_position);
    form->addRow(tr_("tires_date"), m_mountDate);
    addInputs(form, "mount", "btnadd83", "btnadd84", tab);
    // m_mount is assigned inside the addRow call. refreshGrids and DBGrid63CellClick switch it on
    // and off later.
    form->addRow(QString(), m_mount = namedButton(Mount_, "tires_mount", tab));
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(m_availableGrid, 1);
    layout->addLayout(form);
    return tab;
}

QWidget* TireOperationsPanel::mountedTab()
{
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabSheet60"));
    m_mountedGrid = new RecordGrid(mounted(), tab);
    m_mountedGrid->setObjectName(QStringLiteral("DBGrid64"));
    m_mountedGrid->setColumns(mountedColumns());
    connect(m_mountedGrid, &RecordGrid::rowClicked, this, &TireOperationsPanel::DBGrid64CellClick);
    m_dismountDate = DateEdit::withCalendar(QStringLiteral("tiredismountdate"), tab);
    m_other = static_cast<QLineEdit*>(
        m_inputs.add(QStringLiteral("tiredismountother"), QStringLiteral("tires_otheroperation"), Values::text(), tab));
    auto* form = new QFormLayout;
    form->addRow(tr_("tires_date"), m_dismountDate);
    addInputs(form, "dismount", "btnadd85", "btnadd86", tab);
    form->addRow(tr_("tires_otheroperation"), m_other);
    auto* buttons = new QHBoxLayout;
    // The captions run in the same order as MountedOperations_: dismount, repair, inspection,
    // other. The loop is bounded by MountedOperations_, so the two lists must stay the same
    // length.
    const char* captions[] = {"tires_dismount", "tires_repair", "tires_inspection", "tires_other"};
    for (int i = 0; i < MountedOperations_.size(); ++i) {
        m_operations << namedButton(MountedOperations_[i], captions[i], tab);
        buttons->addWidget(m_operations.last());
    }
    form->addRow(QString(), buttons);

    auto* trip = m_tripPicker = new TireTripPicker(tab);
    // Toggling the trip box reloads the trips through cbtiretriponlyactiveChange.
    connect(trip, &TireTripPicker::openOnlyToggled, this, &TireOperationsPanel::cbtiretriponlyactiveChange);

    // The trip choice below the inputs: beside them the tab would be wider than a 1280-pixel
    // window next to the wheel drawing.
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(m_mountedGrid, 1);
    layout->addLayout(form);
    layout->addWidget(trip);
    return tab;
}

Dataset& TireOperationsPanel::available() const
{
    return m_dataModule.dataset(QStringLiteral("qryTireAvailable"));
}

Dataset& TireOperationsPanel::mounted() const
{
    return m_dataModule.dataset(QStringLiteral("qryTireMounted"));
}

QString TireOperationsPanel::odometerText(bool mount) const
{
    return m_inputs.text(mount ? QStringLiteral("tiremountodometer") : QStringLiteral("tiredismountodometer"));
}

bool TireOperationsPanel::takeInputs(bool mount, TireRecords::Operation& op) const
{
    const QString side = mount ? QStringLiteral("tiremount") : QStringLiteral("tiredismount");
    std::optional<double> odometer;
    // The reads stop at the first input that is not a number and return false. The fields read
    // before it are already written into op by then.
    if (!m_inputs.number(side + QLatin1String("odometer"), odometer)
        || !m_inputs.number(side + QLatin1String("cost"), op.cost)
        || !m_inputs.number(side + QLatin1String("tread"), op.tread)
        || !m_inputs.number(side + QLatin1String("pressure"), op.pressure))
        return false;
    // An empty odometer reaches the operation as 0.
    op.odometer = odometer.value_or(0);
    op.date = (mount ? m_mountDate : m_dismountDate)->date();
    op.technician = m_inputs.text(side + QLatin1String("technician"));
    op.garage = m_inputs.text(side + QLatin1String("garage"));
    op.note = m_inputs.text(side + QLatin1String("note"));
    return true;
}

QString TireOperationsPanel::position() const
{
    return m_position->currentText();
}

std::optional<qint64> TireOperationsPanel::chosenTrip() const
{
    return m_tripPicker->chosenTrip();
}

void TireOperationsPanel::showVehicle(const QString& vehicle)
{
    m_vehicle = vehicle;
    // The free tires are the inventory's rows that are active and not mounted (INACTIVE = 0 AND
    // MOUNTED = 0), told apart in memory: a mount or dismount changes one row's values, and
    // the list follows it without reading every tire again.
    Dataset& free = available();
    // The predicate does not depend on the vehicle, so it is installed only once, on the first
    // showVehicle. The column indexes are resolved at that moment and captured by value.
    if (!free.isFiltered()) {
        const int inactive = free.column(QStringLiteral("INACTIVE"));
        const int mountedColumn = free.column(QStringLiteral("MOUNTED"));
        // Only a non-null, non-string value that converts exactly to 0 passes. For example, 0
        // passes, while null, the string "0" and 1 all fail, so such a tire is not listed as free.
        const auto zero = [](const QVariant& v) {
            bool number = false;
            return !v.isNull() && v.typeId() != QMetaType::QString && v.toDouble(&number) == 0.0 && number;
        };
        free.setFilter([=](const Dataset::RowView& row) {
            return zero(row.value(inactive)) && zero(row.value(mountedColumn));
        });
    }
    // The mounted query is narrowed to rows whose VEHICLE equals the given vehicle. The condition
    // takes effect when refreshGrids refreshes the dataset.
    const OwnedRows::Condition onVehicle = OwnedRows::of(QStringLiteral("VEHICLE"), vehicle, {});
    m_dataModule.setCondition(QStringLiteral("qryTireMounted"), onVehicle.where, onVehicle.params);
    refreshGrids();
    m_mountDate->setDate(Clock::today());
    m_dismountDate->setDate(Clock::today());
}

void TireOperationsPanel::refreshGrids()
{
    // A dataset that still has changes is not refreshed, so what it holds stays as it is.
    for (Dataset* ds : {&available(), &mounted()}) {
        if (!ds->hasChanges())
            ds->refresh();
    }
    // The free-position list stays as it is (a mount checks the position again); only a click
    // builds it.
    const Dataset& free = available();
    const int row = free.currentRow();
    // Mount is on only when a row is selected and that row has an ID of 1 or above.
    m_mount->setEnabled(row >= 0 && free.id(row) >= 1);
    // Brings the operation buttons and the drawing mark in step with the mounted grid as just
    // read.
    DBGrid64CellClick();
}

void TireOperationsPanel::loadLists()
{
    const ListLoader loader(m_dataModule.connection());
    // Each role is read once and the same list is given to the pickers of both sides.
    const QStringList technicians = loader.roleValues(RoleSource::people({"TECHNICIAN"}));
    const QStringList garages = loader.roleValues(RoleSource::partners({"GARAGE"}));
    for (PickCombo* combo : m_technicians)
        combo->setItems(technicians);
    for (PickCombo* combo : m_garages)
        combo->setItems(garages);
    // The trip list is reloaded together with the role lists.
    cbtiretriponlyactiveChange();
}

void TireOperationsPanel::DBGrid63CellClick()
{
    const Dataset& ds = available();
    const int row = ds.currentRow();
    const bool tire = row >= 0 && ds.id(row) >= 1;
    // The list is emptied first, so it stays empty when no stored tire is selected.
    m_position->clear();
    if (tire)
        m_position->addItems(m_wheels.freePositions());
    m_mount->setEnabled(tire);
}

void TireOperationsPanel::DBGrid64CellClick()
{
    const Dataset& ds = mounted();
    const int row = ds.currentRow();
    const bool tire = row >= 0 && ds.id(row) >= 1;
    for (QPushButton* operation : std::as_const(m_operations))
        operation->setEnabled(tire);
    // POSITION is passed to the drawing as a number. When no mounted tire is selected, 0 clears
    // the mark.
    m_wheels.drawing()->setMark(tire ? ds.value(row, QStringLiteral("POSITION")).toInt() : 0);
}

void TireOperationsPanel::cbtiretriponlyactiveChange()
{
    // The picker reads its trips again from the connection, applying its own open-only box.
    m_tripPicker->load(m_dataModule.connection());
}
