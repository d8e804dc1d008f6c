#include "modules/vehicles/OdometerPage.h"

#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/Odometer.h"
#include "data/StoredFormat.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/Refusal.h"
#include "pages/record/RowColouring.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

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
    // A source word stored in English shows in the language in force, as on the Main page.
    d.shownWords = {{QStringLiteral("SOURCE"), Odometer::shownSource}};
    d.owner = OwnerDecl::currentVehicle();
    // Delete, Refresh, Delete All, Add Manually, then First, Last, Export and Main.
    d.deleteQuestion = {QStringLiteral("delete_reading"), {QStringLiteral("ODOMETER"), QStringLiteral("DATE")}};
    d.tools = {{"btnDeleteAllOdo", "odo_deleteall", ToolPlace::AfterRefresh},
               {"btnAddOdometer", "odo_addmanually", ToolPlace::AfterRefresh}};
    return d;
}

} // namespace

OdometerPage::OdometerPage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, odometerDecl(), parent)
{
    connect(button(QStringLiteral("btnDeleteAllOdo")), &QPushButton::clicked, this, &OdometerPage::btnDeleteAllOdoClick);
    connect(button(QStringLiteral("btnAddOdometer")), &QPushButton::clicked, this, &OdometerPage::btnAddOdometerClick);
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
        std::optional<double> value;
        qint64 id = 0;
        OutsideWrite add;
        add.button = QStringLiteral("btnAddOdometer");
        add.right = Rights::Operation::Create;
        add.pendingConflict = false; // the page edits nothing
        add.collect = [&] {
            const std::optional<QString> typed = Dialogs::instance().input(tr_("msg_91"), tr_("msg_92"), QString());
            if (!typed || typed->trimmed().isEmpty())
                return false;
            value = StoredFormat::parseNumber(*typed, DisplayFormats::current().decimalSeparator);
            const QString field = Refusal::fieldName(QStringLiteral("title_14_3"), QStringLiteral("ODOMETER"));
            if (!value) {
                Refusal::refuse(nullptr, Refusal::notANumber(field, typed->trimmed()));
                return false;
            }
            if (*value < 0) {
                Refusal::refuse(nullptr, Refusal::negative(field, typed->trimmed()));
                return false;
            }
            // A reading below the vehicle's first odometer (its lowest reading, or the purchase
            // odometer below that) would become the first one and change the covered distance:
            // a typo is asked about, as a fill-up out of order is.
            const auto first = Odometer::CalcOdo(dataModule().connection(), m_listedVehicle, {}).first;
            if (first && *value < *first) {
                const QChar separator = DisplayFormats::current().decimalSeparator;
                const QString text = tr_("odo_below").arg(m_listedVehicle,
                                                          StoredFormat::formatNumber(*first, 10, separator),
                                                          StoredFormat::formatNumber(*value, 10, separator));
                return Dialogs::instance().question(tr_("msg_91"), text) == Dialogs::Answer::Yes;
            }
            return true;
        };
        add.write = [&](Connection& connection) {
            id = Odometer::addReading(connection, m_listedVehicle, *value, tr_("msg_93"),
                                      OdoStamp{Session::instance().currentUser(), Clock::now()});
        };
        add.rereadRows = true;
        if (writeOutsideSave(add))
            dataset().locateId(id);
    });
}

void OdometerPage::btnDeleteAllOdoClick()
{
    guarded("btnDeleteAllOdoClick", [&] {
        if (!RecordChecks::operationAllowed(Rights::Operation::Delete))
            return;
        if (m_listedVehicle.isEmpty()
            || !RecordChecks::confirmDelete(
                trn_("delete_allreadings", quint64(dataset().rowCount()))
                    .arg(QString::number(dataset().rowCount()), m_listedVehicle)))
            return;
        Odometer::deleteVehicleReadings(dataModule().connection(), m_listedVehicle);
        // Reads the list again and puts the buttons to rest.
        cancelRecord();
    });
}
