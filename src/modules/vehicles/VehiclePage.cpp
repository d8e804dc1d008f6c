/*
 * The vehicle list page. It derives the page vehicle from the stored name of the current row,
 * shows it in the name figure, and emits pageVehicleChanged only when the name changes,
 * re-checking on every row change and dataset reset. Opening the page turns the All filter on and
 * selects the session's current vehicle. Saving requires a first fuel type, and row colours come
 * from the active flag and the renewal and inspection dates. The converter button writes its
 * amount into the purchase price editor.
 */
#include "modules/vehicles/VehiclePage.h"

#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "modules/vehicles/VehiclePageDecl.h"
#include "modules/vehicles/VehicleRowColour.h"
#include "pages/record/CurrencyConverter.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordGrid.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace {

std::optional<QDate> storedDate(const QVariant& value)
{
    const QString text = value.toString();
    // An empty stored value gives no date; any other text goes through StoredFormat::parseDate,
    // and its optional result is passed on.
    return text.isEmpty() ? std::nullopt : StoredFormat::parseDate(text);
}

} // namespace

VehiclePage::VehiclePage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, VehiclePageDecl::vehicle(), parent)
{
    connect(button(QStringLiteral("btnexchange3")), &QPushButton::clicked, this, &VehiclePage::btnexchange3Click);
    m_shownName = figure(QStringLiteral("pagevehiclename"));

    Dataset& ds = dataset();
    // Both row moves and dataset resets can change the page vehicle, so each one announces it
    // again.
    connect(&ds, &Dataset::currentRowChanged, this, [this] { announcePageVehicle(); });
    connect(&ds, &Dataset::reset, this, [this] { announcePageVehicle(); });

    enableScrollGuard();
}

// --- page vehicle, sub-pages ------------------------------------------------------------

QString VehiclePage::pageVehicle() const
{
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    // No selection, or a row whose id is below 1, gives no page vehicle. The original value is
    // read, so an edited but unsaved name does not count.
    if (row < 0 || ds.id(row) < 1)
        return QString();
    return ds.originalValue(row, ds.column(VehiclePageDecl::Name)).toString();
}

void VehiclePage::announcePageVehicle()
{
    const QString now = pageVehicle();
    // The figure is refreshed every time, but the signal goes out only on a change. For example, a
    // dataset reset that keeps the same current name emits nothing.
    m_shownName->setText(now);
    if (now == m_pageVehicle)
        return;
    m_pageVehicle = now;
    emit pageVehicleChanged(now);
}

// --- opening, New, Save, Delete ----------------------------------------------------------

void VehiclePage::rowClick()
{
    // The filter radios are the record page's own widgets, made from the declaration above and
    // offered by no call of the page: the All radio is found by the name declared for it.
    if (auto* all = findChild<QRadioButton*>(QStringLiteral("vehicleall")); all && !all->isChecked())
        all->setChecked(true);
    // The session's vehicle is made current only when it is found in the list; otherwise the
    // current row stays where it was.
    const QString current = Session::instance().currentVehicle();
    Dataset& ds = dataset();
    if (!current.isEmpty()) {
        const int row = ds.find(VehiclePageDecl::Name, current);
        if (row >= 0)
            ds.setCurrentRow(row);
    }
    RecordPage::rowClick();
}

void VehiclePage::onNew(int row)
{
    showTab(VehiclePageDecl::General);
    // The site filter callback is optional. Without it, or when it gives an empty site, SITE is
    // not set here.
    const QString site = m_siteFilter ? m_siteFilter() : QString();
    if (!site.isEmpty())
        dataset().setValue(row, QStringLiteral("SITE"), site);
}

bool VehiclePage::checkSave(int row)
{
    (void)row;
    // The editor's text is tested, not the stored value. On refusal the Unit tab is shown and the
    // editor is focused so it can be filled in.
    if (editorText(QStringLiteral("FUELTYPE1")).isEmpty()) {
        Dialogs::instance().warning(tr_("msg_122"), tr_("msg_134"));
        showTab(VehiclePageDecl::Unit);
        editor(QStringLiteral("FUELTYPE1"))->setFocus();
        return false;
    }
    return true;
}

void VehiclePage::pageExtras()
{
    announcePageVehicle();
}

// --- colours ------------------------------------------------------------------------------

quint32 VehiclePage::rowColour(int row) const
{
    const Dataset& ds = dataset();
    // The colour is chosen from the active flag, the renewal and next inspection dates measured
    // against today, and the reminder window from the paint settings. A missing date is passed as
    // no date.
    return VehicleRowColour::colour(StoredFormat::toBool(ds.value(row, QStringLiteral("ACTIVE"))),
                                    storedDate(ds.value(row, QStringLiteral("RENEWAL"))),
                                    storedDate(ds.value(row, QStringLiteral("NEXTINSPECTION"))), Clock::today(),
                                    paintSettings().reminderDays);
}

// --- currency converter ---------------------------------------------------------------------

void VehiclePage::btnexchange3Click()
{
    guarded("btnexchange3Click", [&] {
        // Without a current row there is no purchase price to fill, so the converter is not
        // opened.
        if (dataset().currentRow() < 0)
            return;
        CurrencyConverter::run(dataModule(), this,
                               [this](const QString& amount) { setEditorText(QStringLiteral("PURCHASEPRICE"), amount); });
    });
}
