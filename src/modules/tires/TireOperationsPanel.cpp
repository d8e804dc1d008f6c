#include "modules/tires/TireOperationsPanel.h"

#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/StoredFormat.h"
#include "modules/tires/WheelConfigPanel.h"
#include "modules/tires/WheelDrawing.h"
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
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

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

QLineEdit* TireOperationsPanel::lineEdit(const char* name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

PickCombo* TireOperationsPanel::roleCombo(const char* name, const char* addButton, bool technician, QWidget* parent)
{
    auto* combo = new PickCombo(parent);
    combo->setObjectName(QLatin1String(name));
    (technician ? m_technicians : m_garages).append(combo);
    auto* add = new QPushButton(QStringLiteral("+"), parent);
    add->setObjectName(QLatin1String(addButton));
    add->setFixedWidth(28);
    connect(add, &QPushButton::clicked, this, [this, combo, technician, addButton] {
        guarded((QByteArray(addButton) + "Click").constData(), [&] {
            ListAddButton::addRoleEntry(
                m_dataModule, technician ? RoleSource::people({"TECHNICIAN"}) : RoleSource::partners({"GARAGE"}),
                [this] { loadLists(); }, [combo](const QString& value) { combo->setValue(value); });
        });
    });
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    combo->setParent(row);
    add->setParent(row);
    h->addWidget(combo, 1);
    h->addWidget(add);
    row->setProperty("pickerRow", true);
    return combo;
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
    m_mountDate = new QDateEdit(tab);
    m_mountDate->setObjectName(QStringLiteral("tiremountdate"));
    m_mountDate->setCalendarPopup(true);
    auto* form = new QFormLayout;
    form->addRow(tr_("tires_position"), m_position);
    form->addRow(tr_("tires_date"), m_mountDate);
    form->addRow(tr_("tires_odometer"), lineEdit("tiremountodometer"));
    form->addRow(tr_("tires_cost"), lineEdit("tiremountcost"));
    form->addRow(tr_("tires_tread"), lineEdit("tiremounttread"));
    form->addRow(tr_("tires_pressure"), lineEdit("tiremountpressure"));
    form->addRow(tr_("tires_technician"), roleCombo("tiremounttechnician", "btnadd83", true, tab)->parentWidget());
    form->addRow(tr_("tires_garage"), roleCombo("tiremountgarage", "btnadd84", false, tab)->parentWidget());
    auto* note = new QPlainTextEdit(tab);
    note->setObjectName(QStringLiteral("tiremountnote"));
    note->setMaximumHeight(60);
    form->addRow(tr_("tires_note"), note);
    form->addRow(QString(), namedButton(Mount_, "tires_mount", tab));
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
    m_dismountDate = new QDateEdit(tab);
    m_dismountDate->setObjectName(QStringLiteral("tiredismountdate"));
    m_dismountDate->setCalendarPopup(true);
    m_other = lineEdit("tiredismountother");
    auto* form = new QFormLayout;
    form->addRow(tr_("tires_date"), m_dismountDate);
    form->addRow(tr_("tires_odometer"), lineEdit("tiredismountodometer"));
    form->addRow(tr_("tires_cost"), lineEdit("tiredismountcost"));
    form->addRow(tr_("tires_tread"), lineEdit("tiredismounttread"));
    form->addRow(tr_("tires_pressure"), lineEdit("tiredismountpressure"));
    form->addRow(tr_("tires_technician"), roleCombo("tiredismounttechnician", "btnadd85", true, tab)->parentWidget());
    form->addRow(tr_("tires_garage"), roleCombo("tiredismountgarage", "btnadd86", false, tab)->parentWidget());
    auto* note = new QPlainTextEdit(tab);
    note->setObjectName(QStringLiteral("tiredismountnote"));
    note->setMaximumHeight(60);
    form->addRow(tr_("tires_note"), note);
    form->addRow(tr_("tires_otheroperation"), m_other);
    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"tires_dismount", "tires_repair", "tires_inspection", "tires_other"};
    for (int i = 0; i < MountedOperations_.size(); ++i)
        buttons->addWidget(namedButton(MountedOperations_[i], captions[i], tab));
    form->addRow(QString(), buttons);

    auto* trip = new QGroupBox(tr_("tires_tripgroup"), tab);
    m_withTrip = new QCheckBox(tr_("tires_withtrip"), trip);
    m_withTrip->setObjectName(QStringLiteral("cbtirewithtrip"));
    m_trip = new QComboBox(trip);
    m_trip->setObjectName(QStringLiteral("dbtiretripidname"));
    m_openOnly = new QCheckBox(tr_("tires_openonly"), trip);
    m_openOnly->setObjectName(QStringLiteral("cbtiretriponlyactive"));
    m_tripId = new QLineEdit(trip);
    m_tripDate = new QLineEdit(trip);
    m_tripDriver = new QLineEdit(trip);
    for (QLineEdit* shown : {m_tripId, m_tripDate, m_tripDriver})
        shown->setReadOnly(true);
    auto* tripForm = new QFormLayout(trip);
    tripForm->addRow(m_withTrip);
    tripForm->addRow(tr_("tires_tripname"), m_trip);
    tripForm->addRow(tr_("tires_tripid"), m_tripId);
    tripForm->addRow(tr_("tires_tripdate"), m_tripDate);
    tripForm->addRow(tr_("tires_tripdriver"), m_tripDriver);
    tripForm->addRow(m_openOnly);
    connect(m_trip, &QComboBox::currentIndexChanged, this, &TireOperationsPanel::tripChosen);
    connect(m_openOnly, &QCheckBox::toggled, this, &TireOperationsPanel::cbtiretriponlyactiveChange);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(m_mountedGrid, 1);
    auto* lower = new QHBoxLayout;
    lower->addLayout(form, 1);
    lower->addWidget(trip, 1, Qt::AlignTop);
    layout->addLayout(lower);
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

TireOperationsPanel::Inputs TireOperationsPanel::mountInputs() const
{
    return {m_mountDate->date(), findChild<QLineEdit*>(QStringLiteral("tiremountodometer")),
            findChild<QLineEdit*>(QStringLiteral("tiremountcost")), findChild<QLineEdit*>(QStringLiteral("tiremounttread")),
            findChild<QLineEdit*>(QStringLiteral("tiremountpressure")), m_technicians[0]->value(), m_garages[0]->value(),
            findChild<QPlainTextEdit*>(QStringLiteral("tiremountnote"))->toPlainText()};
}

TireOperationsPanel::Inputs TireOperationsPanel::dismountInputs() const
{
    return {m_dismountDate->date(), findChild<QLineEdit*>(QStringLiteral("tiredismountodometer")),
            findChild<QLineEdit*>(QStringLiteral("tiredismountcost")),
            findChild<QLineEdit*>(QStringLiteral("tiredismounttread")),
            findChild<QLineEdit*>(QStringLiteral("tiredismountpressure")), m_technicians[1]->value(), m_garages[1]->value(),
            findChild<QPlainTextEdit*>(QStringLiteral("tiredismountnote"))->toPlainText()};
}

QString TireOperationsPanel::position() const
{
    return m_position->currentText();
}

std::optional<qint64> TireOperationsPanel::chosenTrip() const
{
    if (!m_withTrip->isChecked() || m_trip->currentIndex() < 0 || m_trip->currentText().isEmpty())
        return std::nullopt;
    return m_trip->currentData().toLongLong();
}

void TireOperationsPanel::showVehicle(const QString& vehicle)
{
    m_vehicle = vehicle;
    m_dataModule.reopen(QStringLiteral("qryTireMounted"), QStringLiteral("SELECT * FROM TIRES WHERE VEHICLE = ?"), {vehicle});
    refreshGrids();
    m_mountDate->setDate(Clock::today());
    m_dismountDate->setDate(Clock::today());
}

void TireOperationsPanel::refreshGrids()
{
    for (Dataset* ds : {&available(), &mounted()}) {
        if (!ds->hasChanges())
            ds->refresh();
    }
    // The free-position list stays as it is (a mount checks the position again); only a click
    // builds it.
    const Dataset& free = available();
    const int row = free.currentRow();
    findChild<QPushButton*>(Mount_)->setEnabled(row >= 0 && free.id(row) >= 1);
    DBGrid64CellClick();
}

void TireOperationsPanel::loadLists()
{
    const ListLoader loader(m_dataModule.connection());
    const QStringList technicians = loader.roleValues(RoleSource::people({"TECHNICIAN"}));
    const QStringList garages = loader.roleValues(RoleSource::partners({"GARAGE"}));
    for (PickCombo* combo : m_technicians)
        combo->setItems(technicians);
    for (PickCombo* combo : m_garages)
        combo->setItems(garages);
    cbtiretriponlyactiveChange();
}

void TireOperationsPanel::DBGrid63CellClick()
{
    const Dataset& ds = available();
    const int row = ds.currentRow();
    const bool tire = row >= 0 && ds.id(row) >= 1;
    m_position->clear();
    if (tire)
        m_position->addItems(m_wheels.freePositions());
    findChild<QPushButton*>(Mount_)->setEnabled(tire);
}

void TireOperationsPanel::DBGrid64CellClick()
{
    const Dataset& ds = mounted();
    const int row = ds.currentRow();
    const bool tire = row >= 0 && ds.id(row) >= 1;
    for (const QString& name : MountedOperations_)
        findChild<QPushButton*>(name)->setEnabled(tire);
    m_wheels.drawing()->setMark(tire ? ds.value(row, QStringLiteral("POSITION")).toInt() : 0);
}

void TireOperationsPanel::cbtiretriponlyactiveChange()
{
    const QString sql = m_openOnly->isChecked() ? QStringLiteral("SELECT * FROM TRIP WHERE COALESCE(CLOSED, 0) = 0")
                                                : QStringLiteral("SELECT * FROM TRIP");
    const Dataset& trips = m_dataModule.reopen(QStringLiteral("qryTireTripID"), sql);
    QList<std::pair<QString, qint64>> names;
    for (int row = 0; row < trips.rowCount(); ++row)
        names.append({trips.value(row, QStringLiteral("NAME")).toString(), trips.id(row)});
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    const QSignalBlocker block(m_trip);
    m_trip->clear();
    for (const auto& [name, id] : names)
        m_trip->addItem(name, id);
    m_trip->setCurrentIndex(-1);
    tripChosen();
}

void TireOperationsPanel::tripChosen()
{
    const Dataset& trips = m_dataModule.dataset(QStringLiteral("qryTireTripID"));
    const int row = m_trip->currentIndex() < 0 ? -1 : trips.findId(m_trip->currentData().toLongLong());
    m_tripId->setText(row < 0 ? QString() : QString::number(trips.id(row)));
    m_tripDate->setText(row < 0 ? QString() : trips.value(row, QStringLiteral("DATEFROM")).toString());
    m_tripDriver->setText(row < 0 ? QString() : trips.value(row, QStringLiteral("DRIVER")).toString());
}
