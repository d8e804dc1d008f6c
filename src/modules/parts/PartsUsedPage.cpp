/*
 * Shows the items taken from stock and searches for recurring ones. usedDecl declares the PARTUSED
 * grid, its editable price, warranty and note fields, the vehicle box and the recurring-search
 * button. The constructor fills the second tab with two config numbers, three kind boxes and a
 * grid over a separate dataset. readRows reopens the main dataset with or without the vehicle
 * condition when the box or the vehicle changes. The recurring search reopens its dataset from a
 * statement built from today's date and the two config values, then cbRecurrPartChange narrows the
 * rows in memory by kind. The kind boxes are ticked before each reopen, so the fresh rows start
 * unfiltered.
 */
#include "modules/parts/PartsUsedPage.h"

#include "data/Config.h"
#include "data/ConfigKeys.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "modules/parts/store/RecurringParts.h"
#include "data/StoredFormat.h"
#include "pages/record/ConfigForm.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordGrid.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

enum UsedTab { Used, Recurring };

const QString VehicleBox = QStringLiteral("cbpartusedfilter");
// The name of the dataset the recurring grid shows and the search reopens; it is separate from
// tblPartUsed.
const QString Recurring_ = QStringLiteral("qryAdHocNoConn");

RecordPageDecl usedDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPartUsed");
    d.table = QStringLiteral("PARTUSED");
    d.buttons = ButtonNames::standard(QStringLiteral("PartUsed"), 24, 20, 20);
    d.buttons.newButton.clear(); // rows come only from withdrawals
    d.grid = QStringLiteral("DBGrid35");
    d.gridColumns = {{"ID", "title_pu_1"},          {"SID", "title_pu_2"},         {"PIID", "title_pu_3"},
                     {"PARTNUMBER", "title_pu_4"},  {"SUPPLIERID", "title_pu_5"},  {"NAME", "title_pu_6"},
                     {"FUEL", "title_pu_7"},        {"QUANTITY", "title_pu_8"},    {"UNITPRICE", "title_pu_9"},
                     {"TOTALPRICE", "title_pu_10"}, {"WARRANTYDAY", "title_pu_11"}, {"WARRANTYODO", "title_pu_12"},
                     {"PARTKIT", "title_pu_13"}};
    d.fields = {Field::number("UNITPRICE", "dbpartusedunitprice", "pu_unitprice"),
                Field::number("TOTALPRICE", "dbpartusedtotalprice", "pu_totalprice"),
                Field::number("WARRANTYODO", "dbpartusedwarrantyodo", "pu_warrantyodo"),
                Field::date("WARRANTYDAY", "dbpartusedwarrantyday", "pu_warrantyday"),
                Field::memo("NOTE", "dbpartusednote", "pu_note").withHeight(60)};
    // These columns may not be negative.
    d.notNegative = {"UNITPRICE", "TOTALPRICE", "WARRANTYODO"};
    d.colours.dueDate = QStringLiteral("WARRANTYDAY");
    d.colours.dueOdometer = QStringLiteral("WARRANTYODO");
    // Rows are coloured due by warranty date and odometer; rowColour below first greys rows that
    // have neither.
    d.colours.odometerBase = DueOdometerBase::CurrentVehicleLast;
    d.owner = OwnerDecl::currentVehicleWhenEmpty();
    // Before a delete, the user is warned that the stock is not returned.
    d.beforeDeleteQuestion = [](RecordPage&, int) { return RecordChecks::warnStockNotReturned(); };
    d.deleteTextId = QStringLiteral("msg_19");
    d.changeHandler = QStringLiteral("dbpartusedunitpriceChange");
    d.tabs = {QStringLiteral("pu_tab_used"), QStringLiteral("pu_tab_recurring")};
    d.pageControl = QStringLiteral("PageControlPartUsed");
    // The vehicle box sits after Refresh; the search button is placed on the panel of the
    // Recurring tab.
    d.tools = {{VehicleBox, "pu_vehiclebox", ToolPlace::AfterRefresh, ToolKind::CheckBox},
               {QStringLiteral("btnRecurringParts"), "pu_check", ToolPlace::Panel, ToolKind::Button, 0, {}, Recurring}};
    return d;
}

QCheckBox* kindBox(const QString& objectName, const QString& captionId)
{
    auto* box = new QCheckBox(tr_(captionId));
    box->setObjectName(objectName);
    // A box starts ticked, so every kind is shown until the user unticks one.
    box->setChecked(true);
    return box;
}

} // namespace

PartsUsedPage::PartsUsedPage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, usedDecl(), parent)
{
    // The two search settings are limited to 0–32000 days and 0–1000 repetitions and are stored
    // under the RecurrPart config keys the search reads.
    m_numbers = new ConfigForm({ConfigField::number(ConfigKeys::RecurrPartCheckDay, QStringLiteral("edtlastdays"),
                                                    QStringLiteral("pu_days")).atLeast(0).atMost(32000),
                                ConfigField::number(ConfigKeys::RecurrPartRepeated, QStringLiteral("edtrepeated"),
                                                    QStringLiteral("pu_repeated")).atLeast(0).atMost(1000)});
    addPanelRow(Recurring, QString(), m_numbers);
    m_parts = kindBox(QStringLiteral("cbrecurrpart"), QStringLiteral("pu_kind_parts"));
    m_material = kindBox(QStringLiteral("cbrecurrmaterial"), QStringLiteral("pu_kind_material"));
    m_fluid = kindBox(QStringLiteral("cbrecurrfluid"), QStringLiteral("pu_kind_fluid"));
    // Each toggle reapplies the kind filter to the rows already loaded; it needs no new query.
    for (QCheckBox* box : {m_parts, m_material, m_fluid}) {
        addPanelRow(Recurring, QString(), box);
        connect(box, &QCheckBox::toggled, this, &PartsUsedPage::cbRecurrPartChange);
    }
    m_recurring = new RecordGrid(dataModule.dataset(Recurring_));
    m_recurring->setObjectName(QStringLiteral("DBGridRecurring"));
    m_recurring->setColumns({{"PARTNUMBER", "title_rp_1"}, {"NAME", "title_rp_2"}, {"RECURRENCE", "title_rp_3"},
                             {"FUEL", "title_rp_4"},       {"PART", "title_rp_5"}, {"MATERIAL", "title_rp_6"},
                             {"FLUID", "title_rp_7"}});
    addPanelRow(Recurring, QString(), m_recurring);
    // The box is ticked before it is connected, so construction triggers no reread and the page
    // starts on the current vehicle.
    auto* box = qobject_cast<QCheckBox*>(tool(VehicleBox));
    box->setChecked(true);
    connect(box, &QCheckBox::toggled, this, &PartsUsedPage::partusedfilterChange);
    connect(button(QStringLiteral("btnRecurringParts")), &QPushButton::clicked, this,
            &PartsUsedPage::btnRecurringPartsClick);
}

void PartsUsedPage::filterByVehicle(const QString& vehicle)
{
    // The base class handles the vehicle first; the reread follows because this page builds its
    // own query.
    RecordPage::filterByVehicle(vehicle);
    readRows();
}

// The vehicle's rows while the box is ticked, every vehicle's otherwise; a bound condition.
void PartsUsedPage::readRows()
{
    if (!dataModule().isConnected())
        return;
    const QString vehicle = Session::instance().currentVehicle();
    // The vehicle is passed as a bound parameter rather than placed in the SQL text.
    if (qobject_cast<QCheckBox*>(tool(VehicleBox))->isChecked())
        dataModule().reopen(decl().dataset, QStringLiteral("SELECT * FROM PARTUSED WHERE VEHICLEID = ?"), {vehicle});
    else
        dataModule().reopen(decl().dataset, QStringLiteral("SELECT * FROM PARTUSED"));
    // rowClick runs after the reopen so the page reflects the new current row.
    rowClick();
}

void PartsUsedPage::partusedfilterChange()
{
    guarded("partusedfilterChange", [&] { readRows(); });
}

void PartsUsedPage::btnRecurringPartsClick()
{
    guarded("btnRecurringPartsClick", [&] {
        for (QCheckBox* box : {m_parts, m_material, m_fluid}) {
            // Blocking signals keeps each tick from filtering the old rows; the filter is reset
            // once by cbRecurrPartChange after the reopen.
            const QSignalBlocker block(box);
            box->setChecked(true);
        }
        const Config& config = Config::instance();
        const bool ofVehicle = qobject_cast<QCheckBox*>(tool(VehicleBox))->isChecked();
        const auto st = RecurringParts::statement(Clock::today(), config.read(ConfigKeys::RecurrPartCheckDay),
                                                  config.read(ConfigKeys::RecurrPartRepeated),
                                                  ofVehicle ? Session::instance().currentVehicle() : QString());
        dataModule().reopen(Recurring_, st.sql, st.params);
        cbRecurrPartChange();
    });
}

void PartsUsedPage::cbRecurrPartChange()
{
    guarded("cbRecurrPartChange", [&] {
        Dataset& rows = dataModule().dataset(Recurring_);
        const RecurringParts::Kinds kinds{m_parts->isChecked(), m_material->isChecked(), m_fluid->isChecked()};
        // With all three boxes ticked, the filter is removed rather than replaced by one that
        // passes every row.
        if (kinds.parts && kinds.material && kinds.fluid) {
            rows.clearFilter();
            return;
        }
        // kinds is captured by value, so the filter keeps the box states at this moment until the
        // next toggle reapplies it.
        rows.setFilter([kinds](const Dataset::RowView& row) {
            return RecurringParts::passes(kinds, StoredFormat::toBool(row.value(QStringLiteral("PART"))),
                                          StoredFormat::toBool(row.value(QStringLiteral("MATERIAL"))),
                                          StoredFormat::toBool(row.value(QStringLiteral("FLUID"))));
        });
    });
}

quint32 PartsUsedPage::rowColour(int row) const
{
    const Dataset& ds = dataset();
    // An empty text counts as missing; a row without both warranty date and odometer gets the grey
    // below.
    const bool noDate = ds.value(row, QStringLiteral("WARRANTYDAY")).toString().isEmpty();
    const bool noOdometer = ds.value(row, QStringLiteral("WARRANTYODO")).toString().isEmpty();
    if (noDate && noOdometer)
        return 0xDADADA; // no warranty
    return RecordPage::rowColour(row);
}
