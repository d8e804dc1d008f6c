#include "modules/tires/TirePage.h"

#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/FuelRecords.h"
#include "data/OriginExpense.h"
#include "data/StoredFormat.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/CurrencyConverter.h"
#include "pages/record/DateEdit.h"
#include "pages/record/FieldCalculator.h"
#include "pages/record/PickCombo.h"
#include "rules/Arithmetic.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

enum Tab { Basic, Others, AddCost };

const QString Add_ = QStringLiteral("btnAddCost");
const QString CancelCost_ = QStringLiteral("btnCancelCost");
const QStringList CostEdits_ = {QStringLiteral("dbaddcostname"), QStringLiteral("dbaddcosttotal"),
                                QStringLiteral("dbaddcostreference"), QStringLiteral("dbaddcostnet"),
                                QStringLiteral("dbaddcosttax"), QStringLiteral("dbaddcostdiscount")};

CostSumMember tireCosts()
{
    CostSumMember member = CostSumMember::expenses(QStringLiteral("TIRE"), OriginExpense::TireCost);
    member.followsTotalCostControl = false;
    member.mark = QStringLiteral("costproblem");
    member.sumLabel = QStringLiteral("totalcost");
    member.update = QStringLiteral("btnCostUpdate");
    return member;
}

RecordPageDecl tireDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblTire");
    d.table = QStringLiteral("TIRE");
    d.buttons = ButtonNames::standard(QStringLiteral("Tire"), 13, 9, 8);
    d.grid = QStringLiteral("DBGrid16");
    d.gridColumns = {{"ID", "title_16_1"},           {"TIREID", "title_16_2"},    {"ACTION", "title_16_3"},
                     {"ODOMETERFROM", "title_16_4"}, {"DISTANCE", "title_16_5"},  {"DATEFROM", "title_16_6"},
                     {"DEALER", "title_16_7"},       {"MANUFACTURER", "title_16_8"}, {"MODEL", "title_16_9"},
                     {"COST", "title_16_10"},        {"TIRELOCATION", "title_16_11"}, {"STATUS", "title_16_12"},
                     {"CHECKDATE", "title_16_13"},   {"TREAD", "title_16_14"},    {"PRESSURE", "title_16_15"}};
    d.fields = {
        Field::text("TIREID", "dbtireID", "tire_id").atNew(AtNew::recordCode(ConfigKeys::TirePrefix)),
        Field::pick("ACTION", "dbtireaction", "tire_action", 12).withAdd("btnadd17"),
        Field::number("ODOMETERFROM", "dbtireodometerstart", "tire_odometerstart"),
        Field::number("ODOMETERTO", "dbtireodometerend", "tire_odometerend"),
        Field::date("DATEFROM", "dbtirestart", "tire_start"),
        Field::date("DATETO", "dbtireend", "tire_end"),
        Field::number("QUANTITY", "dbtirequantity", "tire_quantity").withButton("btncalctire", "="),
        Field::number("UNITPRICE", "dbtireunitprice", "tire_unitprice").withButton("btncalctire1", "="),
        Field::number("COST", "dbtirecost", "tire_cost")
            .withButton("btncalctire2", "=")
            .withButton("costproblem", QStringLiteral("\u25CF")),
        Field::check("INUSE", "dbtireinuse", "tire_inuse"),
        Field::number("DISTANCE", "dbtiredistance", "tire_distance").withButton("btncalctire3", "="),
        Field::role("MANUFACTURER", "dbtiremanufacturer", "tire_manufacturer", RoleSource::partners({"MANUFACTURER"}))
            .withAdd("btnadd68"),
        Field::pick("MODEL", "dbtiremodel", "tire_model", 15).withAdd("btnadd18"),
        Field::date("WARRANTY", "dbtirewarranty", "tire_warranty").onTab(Others),
        Field::pick("TIRELOCATION", "dbtirelocation", "tire_location", 16).withAdd("btnadd19").onTab(Others),
        Field::pick("STATUS", "dbtirestatus", "tire_status", 22).withAdd("btnadd23").onTab(Others),
        Field::date("CHECKDATE", "dbtireinspectiondate", "tire_checkdate").onTab(Others),
        Field::number("TREAD", "dbtiretread", "tire_tread").onTab(Others),
        Field::number("PRESSURE", "dbtirepressure", "tire_pressure").onTab(Others),
        Field::memo("NOTE", "dbtirenote", "tire_note").onTab(Others).withHeight(60),
        Field::role("DEALER", "dbtirevendor", "tire_vendor", RoleSource::partners({"DEALER"}))
            .withAdd("btnadd69")
            .onTab(Others),
        Field::text("SIZE", "dbtiresize", "tire_size").onTab(Others),
        Field::pick("TRIPID", "dbtiretripid", "tire_trip", 0).onTab(Others),
    };
    d.required = {"TIREID"};
    d.vehicleBound = true;
    d.radios = {QStringLiteral("INUSE"), QStringLiteral("all4"), QStringLiteral("active4"), QStringLiteral("inactive4"),
                QStringLiteral("tire_radio_inuse"), QStringLiteral("tire_radio_notinuse")};
    d.odometerSource = QStringLiteral("msg_64");
    d.odometerColumns = {QStringLiteral("ODOMETERFROM"), QStringLiteral("ODOMETERTO")};
    d.dueDateColumn = QStringLiteral("CHECKDATE");
    d.listLoader = QStringLiteral("LoadTireLists");
    d.changeHandler = QStringLiteral("dbtireactionChange");
    d.pageControl = QStringLiteral("PageControl10");
    d.tabs = {QStringLiteral("tire_tab_basic"), QStringLiteral("tire_tab_others"), QStringLiteral("tire_cost_tab_add")};
    d.detailPages = QStringLiteral("costpage");
    const auto panel = [](const char* name, const char* caption, ToolKind kind, int list = 0) {
        return ToolDecl{QLatin1String(name), QLatin1String(caption), ToolPlace::Panel, kind, list, {}, AddCost};
    };
    d.tools = {panel("dbaddcostdate", "tire_cost_date", ToolKind::Date),
               panel("dbaddcostname", "tire_cost_name", ToolKind::Edit),
               panel("dbaddcosttotal", "tire_cost_total", ToolKind::Edit),
               panel("dbaddcostpaidto", "tire_cost_paidto", ToolKind::Picker),
               panel("dbaddcosttype", "tire_cost_type", ToolKind::Picker, 9),
               panel("dbaddcostreference", "tire_cost_reference", ToolKind::Edit),
               panel("dbaddcostnet", "tire_cost_net", ToolKind::Edit),
               panel("dbaddcosttax", "tire_cost_tax", ToolKind::Edit),
               panel("dbaddcostdiscount", "tire_cost_discount", ToolKind::Edit),
               panel("dbaddcostclosed", "tire_cost_closed", ToolKind::CheckBox)};
    d.tools[3].roleSource = RoleSource::partners();
    return d;
}

} // namespace

TirePage::TirePage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, tireDecl(), parent),
      m_costs(new CostList(dataModule,
                           CostSumCheck::expenseListDecl(tireCosts(), {QStringLiteral("qryCostTire"), QStringLiteral("tblTire"),
                                                                       QStringLiteral("DBGrid27"), QStringLiteral("btnCostDelete"),
                                                                       QStringLiteral("btnCostRefresh")}),
                           this))
{
    addDetailPage(m_costs, QStringLiteral("tire_cost_tab_list"));
    m_check = new CostSumCheck(*this, tireCosts(), m_costs);

    auto* note = new QPlainTextEdit(this);
    note->setObjectName(QStringLiteral("dbaddcostcomment"));
    note->setMaximumHeight(60);
    addPanelRow(AddCost, QStringLiteral("tire_cost_note"), note);
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, buttons);
        b->setObjectName(name);
        row->addWidget(b);
        return b;
    };
    connect(add(Add_, tr_("tire_cost_add")), &QPushButton::clicked, this, &TirePage::btnAddCostClick);
    connect(add(CancelCost_, tr_("tire_cost_cancel")), &QPushButton::clicked, this, &TirePage::btnCancelCostClick);
    connect(add(QStringLiteral("btnexchange6"), QStringLiteral("E")), &QPushButton::clicked, this,
            &TirePage::btnexchange6Click);
    row->addWidget(new QLabel(tr_("tire_cost_remark"), buttons), 1);
    addPanelRow(AddCost, QString(), buttons);
    button(CancelCost_)->setEnabled(false);
    button(Add_)->setEnabled(false); // until a stored record is chosen
    findChild<DateEdit*>(QStringLiteral("dbaddcostdate"))->setStoredValue(StoredFormat::dateValue(Clock::today()));

    connect(button(QStringLiteral("btncalctire")), &QPushButton::clicked, this, &TirePage::btncalctireClick);
    connect(button(QStringLiteral("btncalctire1")), &QPushButton::clicked, this, &TirePage::btncalctire1Click);
    connect(button(QStringLiteral("btncalctire2")), &QPushButton::clicked, this, &TirePage::btncalctire2Click);
    connect(button(QStringLiteral("btncalctire3")), &QPushButton::clicked, this, &TirePage::btncalctire3Click);
}

void TirePage::loadLists()
{
    RecordPage::loadLists();
    // Trips as the fill-ups refer to them.
    editor<PickCombo>(QStringLiteral("TRIPID"))->setItems(FuelRecords::openTrips(dataModule().connection()));
}

void TirePage::onNew(int row)
{
    RecordPage::onNew(row);
    setRadiosEnabled(false);
    enableAddCost();
    m_check->run();
}

void TirePage::onRowClick(int row)
{
    RecordPage::onRowClick(row);
    enableAddCost();
    m_check->run();
}

void TirePage::pageExtras()
{
    RecordPage::pageExtras();
    setRadiosEnabled(true);
    enableAddCost();
    m_check->run();
}

void TirePage::enableAddCost()
{
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    button(Add_)->setEnabled(row >= 0 && ds.id(row) >= 1);
}

// --- calculators ------------------------------------------------------------------------------

void TirePage::btncalctireClick()
{
    guarded("btncalctireClick", [&] {
        FieldCalculator::apply(*this, QStringLiteral("QUANTITY"), QStringLiteral("COST"), QStringLiteral("UNITPRICE"),
                               Arithmetic::quotient);
    });
}

void TirePage::btncalctire1Click()
{
    guarded("btncalctire1Click", [&] {
        FieldCalculator::apply(*this, QStringLiteral("UNITPRICE"), QStringLiteral("COST"), QStringLiteral("QUANTITY"),
                               Arithmetic::quotient);
    });
}

void TirePage::btncalctire2Click()
{
    guarded("btncalctire2Click", [&] {
        FieldCalculator::apply(*this, QStringLiteral("COST"), QStringLiteral("QUANTITY"), QStringLiteral("UNITPRICE"),
                               Arithmetic::product);
    });
}

void TirePage::btncalctire3Click()
{
    guarded("btncalctire3Click", [&] {
        const QChar separator = DisplayFormats::current().decimalSeparator;
        const QString start = editorText(QStringLiteral("ODOMETERFROM"));
        const QString end = editorText(QStringLiteral("ODOMETERTO"));
        if (start.isEmpty() || end.isEmpty()) {
            setEditorText(QStringLiteral("DISTANCE"), QStringLiteral("0"));
            return;
        }
        const std::optional<double> from = StoredFormat::parseNumber(start, separator);
        const std::optional<double> to = StoredFormat::parseNumber(end, separator);
        if (from && to)
            setEditorText(QStringLiteral("DISTANCE"), StoredFormat::formatNumber(*to - *from, 10, separator));
    });
}

void TirePage::btnexchange6Click()
{
    guarded("btnexchange6Click", [&] {
        CurrencyConverter::run(dataModule(), this, findChild<QLineEdit*>(QStringLiteral("dbaddcosttotal")));
    });
}

// --- additional expenses ----------------------------------------------------------------------

void TirePage::btnAddCostClick()
{
    guarded("btnAddCostClick", [&] {
        Dialogs& dialogs = Dialogs::instance();
        if (vehicle().isEmpty()) {
            dialogs.warning(tr_("msg_24"), tr_("msg_72"));
            return;
        }
        const auto edit = [this](const char* name) { return findChild<QLineEdit*>(QLatin1String(name)); };
        for (const char* name : {"dbaddcostnet", "dbaddcosttax", "dbaddcostdiscount"})
            if (edit(name)->text().isEmpty())
                edit(name)->setText(QStringLiteral("0"));
        if (edit("dbaddcostname")->text().isEmpty() || edit("dbaddcosttotal")->text().isEmpty()) {
            dialogs.error(tr_("msg_1"), tr_("msg_37"));
            return;
        }
        const std::optional<double> total = CalculatorInput::number(edit("dbaddcosttotal"), QStringLiteral("tire_cost_total"));
        const std::optional<double> net = total ? CalculatorInput::number(edit("dbaddcostnet"), QStringLiteral("tire_cost_net")) : std::nullopt;
        const std::optional<double> tax = net ? CalculatorInput::number(edit("dbaddcosttax"), QStringLiteral("tire_cost_tax")) : std::nullopt;
        const std::optional<double> discount =
            tax ? CalculatorInput::number(edit("dbaddcostdiscount"), QStringLiteral("tire_cost_discount")) : std::nullopt;
        const auto date = findChild<DateEdit*>(QStringLiteral("dbaddcostdate"))->storedValue();
        if (!discount || !date)
            return;
        const Dataset& ds = dataset();
        const int row = ds.currentRow();
        if (row < 0 || ds.id(row) < 1)
            return;
        OriginExpense expense;
        expense.mid = OriginExpense::TireCost;
        expense.sid = ds.id(row);
        expense.vehicle = vehicle();
        expense.values = {{"DATE", *date},
                          {"NAME", edit("dbaddcostname")->text()},
                          {"PAIDTO", findChild<PickCombo*>(QStringLiteral("dbaddcostpaidto"))->value()},
                          {"NET", *net},
                          {"TAX", *tax},
                          {"DISCOUNT", *discount},
                          {"TOTAL", *total},
                          {"TYPE", findChild<PickCombo*>(QStringLiteral("dbaddcosttype"))->value()},
                          {"REFERENCE", edit("dbaddcostreference")->text()},
                          {"NOTE", findChild<QPlainTextEdit*>(QStringLiteral("dbaddcostcomment"))->toPlainText()},
                          {"CLOSED", findChild<QCheckBox*>(QStringLiteral("dbaddcostclosed"))->isChecked()}};
        OutsideWrite add;
        add.button = Add_;
        add.right = Rights::Operation::Create;
        add.pendingConflict = false;
        add.write = [&](Connection& connection) {
            OriginExpense::insert(connection, expense, Session::instance().currentUser(), Clock::now());
        };
        bool written = false;
        // A failed add keeps the inputs; its Cancel clears them.
        const bool ok = guarded("btnAddCostClick", [&] { written = writeOutsideSave(add); });
        button(CancelCost_)->setEnabled(!ok);
        if (!written)
            return;
        clearCostInputs();
        m_check->run();
        if (Config::instance().read(ConfigKeys::AddCostMessage))
            dialogs.information(tr_("msg_73"), tr_("msg_74"));
    });
}

void TirePage::btnCancelCostClick()
{
    guarded("btnCancelCostClick", [&] { clearCostInputs(); });
}

void TirePage::clearCostInputs()
{
    for (const QString& name : CostEdits_)
        findChild<QLineEdit*>(name)->clear();
    findChild<DateEdit*>(QStringLiteral("dbaddcostdate"))->setStoredValue(StoredFormat::dateValue(Clock::today()));
    findChild<PickCombo*>(QStringLiteral("dbaddcostpaidto"))->setValue(QString());
    findChild<PickCombo*>(QStringLiteral("dbaddcosttype"))->setValue(QString());
    findChild<QCheckBox*>(QStringLiteral("dbaddcostclosed"))->setChecked(false);
    findChild<QPlainTextEdit*>(QStringLiteral("dbaddcostcomment"))->clear();
    button(CancelCost_)->setEnabled(false);
}
