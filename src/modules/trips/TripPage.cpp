/*
 * Declares and drives the Trip page. tripDecl describes the trip record: its fields on three tabs,
 * the required fields, the odometers handed to the readings, the question for a backwards
 * odometer, the transfer tools and the grid menu. The constructor adds four detail lists and a
 * CostSumCheck over the expense list, then wires the buttons and menu entries. onNew, onRowClick
 * and pageExtras each call the base class first and then showTrip. showTrip sets the menu and
 * transfer button from the current row's stored values, reruns the cost check and reloads the
 * fill-up, stop and tire lists for that trip.
 */
#include "modules/trips/TripPage.h"

#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/FuelRecords.h"
#include "data/StoredFormat.h"
#include "modules/trips/store/TripIncome.h"
#include "modules/trips/TypedNumbers.h"
#include "pages/record/CurrencyConverter.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

namespace {

// The tab numbers used by onTab follow the order of d.tabs below: details, others, deliveries.
enum TripTab { TripDetails, Others, Deliveries };

const QString FuelEntry = QStringLiteral("tripfuelentry");
const QString ExpenseEntry = QStringLiteral("tripexpenseentry");
const QString Transfer = QStringLiteral("btnTransferTripIncome");
const QString IncomeType = QStringLiteral("cbIncomeType");
const QString Closed = QStringLiteral("CLOSED");

RecordPageDecl tripDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblTrip");
    d.table = QStringLiteral("TRIP");
    d.buttons = ButtonNames::standard(QStringLiteral("Trip"), 12, 8, 7);
    d.grid = QStringLiteral("DBGrid15");
    d.gridColumns = {{"ID", "trip_col_id"},       {"NAME", "trip_col_name"},   {"DRIVER", "trip_col_driver"},
                     {"DATEFROM", "trip_col_from"}, {"DATETO", "trip_col_to"}, {"FROM", "trip_col_place_from"},
                     {"TO", "trip_col_place_to"}, {"DISTANCE", "trip_col_distance"}, {"TYPE", "trip_col_type"}};
    // TRIPID receives a record code built from the TripPrefix setting when a record is created.
    // COST carries two buttons: "E" opens the currency converter (btnexchange2Click), and the dot
    // is the mark that the expense cost check uses.
    d.fields = {
        Field::text("TRIPID", "dbtripID", "trip_tripid").atNew(AtNew::recordCode(ConfigKeys::TripPrefix)),
        Field::text("NAME", "dbtripname", "trip_name"),
        Field::role("DRIVER", "dbtripdriver", "trip_driver", RoleSource::people({"DRIVER"})).withAdd("btnadd65"),
        Field::date("DATEFROM", "dbtripdatestart", "trip_datestart"),
        Field::date("DATETO", "dbtripdateend", "trip_dateend"),
        Field::role("FROM", "dbtripfrom", "trip_from", RoleSource::partners({"TRIP"})).withAdd("btnadd66"),
        Field::role("TO", "dbtripto", "trip_to", RoleSource::partners({"TRIP"})).withAdd("btnadd67"),
        Field::number("ODOMETERSTART", "dbtripodometerstart", "trip_odometerstart"),
        Field::number("ODOMETEREND", "dbtripodometerend", "trip_odometerend"),
        Field::number("DISTANCE", "dbtripdistance", "trip_distance").withButton("btncalctrip", "="),
        Field::pick("TYPE", "dbtriptype", "trip_type", 11).withAdd("btnadd16"),
        Field::check("CLOSED", "dbtripclosed", "trip_closed"),
        Field::number("COST", "dbtripcost", "trip_cost")
            .withButton("btnexchange2", "E")
            .withButton("costproblem1", QStringLiteral("\u25CF")),
        Field::pick("ACCOUNT", "dbtripaccount", "trip_account", 44).withAdd("btnadd90"),
        Field::text("TRAVELORDERNO", "dbtripdistance1", "trip_travelorderno").onTab(Others),
        Field::check("BUSINESS", "dbtripbusiness", "trip_business").onTab(Others),
        Field::check("RETURN", "dbtripreturn", "trip_return").onTab(Others),
        Field::check("OVERNIGHT", "dbtripovernight", "trip_overnight").onTab(Others),
        Field::memo("NOTE", "dbtripnote", "trip_note").onTab(Others).withHeight(80),
        Field::dateTime("SCHEDDEPARTURE", "dbTripSchedDep", "trip_scheddep").onTab(Deliveries),
        Field::dateTime("SCHEDARRIVAL", "dbTripSchedArrival", "trip_schedarrival").onTab(Deliveries),
        Field::dateTime("ACTUALDEPARTURE", "dbTripActualDep", "trip_actualdep").onTab(Deliveries),
        Field::dateTime("ACTUALARRIVAL", "dbTripActualArrival", "trip_actualarrival").onTab(Deliveries),
        Field::pick("DELIVERYSTATUS", "dbtripdeliverystatus", "trip_deliverystatus", 40)
            .withAdd("btnadd47")
            .onTab(Deliveries),
        Field::pick("PAYMENTSTATUS", "dbtrippaymentstatus", "trip_paymentstatus", 41)
            .withAdd("btnadd48")
            .onTab(Deliveries),
        Field::number("INCOME", "dbtripincome", "trip_income").onTab(Deliveries),
        Field::number("LOADWEIGHT", "dbtriploadweight", "trip_loadweight").onTab(Deliveries),
    };
    d.required = {"NAME", "DRIVER", "TRIPID"};
    d.keyField = QStringLiteral("NAME");
    d.notNegative = {"ODOMETERSTART", "ODOMETEREND"};
    d.owner = OwnerDecl::currentVehicle();
    d.radios = FilterRadios::openClosed(3);
    // Both odometers are handed to the readings, with the text of msg_63 as their source.
    d.save.odometer.source = QStringLiteral("msg_63");
    d.save.odometer.columns = {QStringLiteral("ODOMETERSTART"), QStringLiteral("ODOMETEREND")};
    // A trip that ends at a lower odometer than it started at is stored only when the user
    // confirms it.
    d.save.questions = {SaveQuestion::below(QStringLiteral("ODOMETEREND"), QStringLiteral("ODOMETERSTART"),
                                            QStringLiteral("trip_backwards"))};
    d.listLoader = QStringLiteral("LoadTripLists");
    d.changeHandler = QStringLiteral("dbtripnameChange");
    d.pageControl = QStringLiteral("PageControl13");
    d.tabs = {QStringLiteral("trip_tab_details"), QStringLiteral("trip_tab_others"),
              QStringLiteral("trip_tab_deliveries")};
    // The transfer button and the income-type picker sit before the main buttons. The picker's
    // text becomes the TYPE of the income row.
    d.tools = {{Transfer, QStringLiteral("trip_transfer"), ToolPlace::BeforeMain, ToolKind::Button},
               {IncomeType, QStringLiteral("trip_incometype"), ToolPlace::BeforeMain, ToolKind::Picker, 23,
                QStringLiteral("btnadd49")}};
    d.details.tabControl = QStringLiteral("costpage1");
    d.details.shownBy.key = ConfigKeys::TripSubModule;
    d.gridMenu = {{FuelEntry, QStringLiteral("trip_menu_fuel")}, {ExpenseEntry, QStringLiteral("trip_menu_expense")}};
    return d;
}

// Reads the original value, so a CLOSED box ticked but not yet saved does not count. Only the
// stored state decides.
bool storedClosed(const Dataset& ds, int row)
{
    return StoredFormat::toBool(ds.originalValue(row, ds.column(Closed)));
}

} // namespace

// m_check is created after m_costs because it works on that expense list. The transfer button
// starts disabled until showTrip finds a stored trip with income.
TripPage::TripPage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, tripDecl(), parent)
{
    m_fuel = new TripFuelList(dataModule, this);
    addDetailPage(m_fuel, QStringLiteral("trip_list_fuel"));
    m_costs = new CostList(dataModule, CostSumCheck::expenseListDecl(TripLists::costMember(), TripLists::costListNames()),
                           this);
    addDetailPage(m_costs, QStringLiteral("trip_list_expense"));
    m_stops = new CostList(dataModule, TripLists::tripStopDecl(), this);
    addDetailPage(m_stops, QStringLiteral("trip_list_stops"));
    m_tires = new CostList(dataModule, TripLists::tripTireDecl(), this);
    addDetailPage(m_tires, QStringLiteral("trip_list_tire"));
    // costMember is built again here. It gives the same names and origin as the one used for the
    // expense list.
    m_check = new CostSumCheck(*this, TripLists::costMember(), m_costs);

    connect(button(QStringLiteral("btncalctrip")), &QPushButton::clicked, this, &TripPage::btncalctripClick);
    connect(button(QStringLiteral("btnexchange2")), &QPushButton::clicked, this, &TripPage::btnexchange2Click);
    connect(button(Transfer), &QPushButton::clicked, this, &TripPage::btnTransferTripIncomeClick);
    connect(menuAction(FuelEntry), &QAction::triggered, this, &TripPage::tripfuelentryClick);
    connect(menuAction(ExpenseEntry), &QAction::triggered, this, &TripPage::tripexpenseentryClick);
    button(Transfer)->setEnabled(false);
}

void TripPage::onNew(int row)
{
    RecordPage::onNew(row);
    showTrip();
}

void TripPage::onRowClick(int row)
{
    RecordPage::onRowClick(row);
    showTrip();
}

void TripPage::pageExtras()
{
    RecordPage::pageExtras();
    showTrip();
}

void TripPage::showTrip()
{
    const Dataset& ds = dataset();
    // A closed dataset gives row -1. A new row not yet saved has an id of 0 or less, so it counts
    // as not stored.
    const int row = ds.isOpen() ? ds.currentRow() : -1;
    const bool stored = row >= 0 && ds.id(row) > 0;
    // Only a stored open trip takes new fill-ups and expenses.
    const bool open = stored && !storedClosed(ds, row);
    menuAction(FuelEntry)->setEnabled(open);
    menuAction(ExpenseEntry)->setEnabled(open);
    const QVariant income = stored ? ds.originalValue(row, ds.column(QStringLiteral("INCOME"))) : QVariant();
    // Enabled only for a stored, nonzero INCOME. For example, an empty or 0 income leaves it off,
    // while 120 turns it on. The button does not look at earlier transfers; the click's collect
    // step catches those.
    button(Transfer)->setEnabled(stored && StoredFormat::toNumber(income).value_or(0.0) != 0.0);
    // The cost check runs for every row, including an unsaved one, before the early return.
    m_check->run();
    // For a row not yet stored, the three lists are left as they are.
    if (!stored)
        return;
    const QString vehicleId = ds.originalValue(row, ds.column(QStringLiteral("VEHICLEID"))).toString();
    const FixedValue origin{QStringLiteral("MID"), TripLists::TripOrigin};
    // A list with a line under way keeps it (its owner's move has asked about it already).
    const auto show = [](CostList* list, const QList<FixedValue>& values) {
        if (!list->hasUnsavedEdits())
            list->showLinked(values);
    };
    show(m_fuel, {origin, {QStringLiteral("VEHICLEID"), vehicleId}});
    show(m_stops, {origin, {QStringLiteral("VEHICLEID"), vehicleId}});
    // The tire list is matched on its VEHICLE column, while the fill-ups and stops use VEHICLEID.
    show(m_tires, {origin, {QStringLiteral("VEHICLE"), vehicleId}});
}

void TripPage::btncalctripClick()
{
    // Puts ODOMETEREND minus ODOMETERSTART into DISTANCE as if typed. For example, 12000 and 12350
    // give 350, and one empty editor gives 0. A text that is not a number is refused and nothing
    // is written.
    guarded("btncalctripClick", [&] {
        TypedNumbers::writeDifference(*this, {QStringLiteral("ODOMETERSTART"), QStringLiteral("trip_odometerstart")},
                                      {QStringLiteral("ODOMETEREND"), QStringLiteral("trip_odometerend")},
                                      QStringLiteral("DISTANCE"));
    });
}

void TripPage::btnexchange2Click()
{
    guarded("btnexchange2Click", [&] {
        // The converter's result replaces the text in the COST editor; it is not stored until
        // Save.
        if (dataset().currentRow() < 0)
            return;
        CurrencyConverter::run(dataModule(), this,
                               [this](const QString& amount) { setEditorText(QStringLiteral("COST"), amount); });
    });
}

void TripPage::btnTransferTripIncomeClick()
{
    guarded("btnTransferTripIncomeClick", [&] {
        const Dataset& ds = dataset();
        const int row = ds.currentRow();
        // Only a trip that is already stored can be transferred.
        if (row < 0 || ds.id(row) < 1)
            return;
        const qint64 id = ds.id(row);
        // The income type is read once, at the click, before any check runs.
        const QString type = qobject_cast<QComboBox*>(tool(IncomeType))->currentText();
        std::optional<TripIncome::Outcome> outcome;
        OutsideWrite transfer;
        transfer.button = Transfer;
        transfer.right = Rights::Operation::Create;
        transfer.closedLock = true;
        transfer.pendingConflict = false;
        // Checks made before anything is written: an earlier transfer, a missing current vehicle
        // or an empty type each shows a warning and stops the write.
        transfer.collect = [&] {
            if (TripIncome::transferred(dataModule().connection(), id)) {
                Dialogs::instance().warning(tr_("msg_1"), tr_("msg_160"));
                return false;
            }
            if (vehicle().isEmpty()) {
                Dialogs::instance().warning(tr_("msg_1"), tr_("msg_72"));
                return false;
            }
            if (type.isEmpty()) {
                Dialogs::instance().warning(tr_("msg_1"), tr_("msg_39"));
                return false;
            }
            return true;
        };
        // The outcome is set only if the write runs. Left unset, it makes the click end silently.
        transfer.write = [&](Connection& connection) {
            outcome = TripIncome::transfer(connection, id, type, Session::instance().currentUser(), Clock::now());
        };
        // transfer repeats the earlier-row check inside its transaction. A row added between
        // collect and write therefore yields AlreadyAdded, and the same msg_160 warning follows.
        // NoTrip ends without a message.
        if (!writeOutsideSave(transfer) || !outcome)
            return;
        if (*outcome == TripIncome::Outcome::AlreadyAdded) {
            Dialogs::instance().warning(tr_("msg_1"), tr_("msg_160"));
            return;
        }
        if (*outcome == TripIncome::Outcome::Added) {
            // The button is switched off after a successful transfer. The next showTrip turns it
            // back on from INCOME alone, and the collect check then refuses a second transfer.
            button(Transfer)->setEnabled(false);
            Dialogs::instance().information(tr_("msg_63"), tr_("msg_159"));
        }
    });
}

void TripPage::tripfuelentryClick()
{
    openLinked("tripfuelentryClick", QStringLiteral("fuel"), true);
}

void TripPage::tripexpenseentryClick()
{
    openLinked("tripexpenseentryClick", QStringLiteral("expense"), false);
}

// Opens a new record of the given module tied to the current trip. The values come from the trip's
// stored columns: MID 9, SID the trip's id, today's date and a NOTE made of the msg_63 text plus
// the id (for trip 42, "<msg_63> 42"). A fill-up also gets TRIPID, built by FuelRecords::tripText
// from the trip's code, name and start date. An expense gets the trip's NAME instead.
void TripPage::openLinked(const char* procedure, const QString& module, bool fuel)
{
    guarded(procedure, [&] {
        openTiedNew(module, [&](int row) {
            const Dataset& ds = dataset();
            const auto stored = [&](const char* column) {
                return ds.originalValue(row, ds.column(QLatin1String(column)));
            };
            const qint64 id = ds.id(row);
            QVariantMap values{{QStringLiteral("MID"), TripLists::TripOrigin},
                               {QStringLiteral("SID"), id},
                               {QStringLiteral("DATE"), Clock::today()},
                               {QStringLiteral("NOTE"), tr_("msg_63") + QLatin1Char(' ') + QString::number(id)}};
            if (fuel)
                values.insert(QStringLiteral("TRIPID"),
                              FuelRecords::tripText(stored("TRIPID"), stored("NAME"), stored("DATEFROM")));
            else
                values.insert(QStringLiteral("NAME"), stored("NAME"));
            return values;
        });
    });
}
