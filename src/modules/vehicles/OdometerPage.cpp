#include "modules/vehicles/OdometerPage.h"

#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/Odometer.h"
#include "data/StoredFormat.h"
#include "shell/CaptionRegistry.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "pages/record/OdometerHooks.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/Refusal.h"
#include "pages/record/RowColouring.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

RecordPageDecl odometerDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblOdo");
    d.table = QStringLiteral("ODOREADING");
    d.buttons = ButtonNames::standard(QStringLiteral("Odo"), 11, 7, 6);
    d.buttons.newButton.clear();
    d.buttons.save.clear();
    d.buttons.cancel.clear();
    d.grid = QStringLiteral("DBGrid14");
    d.gridColumns = {{"ID", "title_14_1"}, {"DATE", "title_14_2"}, {"ODOMETER", "title_14_3"}, {"SOURCE", "title_14_4"}};
    d.vehicleBound = true;
    return d;
}

} // namespace

OdometerPage::OdometerPage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, odometerDecl(), parent)
{
    // A grid of readings only: the page has no fields to edit.
    panel(0)->hide();

    const auto addButton = [this](const char* name, const char* captionId, int place, void (OdometerPage::*slot)()) {
        auto* b = captionedButton(this, QLatin1String(name), QLatin1String(captionId));
        connect(b, &QPushButton::clicked, this, slot);
        toolbar()->insertWidget(place, b);
    };
    // Delete, Refresh, Delete All, Add Manually, then First, Last, Export and Main.
    addButton("btnDeleteAllOdo", "odo_deleteall", 2, &OdometerPage::btnDeleteAllOdoClick);
    addButton("btnAddOdometer", "odo_addmanually", 3, &OdometerPage::btnAddOdometerClick);
    setDeleteAllEnabled(false);
}

void OdometerPage::setDeleteAllEnabled(bool on) const
{
    if (QPushButton* b = button(QStringLiteral("btnDeleteAllOdo")))
        b->setEnabled(on);
}

void OdometerPage::filterByVehicle(const QString& vehicle)
{
    // Opening the page: the readings that the saving pages stored since are read too.
    m_listedVehicle = vehicle;
    Dataset& ds = dataset();
    ds.cancelUpdates();
    ds.refresh();
    RecordPage::filterByVehicle(vehicle);
}

void OdometerPage::rowClick()
{
    // Delete All follows Delete: on only once a stored row is selected.
    setDeleteAllEnabled(false);
    RecordPage::rowClick();
}

void OdometerPage::onRowClick(int row)
{
    (void)row;
    setDeleteAllEnabled(true);
}

void OdometerPage::pageExtras()
{
    setDeleteAllEnabled(false);
}

quint32 OdometerPage::rowColour(int row) const
{
    (void)row;
    return RowColouring::Default; // only the selected row is marked
}

void OdometerPage::btnAddOdometerClick()
{
    guarded("btnAddOdometerClick", [&] {
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        if (m_listedVehicle.isEmpty()) {
            Dialogs::instance().warning(tr_("msg_24"), tr_("msg_72"));
            return;
        }
        const std::optional<QString> typed = Dialogs::instance().input(tr_("msg_91"), tr_("msg_92"), QString());
        if (!typed || typed->trimmed().isEmpty())
            return;
        const std::optional<double> value = StoredFormat::parseNumber(*typed, DisplayFormats::current().decimalSeparator);
        const QString field = Refusal::fieldName(QStringLiteral("title_14_3"), QStringLiteral("ODOMETER"));
        if (!value) {
            Refusal::refuse(nullptr, Refusal::notANumber(field, typed->trimmed()));
            return;
        }
        if (*value < 0) {
            Refusal::refuse(nullptr, Refusal::negative(field, typed->trimmed()));
            return;
        }
        const qint64 id =
            Odometer::addReading(dataModule().connection(), m_listedVehicle, *value, tr_("msg_93"),
                                 OdoStamp{Session::instance().currentUser(), QDateTime::currentDateTime()});
        dataModule().rememberDataVersion();
        Dataset& ds = dataset();
        ds.cancelUpdates();
        ds.refresh();
        ds.locateId(id);
        OdometerHooks::calcOdo();
    });
}

void OdometerPage::btnDeleteAllOdoClick()
{
    guarded("btnDeleteAllOdoClick", [&] {
        if (!RecordChecks::operationAllowed(Rights::Operation::Delete))
            return;
        if (m_listedVehicle.isEmpty() || !RecordChecks::confirmDelete())
            return;
        Odometer::deleteVehicleReadings(dataModule().connection(), m_listedVehicle);
        // Reads the list again, puts the buttons to rest and recomputes the Main page figures.
        cancelRecord();
    });
}
