#include "modules/fuel/FuelPage.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/FillUpOrder.h"
#include "data/FuelRecords.h"
#include "data/Odometer.h"
#include "data/SiteFilter.h"
#include "data/StockBooking.h"
#include "data/StockWithdrawal.h"
#include "data/StoredFormat.h"
#include "data/MainFigures.h"
#include "modules/fuel/ConsumptionAlarm.h"
#include "modules/fuel/FuelCalculators.h"
#include "modules/fuel/PopupNote.h"
#include "rules/Arithmetic.h"
#include "shell/CaptionRegistry.h"
#include "pages/record/ConsumptionUnit.h"
#include "pages/record/CurrencyConverter.h"
#include "pages/record/FieldCalculator.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "shell/Clock.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordGrid.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString Odometer_ = QStringLiteral("ODOMETER");
const QString Mileage_ = QStringLiteral("MILEAGE");
const QString Quantity_ = QStringLiteral("QUANTITY");
const QString UnitPrice_ = QStringLiteral("UNITPRICE");
const QString Cost_ = QStringLiteral("COST");
const QString FromStock_ = QStringLiteral("FROMSTOCK");
const QString StockId_ = QStringLiteral("STOCKID");
const QString StockOk_ = QStringLiteral("STOCKOK");
const QString Dealer_ = QStringLiteral("DEALER");
const QString FuelType_ = QStringLiteral("FUELTYPE");
const QString TripId_ = QStringLiteral("TRIPID");

// The parts of the mileage driven on each kind of road.
const QStringList& distributionColumns()
{
    static const QStringList columns = {"UPHILL", "DIRTROAD", "CAPITAL", "COUNTYDOWN", "OUTOFTOWN", "GROUND",
                                        "TRAFFICJAM"};
    return columns;
}

// A fill-up from own stock takes its dealer, unit price and cost from the batch; its quantity
// is typed unless the stored fill-up already came from stock. The batch and the switch are
// locked once the batch has been lowered.
bool ownFuel(const RowValues& row)
{
    return !row.flag(FromStock_);
}
bool quantityTyped(const RowValues& row)
{
    return !row.storedFlag(FromStock_);
}
bool stockSwitch(const RowValues& row)
{
    return !(row.flag(FromStock_) && row.flag(StockOk_));
}
bool batchChoice(const RowValues& row)
{
    return row.flag(FromStock_) && !row.flag(StockOk_);
}

// Row colours of the grid ($BBGGRR).
constexpr quint32 MissedColour = 0xCAE4FF;
constexpr quint32 FullColour = 0xA6ECB0;
constexpr quint32 PartialColour = 0xD6F5DB;

RecordPageDecl fuelDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblFuel");
    d.table = QStringLiteral("FUEL");
    d.buttons = ButtonNames::standard(QStringLiteral("Fuel"), 2, 2, 1);
    d.grid = QStringLiteral("DBGrid2");
    d.gridColumns = {{"ID", "title_2_0"},        {"DATE", "title_2_1"},      {"ODOMETER", "title_2_2"},
                     {"FUELTYPE", "title_2_3"},  {"BRAND", "title_2_4"},     {"PRODUCT", "title_2_5"},
                     {"STOCKID", "title_2_6"},   {"DEALER", "title_2_7"},    {"QUANTITY", "title_2_8"},
                     {"UNITPRICE", "title_2_9"}, {"MILEAGE", "title_2_10"},  {"COST", "title_2_11"},
                     {"CONSUMPTION", "title_2_12"}, {"DISTANCEPERUNIT", "title_2_13"}};
    d.fields = {
        // "Fuel"
        Field::role("DRIVER", "dbfueldriver", "fuel_driver", RoleSource::people({"DRIVER"})).withAdd("btnadd55"),
        Field::pick("FUELTYPE", "dbfuelfueltype", "fuel_fueltype", 0),
        // Empty at New: a forgotten odometer is asked for, never taken as a reading of 0.
        Field::number("ODOMETER", "dbfuelodometer", "fuel_odometer"),
        Field::number("MILEAGE", "dbfuelmileage", "fuel_mileage").withButton("btncalcfuelmileage", "="),
        Field::pick("BRAND", "dbfuelbrand", "fuel_brand", 17).withAdd("btnadd"),
        Field::date("DATE", "dbfueldate", "fuel_date"),
        Field::role("DEALER", "dbfueldealer", "fuel_dealer", RoleSource::partners({"PETROLSTATION"}))
            .withAdd("btnadd54")
            .enabledIf(ownFuel),
        Field::number("QUANTITY", "dbfuelquantity", "fuel_quantity")
            .zeroAtNew()
            .withButton("btncalcfuelquantity", "=")
            .enabledIf(quantityTyped),
        Field::number("UNITPRICE", "dbfuelunitprice", "fuel_unitprice")
            .withButton("btncalcfuelunitprice", "=")
            .enabledIf(ownFuel),
        Field::number("COST", "dbfuelcost", "fuel_cost")
            .zeroAtNew()
            .withButton("btncalcfuelcost", "=")
            .withButton("btnexchange", "E")
            .enabledIf(ownFuel),
        Field::check("FULL", "dbfuelfull", "fuel_full"),
        Field::pick("PRODUCT", "dbfuelproduct", "fuel_product", 20).withAdd("btnadd56"),
        Field::check("MISSED", "dbfuelmissed", "fuel_missed"),
        Field::check("FROMSTOCK", "dbfuelfromstock", "fuel_fromstock").enabledIf(stockSwitch),
        Field::pick("STOCKID", "dbfuelstockid", "fuel_stockid", 0).enabledIf(batchChoice),
        // Kept with the row but never shown.
        Field::check("STOCKOK", "dbfuelstockok", "fuel_stockok").hide(),
        // "Others"
        Field::text("REFERENCE", "dbfuelreference", "fuel_reference").onTab(1),
        Field::pick("TRIPID", "dbfueltripid", "fuel_trip", 0).onTab(1),
        Field::memo("NOTE", "dbfuelnote", "fuel_note").onTab(1),
        Field::check("BUSINESS", "dbfuelbusiness", "fuel_business").onTab(1),
        Field::pick("ACCOUNT", "dbfuelaccount", "fuel_account", 44).withAdd("btnadd93").onTab(1),
        Field::pick("STATE", "dbfuelstate", "fuel_state", 43).withAdd("btnadd52").onTab(1),
        // "Details"
        Field::pick("DRIVINGSTYLE", "dbfueldrivingstyle", "fuel_drivingstyle", 37).withAdd("btnadd44").onTab(2),
        Field::pick("TIRETYPE", "dbfueltiretype", "fuel_tiretype", 38).withAdd("btnadd45").onTab(2),
        Field::check("AIRCONDITION", "dbfuelaircondition", "fuel_aircondition").onTab(2),
        Field::check("WINTERUSAGE", "dbfuelwinterusage", "fuel_winterusage").onTab(2),
        Field::check("INSTRUCTOR", "dbfuelinstructor", "fuel_instructor").onTab(2),
        Field::number("UPHILL", "dbfueluphill", "fuel_uphill").onTab(2),
        Field::number("DIRTROAD", "dbfueldirtroad", "fuel_dirtroad").onTab(2),
        Field::number("CAPITAL", "dbfuelcapital", "fuel_capital").onTab(2),
        Field::number("COUNTYDOWN", "dbfuelcountydown", "fuel_countydown").onTab(2),
        Field::number("OUTOFTOWN", "dbfueloutoftown", "fuel_outoftown").onTab(2),
        Field::number("GROUND", "dbfuelground", "fuel_ground").onTab(2),
        Field::number("TRAFFICJAM", "dbfueltrafficjam", "fuel_trafficjam").onTab(2),
    };
    // The odometer first: it is the key edit. Without a date the fill-up has no place among
    // the vehicle's others.
    d.required = {"ODOMETER", "QUANTITY", "COST", "FUELTYPE", "DATE"};
    d.notNegative = {"ODOMETER", "QUANTITY", "UNITPRICE", "COST"};
    d.vehicleBound = true;
    // In odometer order, as the (VEHICLEID, ODOMETER) index gives them without a sort; equal
    // odometers come in the order they were stored.
    d.readOrder = {QStringLiteral("ODOMETER")};
    d.odometerSource = QStringLiteral("msg_60");
    d.listLoader = QStringLiteral("LoadFuelLists");
    d.changeHandler = QStringLiteral("dbfueldriverChange");
    d.deleteQuestion = {QStringLiteral("delete_fillup"), {QStringLiteral("DATE"), QStringLiteral("ODOMETER")}};
    d.pageControl = QStringLiteral("PageControl2");
    d.tabs = {QStringLiteral("fuel_tab_fuel"), QStringLiteral("fuel_tab_others"), QStringLiteral("fuel_tab_details")};
    // The vehicle's fuel types, and per type the used quantity and the average consumption.
    d.figures = {
        {"fueltype1", "fuel_type1", 0, 0},
        {"fueltype2", "fuel_type2", 1, 0},
        {"usedquantity1", "fuel_usedquantity", 0, 1, 2},
        {"usedquantity2", "", 1, 1},
        {"avgconsumption1", "fuel_avgconsumption", 0, 2, 2},
        {"avgconsumption2", "", 1, 2},
    };
    return d;
}

QChar separator()
{
    return DisplayFormats::current().decimalSeparator;
}

} // namespace

FuelPage::FuelPage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, fuelDecl(), parent)
{
    connect(button(QStringLiteral("btncalcfuelcost")), &QPushButton::clicked, this, &FuelPage::btncalcfuelcostClick);
    connect(button(QStringLiteral("btnexchange")), &QPushButton::clicked, this, &FuelPage::btnexchangeClick);
    connect(button(QStringLiteral("btncalcfuelquantity")), &QPushButton::clicked, this,
            &FuelPage::btncalcfuelquantityClick);
    connect(button(QStringLiteral("btncalcfuelunitprice")), &QPushButton::clicked, this,
            &FuelPage::btncalcfuelunitpriceClick);
    connect(button(QStringLiteral("btncalcfuelmileage")), &QPushButton::clicked, this,
            &FuelPage::btncalcfuelmileageClick);
    m_fuelType1 = figure(QStringLiteral("fueltype1"));
    m_fuelType2 = figure(QStringLiteral("fueltype2"));
    m_usedQuantity1 = figure(QStringLiteral("usedquantity1"));
    m_usedQuantity2 = figure(QStringLiteral("usedquantity2"));
    m_avgConsumption1 = figure(QStringLiteral("avgconsumption1"));
    m_avgConsumption2 = figure(QStringLiteral("avgconsumption2"));

    connect(editor<QLineEdit>(Odometer_), &QLineEdit::textEdited, this, &FuelPage::dbfuelodometerChange);
    connect(editor<QCheckBox>(FromStock_), &QCheckBox::clicked, this, &FuelPage::dbfuelfromstockChange);

    m_popupLower = new PopupNote(this);
    m_popupLower->setObjectName(QStringLiteral("popupnote1"));
    m_popupUpper = new PopupNote(this);
    m_popupUpper->setObjectName(QStringLiteral("popupnote2"));

    connect(&dataModule.mainFigures(), &MainFigures::changed, this, &FuelPage::showFuelTypes);
    showFuelTypes();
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
    if (rowCount() >= 3)
        guarded("FuelStat", [&] { dataModule().mainFigures().setVehicle(vehicle()); });
    setMileageEditable(false);
    return true;
}

void FuelPage::showSummary()
{
    guarded("FuelSummary", [&] {
        if (!dataModule().isConnected())
            return;
        const QString current = vehicle();
        const FuelStatFigures stat = ::FuelStat::compute(dataModule().connection(), current);
        const FuelAverageOutcome outcome = FuelAverage::summary(
            dataModule().connection(), current,
            FuelAverage::settings(stat.consumptionMethod, stat.fuelType1, stat.fuelType2));
        showSummary(outcome);
    });
}

void FuelPage::showSummary(const FuelAverageOutcome& outcome)
{
    showSummary(outcome, ConsumptionUnit::ofVehicle(dataModule().connection(), vehicle()));
}

void FuelPage::showSummary(const FuelAverageOutcome& outcome, const ConsumptionUnit::Units& units)
{
    m_usedQuantity1->setText(outcome.type1.usedQuantity);
    m_avgConsumption1->setText(ConsumptionUnit::withUnit(outcome.type1.average, units.consumption));
    m_usedQuantity2->setText(outcome.type2.usedQuantity);
    m_avgConsumption2->setText(ConsumptionUnit::withUnit(outcome.type2.average, units.consumption2));
}

void FuelPage::loadLists()
{
    // The batch picker keeps its labels; it is filled by the own-stock switch.
    RecordPage::loadLists();
    const Connection& connection = dataModule().connection();
    editor<PickCombo>(FuelType_)->setItems(FuelRecords::vehicleFuelTypes(connection, vehicle()));
    editor<PickCombo>(TripId_)->setItems(FuelRecords::openTrips(connection));
    editor<PickCombo>(StockId_)->setItems(batchLabels());
}

// --- New, row click, controls -------------------------------------------------------------

void FuelPage::onNew(int row)
{
    (void)row;
    m_batches.clear();
    setMileageEditable(false);
}

void FuelPage::setMileageEditable(bool on)
{
    editor(Mileage_)->setEnabled(on);
}

QStringList FuelPage::batchLabels() const
{
    QStringList labels;
    for (const BatchChoice& batch : m_batches)
        labels << batch.label;
    return labels;
}

qint64 FuelPage::chosenBatch() const
{
    const QString label = editorText(StockId_);
    for (const BatchChoice& batch : m_batches)
        if (batch.label == label)
            return batch.id;
    return 0;
}

void FuelPage::dbfuelfromstockChange()
{
    guarded("dbfuelfromstockChange", [&] {
        const bool checked = editor<QCheckBox>(FromStock_)->isChecked();
        m_batches.clear();
        auto* picker = editor<PickCombo>(StockId_);
        picker->setItems({});
        setEditorText(StockId_, QString());
        setEditorText(Dealer_, QString());
        if (!checked)
            return;
        setEditorText(UnitPrice_, QStringLiteral("0"));
        setEditorText(Cost_, QStringLiteral("0"));
        m_batches = StockWithdrawal::fuelBatches(dataModule().connection(), dataModule().siteFilter().site());
        picker->setItems(batchLabels());
    });
}

void FuelPage::dbfuelodometerChange()
{
    guarded("dbfuelodometerChange", [&] {
        const Dataset& ds = dataset();
        const int row = ds.currentRow();
        if (row < 0 || ds.rowState(row) == Dataset::RowState::Unchanged)
            return;
        for (const QString& name : {decl().buttons.save, decl().buttons.cancel})
            if (QPushButton* b = button(name))
                b->setEnabled(true);
        if (Config::instance().read(ConfigKeys::CalculateFuelMileage))
            btncalcfuelmileageClick();
    });
}

// --- calculators ----------------------------------------------------------------------------

void FuelPage::calculate(const char* procedure, const QString& target, const QString& first, const QString& second,
                         Calculation calculation)
{
    guarded(procedure, [&] { FieldCalculator::apply(*this, target, first, second, calculation); });
}

void FuelPage::btncalcfuelcostClick()
{
    calculate("btncalcfuelcostClick", Cost_, Quantity_, UnitPrice_, Arithmetic::product);
}

void FuelPage::btncalcfuelquantityClick()
{
    calculate("btncalcfuelquantityClick", Quantity_, Cost_, UnitPrice_, Arithmetic::quotient);
}

void FuelPage::btncalcfuelunitpriceClick()
{
    calculate("btncalcfuelunitpriceClick", UnitPrice_, Cost_, Quantity_, Arithmetic::quotient);
}

void FuelPage::btncalcfuelmileageClick()
{
    guarded("btncalcfuelmileageClick", [&] {
        const QString text = editorText(Odometer_);
        if (text.isEmpty() || text == QLatin1String("0"))
            return;
        const std::optional<double> odometer = StoredFormat::parseNumber(text, separator());
        if (!odometer)
            return; // Save refuses the text
        const FuelCalculators::Mileage mileage = FuelCalculators::mileage(
            *odometer, FuelRecords::previousOdometer(dataModule().connection(), vehicle(), *odometer));
        setEditorText(Mileage_, StoredFormat::formatNumber(mileage.distance, 10, separator()));
        setMileageEditable(mileage.editable);
    });
}

void FuelPage::btnexchangeClick()
{
    guarded("btnexchangeClick", [&] {
        CurrencyConverter::run(dataModule(), this, [this](const QString& amount) { setEditorText(Cost_, amount); });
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
    const bool fromStock = editor<QCheckBox>(FromStock_)->isChecked();
    const bool stockOk = editor<QCheckBox>(StockOk_)->isChecked();
    if (fromStock && !stockOk) {
        const QString batch = editorText(StockId_);
        if (batch.isEmpty()) {
            dialogs.warning(tr_("msg_1"), tr_("msg_39"));
            return false;
        }
        const StockBooking::TypedQuantity quantity = StockBooking::typedQuantity(editorText(Quantity_), separator());
        if (!quantity.value) {
            dialogs.warning(tr_("msg_1"), tr_(quantity.refusal));
            return false;
        }
        if (!StockWithdrawal::holds(dataModule().connection(), chosenBatch(), *quantity.value)) {
            dialogs.warning(tr_("msg_1"), tr_("msg_171"));
            return false;
        }
    }
    return confirmOrder(row);
}

bool FuelPage::confirmOrder(int row) const
{
    const Dataset& ds = dataset();
    const auto date = StoredFormat::parseDate(ds.value(row, QStringLiteral("DATE")).toString());
    const auto odometer = StoredFormat::toNumber(ds.value(row, Odometer_));
    if (!date || !odometer)
        return true;
    const auto other = FillUpOrder::contradicting(dataModule().connection(), vehicle(), *date, *odometer, ds.id(row));
    if (!other)
        return true;
    const QString format = DisplayFormats::current().shortDateFormat;
    const auto shown = [](double value) { return StoredFormat::formatNumber(value, 10, separator()); };
    const auto otherDate = StoredFormat::parseDate(other->date);
    const QString text = tr_("fillup_order").arg(otherDate ? otherDate->toString(format) : other->date,
                                                 shown(other->odometer), date->toString(format), shown(*odometer));
    return Dialogs::instance().question(tr_("msg_24"), text) == Dialogs::Answer::Yes;
}

void FuelPage::writeAfterRow(Connection& connection, int row)
{
    const Dataset& ds = dataset();
    const qint64 id = ds.id(row);
    if (StoredFormat::toBool(ds.value(row, FromStock_)) && !StoredFormat::toBool(ds.value(row, StockOk_))) {
        FuelWithdrawal withdrawal;
        withdrawal.fillUpId = id;
        withdrawal.vehicle = ds.value(row, QStringLiteral("VEHICLEID")).toString();
        withdrawal.user = Session::instance().currentUser();
        withdrawal.now = Clock::now();
        withdrawal.batchLabel = ds.value(row, StockId_).toString();
        withdrawal.batchId = chosenBatch();
        withdrawal.fuelType = ds.value(row, FuelType_).toString();
        withdrawal.quantity = ds.value(row, Quantity_).toDouble();
        withdrawal.unitPrice = ds.value(row, UnitPrice_).toDouble();
        withdrawal.cost = ds.value(row, Cost_).toDouble();
        StockWithdrawal::withdrawFuel(connection, withdrawal);
        FuelRecords::markStockTaken(connection, id);
    }
    // The record page has handed the odometer over; the figures that depend on it follow.
    recompute(connection, id);
}

void FuelPage::recompute(Connection& connection, qint64 savedId)
{
    const QString current = vehicle();
    Recomputed done;
    done.savedId = savedId;
    // Figures can only change around the odometers the fill-ups just written had, before or
    // after the write; a fill-up without odometer makes every figure open to change.
    Dataset& ds = dataset();
    FuelAverage::Refigured refigured =
        FuelAverage::refigure(connection, current, ds.lastWritten(), ds.columnIndex(Odometer_));
    done.stat = std::move(refigured.stat);
    done.average = std::move(refigured.average);
    done.units = ConsumptionUnit::ofVehicle(connection, current);
    const FuelRecords::AlarmBand band = FuelRecords::alarmBand(connection, current);
    done.alarm1 = band.lower;
    done.alarm2 = band.upper;
    // The page's rows follow from what was written here (the saved fill-up and those whose
    // figures changed) instead of a re-read of every fill-up after the commit.
    std::vector<qint64> written = done.average.changedIds;
    if (savedId > 0)
        written.push_back(savedId);
    ds.refreshRows(written, true);
    m_recomputed = std::move(done);
    // Nothing of a rolled-back operation is shown.
    connection.onTransactionEnd([this](bool committed) {
        if (!committed)
            m_recomputed.reset();
    });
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
    if (!m_recomputed) {
        // Cancel and Refresh: the Main page's fuel figures and the page's summary.
        guarded("FuelStat", [&] { dataModule().mainFigures().setVehicle(vehicle()); });
        showSummary();
        return;
    }
    const Recomputed done = std::move(*m_recomputed);
    m_recomputed.reset();
    showRecomputed(done);
}

void FuelPage::showRecomputed(const Recomputed& done)
{
    // The Main page's figures follow the commit for themselves.
    const FuelAverageOutcome& outcome = done.average.outcome;
    showSummary(outcome, done.units);
    sortByOdometer();

    if (done.savedId < 1)
        return;
    const auto closing = outcome.closingConsumption.constFind(done.savedId);
    const ConsumptionAlarm alarm = ConsumptionAlarm::check(
        closing != outcome.closingConsumption.constEnd() ? std::optional<double>(*closing) : std::nullopt,
        done.alarm1, done.alarm2);
    const QPoint place(50, 50);
    if (alarm.belowLower)
        m_popupLower->showAt(tr_("msg_241"), tr_("msg_242"), place);
    if (alarm.aboveUpper)
        m_popupUpper->showAt(tr_("msg_241"), tr_("msg_243"), place);
}

void FuelPage::sortByOdometer()
{
    // The rows are read in odometer order; only a title sort the user chose is turned back.
    Dataset& ds = dataset();
    const auto ascending = [&ds] {
        const auto& keys = ds.sortKeys();
        return keys.empty() || (keys.size() == 1 && keys.front().column.compare(Odometer_, Qt::CaseInsensitive) == 0
                                && keys.front().order == Qt::AscendingOrder);
    };
    const int column = ds.columnIndex(Odometer_);
    for (int click = 0; click < 2 && !ascending(); ++click)
        grid()->titleClick(column);
}

void FuelPage::showFuelTypes()
{
    const MainFigures& figures = dataModule().mainFigures();
    m_fuelType1->setText(figures.fuelType1());
    m_fuelType2->setText(figures.fuelType2());
}

quint32 FuelPage::rowColour(int row) const
{
    const Dataset& ds = dataset();
    if (StoredFormat::toBool(ds.value(row, QStringLiteral("MISSED"))))
        return MissedColour;
    return StoredFormat::toBool(ds.value(row, QStringLiteral("FULL"))) ? FullColour : PartialColour;
}
