/*
 * Wires the Fuel page's buttons and edits to its handlers and fits a fill-up's save and delete
 * into the record page's hooks. A save first passes checkSave, which tests the road parts against
 * the mileage and, while own stock is on, the chosen batch. writeAfterRow then withdraws any stock
 * the row owes inside the transaction, and recompute has FuelFigures refigure the vehicle's
 * fill-ups and refreshes only the rows it returns. pageExtras follows each operation and shows
 * those figures, or, when none were computed, reloads the Main figures and the summary. m_batches
 * is shared by the batch picker, the stock check and the withdrawal.
 */
#include "modules/fuel/FuelPage.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/FuelRecords.h"
#include "data/SiteFilter.h"
#include "data/StockWithdrawal.h"
#include "data/StoredFormat.h"
#include "data/MainFigures.h"
#include "modules/fuel/FuelCalculators.h"
#include "modules/fuel/FuelFigures.h"
#include "modules/fuel/FuelPageDecl.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "shell/Clock.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordGrid.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString FromStock_ = QStringLiteral("FROMSTOCK");
const QString StockId_ = QStringLiteral("STOCKID");
const QString StockOk_ = QStringLiteral("STOCKOK");
const QString Dealer_ = QStringLiteral("DEALER");
const QString FuelType_ = QStringLiteral("FUELTYPE");
const QString TripId_ = QStringLiteral("TRIPID");

// The parts of the mileage driven on each kind of road.
const QStringList& distributionColumns()
{
    // checkSave passes the editor texts of these columns, in this order, with the mileage to
    // FuelCalculators::distributionExceeds.
    static const QStringList columns = {"UPHILL", "DIRTROAD", "CAPITAL", "COUNTYDOWN", "OUTOFTOWN", "GROUND",
                                        "TRAFFICJAM"};
    return columns;
}

// Row colours of the grid ($BBGGRR).
constexpr quint32 MissedColour = 0xCAE4FF;
constexpr quint32 FullColour = 0xA6ECB0;
constexpr quint32 PartialColour = 0xD6F5DB;

} // namespace

QChar FuelPage::separator()
{
    // Read on every call, so a change of display format applies to the next check or calculation.
    return DisplayFormats::current().decimalSeparator;
}

FuelPage::FuelPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, FuelPageDecl::fillUps(), parent), m_figures(dataModule, *this)
{
    connect(button(QStringLiteral("btncalcfuelcost")), &QPushButton::clicked, this, &FuelPage::btncalcfuelcostClick);
    connect(button(QStringLiteral("btnexchange")), &QPushButton::clicked, this, &FuelPage::btnexchangeClick);
    connect(button(QStringLiteral("btncalcfuelquantity")), &QPushButton::clicked, this,
            &FuelPage::btncalcfuelquantityClick);
    connect(button(QStringLiteral("btncalcfuelunitprice")), &QPushButton::clicked, this,
            &FuelPage::btncalcfuelunitpriceClick);
    connect(button(QStringLiteral("btncalcfuelmileage")), &QPushButton::clicked, this,
            &FuelPage::btncalcfuelmileageClick);

    // textEdited fires on the user's typing, not when code sets the text, so loading a row does
    // not enable Save or recalculate the mileage.
    connect(editor<QLineEdit>(Odometer_), &QLineEdit::textEdited, this, &FuelPage::dbfuelodometerChange);
    connect(editor<QCheckBox>(FromStock_), &QCheckBox::clicked, this, &FuelPage::dbfuelfromstockChange);

    // Each change of the Main figures re-shows the fuel types; the call below shows them once for
    // the state before any change.
    connect(&dataModule.mainFigures(), &MainFigures::changed, this, [this] { m_figures.showFuelTypes(); });
    m_figures.showFuelTypes();
    // Mileage is disabled here and again at New, on opening and after every operation, so no
    // earlier state leaves it enabled.
    setMileageEditable(false);
}

// --- opening ------------------------------------------------------------------------------

void FuelPage::filterByVehicle(const QString& vehicle)
{
    RecordPage::filterByVehicle(vehicle);
    showSummary();
}

bool FuelPage::prepare()
{
    RecordPage::prepare();
    // Only a vehicle with at least three fill-ups, counted by the page's rows, sets the Main
    // page's fuel figures on opening.
    if (rowCount() >= 3)
        guarded("FuelStat", [&] { dataModule().mainFigures().setVehicle(vehicle()); });
    setMileageEditable(false);
    return true;
}

void FuelPage::showSummary()
{
    guarded("FuelSummary", [&] { m_figures.showStored(vehicle()); });
}

void FuelPage::loadLists()
{
    // The batch picker keeps its labels; it is filled by the own-stock switch.
    RecordPage::loadLists();
    const Connection& connection = dataModule().connection();
    editor<PickCombo>(FuelType_)->setItems(FuelRecords::vehicleFuelTypes(connection, vehicle()));
    editor<PickCombo>(TripId_)->setItems(FuelRecords::openTrips(connection));
    editor<PickCombo>(StockId_)->setItems(StockWithdrawal::labels(m_batches));
}

// --- New, row click, controls -------------------------------------------------------------

void FuelPage::onNew(int row)
{
    (void)row;
    // A new fill-up starts with no batches, so chosenBatch and the picker carry nothing over from
    // the previous row.
    m_batches.clear();
    setMileageEditable(false);
}

void FuelPage::setMileageEditable(bool on)
{
    editor(Mileage_)->setEnabled(on);
}

qint64 FuelPage::chosenBatch() const
{
    return StockWithdrawal::chosen(m_batches, editorText(StockId_));
}

void FuelPage::dbfuelfromstockChange()
{
    guarded("dbfuelfromstockChange", [&] {
        const bool checked = editor<QCheckBox>(FromStock_)->isChecked();
        // Checking or unchecking first empties the batches, the picker, the chosen batch and the
        // dealer; unchecking stops there.
        m_batches.clear();
        auto* picker = editor<PickCombo>(StockId_);
        picker->setItems({});
        setEditorText(StockId_, QString());
        setEditorText(Dealer_, QString());
        if (!checked)
            return;
        // From own stock the price and cost start at zero, because they come from the batch.
        setEditorText(UnitPrice_, QStringLiteral("0"));
        setEditorText(Cost_, QStringLiteral("0"));
        // Only the batches of the site chosen by the site filter are offered.
        m_batches = StockWithdrawal::fuelBatches(dataModule().connection(), dataModule().siteFilter().site());
        picker->setItems(StockWithdrawal::labels(m_batches));
    });
}

void FuelPage::dbfuelodometerChange()
{
    guarded("dbfuelodometerChange", [&] {
        const Dataset& ds = dataset();
        const int row = ds.currentRow();
        // Nothing happens without a current row or while its state is still Unchanged.
        if (row < 0 || ds.rowState(row) == Dataset::RowState::Unchanged)
            return;
        for (const QString& name : {decl().buttons.save, decl().buttons.cancel})
            if (QPushButton* b = button(name))
                b->setEnabled(true);
        if (Config::instance().read(ConfigKeys::CalculateFuelMileage))
            btncalcfuelmileageClick();
    });
}

// --- Save and Delete --------------------------------------------------------------------------

bool FuelPage::checkSave(int row)
{
    (void)row;
    Dialogs& dialogs = Dialogs::instance();
    QStringList parts;
    for (const QString& column : distributionColumns())
        parts << editorText(column);
    if (FuelCalculators::distributionExceeds(parts, editorText(Mileage_), separator())) {
        dialogs.warning(tr_("msg_1"), tr_("msg_157"));
        return false;
    }
    // The batch is checked only while own stock is on and the row is not yet marked STOCKOK; once
    // it is marked, its stock has already been taken.
    if (editor<QCheckBox>(FromStock_)->isChecked() && !editor<QCheckBox>(StockOk_)->isChecked()) {
        const QString refusal = StockWithdrawal::fuelRefusal(dataModule().connection(), editorText(StockId_),
                                                             chosenBatch(), editorText(Quantity_), separator());
        // An empty refusal lets the save go on; a non-empty one is a catalogue key shown as the
        // warning.
        if (!refusal.isEmpty()) {
            dialogs.warning(tr_("msg_1"), tr_(refusal));
            return false;
        }
    }
    return true;
}

void FuelPage::writeAfterRow(Connection& connection, int row)
{
    const Dataset& ds = dataset();
    const qint64 id = ds.id(row);
    // Only a row that owes stock lowers the batch and is then marked as taken, both on the save's
    // connection, so a failure in either rolls the whole save back.
    if (const auto owed =
            StockWithdrawal::owedByFillUp(ds, row, chosenBatch(), Session::instance().currentUser(), Clock::now())) {
        StockWithdrawal::fillUpFromStock(connection, *owed);
        FuelRecords::markStockTaken(connection, id);
    }
    // The record page has handed the odometer over; the figures that depend on it follow.
    recompute(connection, id);
}

void FuelPage::recompute(Connection& connection, qint64 savedId)
{
    // The page's rows follow from what was written here (the saved fill-up and those whose
    // figures changed) instead of a re-read of every fill-up after the commit.
    dataset().refreshRows(m_figures.refigure(connection, vehicle(), dataset(), savedId), true);
}

bool FuelPage::writeAfterDelete(Connection& connection)
{
    // The fill-ups after the deleted one carry recomputed figures now.
    recompute(connection, 0);
    return true;
}

void FuelPage::pageExtras()
{
    setMileageEditable(false);
    // True only when this operation computed figures; the rows were already refreshed inside the
    // transaction, so only the odometer order is restored and nothing is read again.
    if (m_figures.showRefigured()) {
        sortByOdometer();
        return;
    }
    // Cancel and Refresh: the Main page's fuel figures and the page's summary.
    guarded("FuelStat", [&] { dataModule().mainFigures().setVehicle(vehicle()); });
    showSummary();
}

void FuelPage::sortByOdometer()
{
    // The rows are read in odometer order; only a title sort the user chose is turned back.
    Dataset& ds = dataset();
    // No sort keys, or the odometer as the single ascending key, counts as read order.
    const auto ascending = [&ds] {
        const auto& keys = ds.sortKeys();
        return keys.empty() || (keys.size() == 1 && keys.front().column.compare(Odometer_, Qt::CaseInsensitive) == 0
                                && keys.front().order == Qt::AscendingOrder);
    };
    const int column = ds.columnIndex(Odometer_);
    // At most two title clicks on the odometer column, stopping as soon as the order counts as
    // ascending, so a grid already in that order gets no click.
    for (int click = 0; click < 2 && !ascending(); ++click)
        grid()->titleClick(column);
}

quint32 FuelPage::rowColour(int row) const
{
    const Dataset& ds = dataset();
    // MISSED takes precedence: a missed fill-up is coloured as missed whether or not it is full.
    if (StoredFormat::toBool(ds.value(row, QStringLiteral("MISSED"))))
        return MissedColour;
    return StoredFormat::toBool(ds.value(row, QStringLiteral("FULL"))) ? FullColour : PartialColour;
}
