/*
 * Shows and edits the rows of one tab that belong to the page vehicle. setPageVehicle stores the
 * vehicle's IDNAME and rebuilds the VEHICLEID filter. Once the database is connected, it also
 * rereads the highest odometer reading and cancels the edit in progress. The constructor replaces
 * the New and Save handlers with checks on the page vehicle, and onNew and writeBeforeRow stamp
 * VEHICLEID on each new and written row. rowColour combines the declared state, due date and due
 * odometer columns with the stored odometer, so readOdometer has to run before the grid colours.
 */
#include "modules/vehicles/VehicleSubPage.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "shell/CaptionRegistry.h"
#include "shell/Dialogs.h"
#include "pages/record/DueRule.h"
#include "shell/ErrorLog.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RowColouring.h"
#include "strings/Catalogue.h"

#include <QBoxLayout>
#include <QPushButton>

#include <algorithm>

namespace {

// True when the dataset table lists this dataset name with unsavedDataGuard set; any other name,
// or an empty table, gives false.
bool hasScrollGuard(const QString& dataset)
{
    const auto& table = DataModule::datasetTable();
    return std::any_of(table.begin(), table.end(), [&](const DataModule::DatasetInfo& info) {
        return info.unsavedDataGuard && dataset == QLatin1String(info.name);
    });
}

} // namespace

VehicleSubPage::VehicleSubPage(DataModule& dataModule, RecordPageDecl decl, QWidget* parent)
    : RecordPage(dataModule, std::move(decl), parent)
{
    // The record page would take the Main page's vehicle; these tabs belong to the page vehicle.
    rewire(this->decl().buttons.newButton, [this] { newWithVehicle(); });
    rewire(this->decl().buttons.save, [this] { saveWithVehicle(); });
    // m_scrollGuard records the registration, so the destructor removes a guard only when this
    // page enabled one.
    if (hasScrollGuard(this->decl().dataset)) {
        enableScrollGuard();
        m_scrollGuard = true;
    }
    // With no page vehicle yet, this installs the impossible-key filter, so a new tab lists no
    // rows until setPageVehicle names a vehicle.
    applyVehicleFilter();
}

VehicleSubPage::~VehicleSubPage()
{
    // The guard calls back into this page; it goes with the page.
    if (m_scrollGuard)
        guarded("VehicleSubPage", [&] { dataModule().setUnsavedDataGuard(decl().dataset, nullptr); });
}

void VehicleSubPage::rewire(const QString& buttonName, std::function<void()> handler)
{
    QPushButton* b = button(buttonName);
    if (!b)
        return;
    // Drops every connection from the button's clicked signal to a slot of this page before adding
    // the new one, so the record page's own handler no longer runs; connections to other receivers
    // stay.
    disconnect(b, &QPushButton::clicked, this, nullptr);
    connect(b, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void VehicleSubPage::placeTool(QWidget* control, const QString& objectName, const QString& captionId)
{
    control->setObjectName(objectName);
    CaptionRegistry::instance().addProperty(control, "text", captionId);
    // Inserts before the last item of the tool bar: with three items, the control goes in at index
    // 2.
    toolbar()->insertWidget(toolbar()->count() - 1, control);
}

void VehicleSubPage::setPageVehicle(const QString& idName)
{
    m_pageVehicle = idName;
    // The guard label is the dataset name followed by "Filter", e.g. "tblInsuranceFilter".
    guarded((decl().dataset + QLatin1String("Filter")).toLatin1().constData(), [&] { applyVehicleFilter(); });
    // Before the database is open (the tabs are built with the window) there are no rows to
    // drop yet; the vehicle page names its vehicle again when it is opened.
    if (!dataModule().isConnected())
        return;
    readOdometer();
    cancelClick();
}

void VehicleSubPage::applyVehicleFilter()
{
    if (m_pageVehicle.isEmpty()) {
        setScopeFilter(RecordChecks::ImpossibleKeyFilter(), false);
        return;
    }
    setScopeFilter(
        [vehicle = m_pageVehicle, extra = m_extraFilter](const Dataset::RowView& row) {
            // The lambda holds copies of the vehicle and the extra filter, so a change to either
            // needs this method again. An empty extra filter lets every row of the vehicle
            // through.
            return row.value(QStringLiteral("VEHICLEID")).toString() == vehicle && (!extra || extra(row));
        },
        false);
}

void VehicleSubPage::setExtraFilter(Dataset::Filter filter)
{
    m_extraFilter = std::move(filter);
    applyVehicleFilter();
}

bool VehicleSubPage::pageVehicleStored() const
{
    if (m_pageVehicle.isEmpty() || !dataModule().isConnected())
        return false;
    // The vehicle counts as stored only when the lookup by IDNAME returns a valid value; otherwise
    // New returns without doing anything.
    return dataModule()
        .connection()
        .scalar(QStringLiteral("SELECT ID FROM VEHICLE WHERE IDNAME = ?"), {m_pageVehicle})
        .isValid();
}

void VehicleSubPage::readOdometer()
{
    // Cleared first, so a skipped or failed read leaves no odometer and rowColour skips the
    // odometer test.
    m_odometer.reset();
    if (m_pageVehicle.isEmpty() || !dataModule().isConnected())
        return;
    guarded("VehicleSubPageOdometer", [&] {
        const QVariant highest = dataModule().connection().scalar(
            QStringLiteral("SELECT MAX(ODOMETER) FROM ODOREADING WHERE VEHICLEID = ?"), {m_pageVehicle});
        // With no readings the result is NULL, and a highest reading of 0 is treated the same way.
        // Example: readings 12000 and 15500 give 15500.
        if (!highest.isNull() && highest.toString() != QLatin1String("0"))
            m_odometer = highest.toDouble();
    });
}

void VehicleSubPage::newWithVehicle()
{
    guarded((decl().buttons.newButton + QLatin1String("Click")).toLatin1().constData(), [&] {
        // While a new record is already in progress, the stored-vehicle check and beforeNew are
        // skipped and New goes straight to the record page.
        if (!newRecordInProgress()) {
            if (!pageVehicleStored())
                return;
            beforeNew();
        }
        newClick();
    });
}

void VehicleSubPage::saveWithVehicle()
{
    guarded((decl().buttons.save + QLatin1String("Click")).toLatin1().constData(), [&] {
        // The order of the record page's checks: the right first, then the vehicle.
        if (!RecordChecks::operationAllowed(Rights::Operation::Save))
            return;
        if (m_pageVehicle.isEmpty()) {
            Dialogs::instance().warning(tr_("msg_24"), tr_("msg_72"));
            return;
        }
        saveClick();
    });
}

void VehicleSubPage::onNew(int row)
{
    dataset().setValue(row, QStringLiteral("VEHICLEID"), m_pageVehicle);
}

void VehicleSubPage::writeBeforeRow(Connection& connection, int row)
{
    (void)connection;
    // Set again before each write, so the row takes the page vehicle current at write time.
    dataset().setValue(row, QStringLiteral("VEHICLEID"), m_pageVehicle);
}

void VehicleSubPage::onRowClick(int row)
{
    (void)row;
    // Lists are reloaded on a row click only for tabs whose declaration names a list loader.
    if (!decl().listLoader.isEmpty())
        loadLists();
}

void VehicleSubPage::pageExtras()
{
    readOdometer();
}

quint32 VehicleSubPage::rowColour(int row) const
{
    const RecordPageDecl& d = decl();
    // When no state, due date or due odometer column is declared, the row gets the default colour.
    if (d.stateColumn.isEmpty() && d.dueDateColumn.isEmpty() && d.dueOdometerColumn.isEmpty())
        return RowColouring::Default;
    const Dataset& ds = dataset();
    if (!d.stateColumn.isEmpty()) {
        const bool flag = StoredFormat::toBool(ds.value(row, d.stateColumn));
        // For a CLOSED column a set flag means grey; for any other state column, such as ACTIVE, a
        // cleared flag does.
        const bool closedColumn = d.stateColumn.compare(QLatin1String("CLOSED"), Qt::CaseInsensitive) == 0;
        if (closedColumn ? flag : !flag)
            return RowColouring::ReminderGrey;
    }
    // Each test that holds overrides the colour before it.
    quint32 colour = RowColouring::ReminderGreen;
    const auto step = [&colour](DueRule::Due due) {
        if (due == DueRule::Due::Soon)
            colour = RowColouring::ReminderYellow;
        else if (due == DueRule::Due::Overdue)
            colour = RowColouring::ReminderRed;
    };
    const Config& config = Config::instance();
    if (!d.dueDateColumn.isEmpty()) {
        // An empty or unparsable date leaves the colour unchanged; the window in days comes from
        // DefaultReminderDay.
        if (const auto due = StoredFormat::parseDate(ds.value(row, d.dueDateColumn).toString()))
            step(DueRule::byDate(*due, QDate::currentDate(), config.read(ConfigKeys::DefaultReminderDay)));
    }
    // This test needs both a stored reading and a non-empty due value. Because it runs last, a
    // Soon or Overdue result replaces the date's colour: a Soon date (yellow) followed by an
    // Overdue odometer gives red.
    if (!d.dueOdometerColumn.isEmpty() && m_odometer) {
        const QVariant due = ds.value(row, d.dueOdometerColumn);
        if (!due.isNull() && !due.toString().isEmpty())
            step(DueRule::byOdometer(due.toDouble(), *m_odometer, config.read(ConfigKeys::DefaultReminderOdometer)));
    }
    return colour;
}
