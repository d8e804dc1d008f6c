#include "modules/parts/PartPage.h"

#include "data/ConfigKeys.h"
#include "data/DisplayFormats.h"
#include "modules/parts/store/PartKits.h"
#include "modules/parts/store/PartStock.h"
#include "data/SiteFilter.h"
#include "data/StockBooking.h"
#include "pages/record/QuantityInput.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/Refusal.h"
#include "shell/Clock.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/NumberFormat.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

enum Tab { General, Prices, Stock, Description };

const QString TaxCalc = QStringLiteral("btnPartTaxCalc");
const QString PriceCalc = QStringLiteral("btnPartPriceCalc");
const QString StockFigure = QStringLiteral("lblpartinstock");
const QString OrderFigure = QStringLiteral("lblpartonorder");

RecordPageDecl partDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPart");
    d.table = QStringLiteral("PART");
    d.buttons = ButtonNames::standard(QStringLiteral("Part"), 10, 6, 0);
    d.grid = QStringLiteral("DBGrid13");
    d.gridColumns = {{"ID", "title_13_1"},        {"PARTNUMBER", "title_13_2"}, {"SUPPLIERID", "title_13_3"},
                     {"NAME", "title_13_4"},      {"MANUFACTURER", "title_13_5"}, {"DEALER", "title_13_6"},
                     {"NET", "title_13_7"},       {"TAX", "title_13_8"},        {"DISCOUNT", "title_13_9"},
                     {"TAXPERCENT", "title_13_10"}, {"FREIGHT", "title_13_11"}, {"UNITPRICE", "title_13_12"},
                     {"PRICE", "title_13_13"},    {"SITE", "title_13_14"},      {"UPDATEDON", "title_13_15"}};
    const auto notGlobal = [](const RowValues& row) { return !row.flag(QStringLiteral("USEFORALL")); };
    const auto fluid = [](const RowValues& row) { return row.flag(QStringLiteral("FLUID")); };
    d.fields = {
        Field::text("PARTNUMBER", "dbpartnumber", "part_number").atNew(AtNew::recordCode(ConfigKeys::PartPrefix)),
        Field::text("NAME", "dbpartname", "part_name"),
        Field::text("SUPPLIERID", "dbpartsupplierid", "part_supplierid"),
        Field::role("MANUFACTURER", "dbpartmanufacturer", "part_manufacturer", RoleSource::partners({"MANUFACTURER"}))
            .withAdd(QStringLiteral("btnadd63")),
        Field::role("DEALER", "dbpartdealer", "part_dealer", RoleSource::partners({"DEALER"}))
            .withAdd(QStringLiteral("btnadd64")),
        Field::pick("MEASURE", "dbpartmeasure", "part_measure", 14).withAdd(QStringLiteral("btnadd32")),
        Field::role("SITE", "dbpartsite", "part_site", RoleSource::sites()),
        Field::check("ACTIVE", "dbpartactive", "part_active"),
        Field::check("USEFORALL", "dbpartuseforall", "part_useforall").inGroup(QStringLiteral("part_grp_use")),
        Field::role("VEHICLEID", "dbpartvehicle", "part_vehicle", RoleSource::vehicles().ofChosenSite())
            .inGroup(QStringLiteral("part_grp_use"))
            .enabledIf(notGlobal),
        Field::check("PART", "dbpartpart", "part_part").inGroup(QStringLiteral("part_grp_kind")),
        Field::check("MATERIAL", "dbpartmaterial", "part_material").inGroup(QStringLiteral("part_grp_kind")),
        Field::check("FLUID", "dbpartfluid", "part_fluid").inGroup(QStringLiteral("part_grp_kind")),
        Field::check("FUEL", "dbpartfuel", "part_fuel").inGroup(QStringLiteral("part_grp_kind")).enabledIf(fluid),
        Field::check("PARTKIT", "dbpartkit", "part_kit").inGroup(QStringLiteral("part_grp_kind")),
        Field::readOnly("PARTKITITEM", "dbpartkititem", "part_kititem").inGroup(QStringLiteral("part_grp_kind")),

        Field::number("NET", "dbpartnet", "part_net").onTab(Prices),
        Field::number("TAXPERCENT", "dbparttaxpercent", "part_taxpercent").onTab(Prices),
        Field::number("TAX", "dbparttax", "part_tax").onTab(Prices).withButton(TaxCalc, QStringLiteral("=")),
        Field::number("DISCOUNT", "dbpartdiscount", "part_discount").onTab(Prices),
        Field::number("FREIGHT", "dbpartfreight", "part_freight").onTab(Prices),
        Field::number("UNITPRICE", "dbpartunitprice", "part_unitprice").onTab(Prices).withButton(PriceCalc, QStringLiteral("=")),
        Field::number("PRICE", "dbpartprice", "part_price").onTab(Prices),
        Field::date("UPDATEDON", "dbpartupdatedon", "part_updatedon").onTab(Prices),

        Field::check("INVENTORYTRACKED", "dbpartinventorytracked", "part_tracked").onTab(Stock),
        Field::number("MINIMUMSTOCK", "dbpartminimumstock", "part_minimumstock").onTab(Stock),
        Field::number("MAXIMUMSTOCK", "dbpartmaximumstock", "part_maximumstock").onTab(Stock),
        Field::number("MINORDERQTY", "dbpartminorderqty", "part_minorderqty").onTab(Stock),
        Field::number("WARRANTYDAY", "dbpartwarrantyday", "part_warrantyday").onTab(Stock),
        Field::number("WARRANTYODO", "dbpartwarrantyodo", "part_warrantyodo").onTab(Stock),

        Field::memo("DESCRIPTION", "dbpartdescription", "part_description").onTab(Description).withHeight(80),
        Field::picture("PICTURE", "dbpartpicture",
                       {QStringLiteral("lblchangepartpicture"), QStringLiteral("part_changepicture"),
                        QStringLiteral("lblclearpartpicture"), QStringLiteral("part_clearpicture")})
            .onTab(Description),
    };
    d.required = {"PARTNUMBER", "NAME", "UNITPRICE"};
    d.keyField = QStringLiteral("PARTNUMBER");
    d.colours.state = QStringLiteral("ACTIVE");
    d.siteColumn = QStringLiteral("SITE");
    d.listLoader = QStringLiteral("LoadPartLists");
    d.changeHandler = QStringLiteral("dbpartnumberChange");
    d.pageControl = QStringLiteral("PageControl3");
    d.tabs = {QStringLiteral("part_tab_general"), QStringLiteral("part_tab_prices"), QStringLiteral("part_tab_stock"),
              QStringLiteral("part_tab_description")};
    d.details.tabControl = QStringLiteral("pgpartkits");
    d.figures = {{StockFigure, QStringLiteral("part_instock"), 0, 0}, {OrderFigure, QStringLiteral("part_onorder"), 0, 1}};
    // "Add Part to Kit" on the catalogue grid's menu.
    d.gridMenu = {{QStringLiteral("btnPartKitNew"), QStringLiteral("part_addtokit")}};
    d.tools = {{QStringLiteral("btnPutPart"), QStringLiteral("part_putinstock"), ToolPlace::AfterRefresh}};
    return d;
}

// The kits: active catalogue items flagged PARTKIT, narrowed by the site filter too.
RecordPageDecl kitListDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPartKit");
    d.table = QStringLiteral("PART");
    d.grid = QStringLiteral("DBGrid58");
    d.gridColumns = {{"ID", "title_58_1"}, {"PARTNUMBER", "title_58_2"}, {"NAME", "title_58_3"}};
    d.siteColumn = QStringLiteral("SITE");
    d.details.tabControl = QStringLiteral("pgpartkititems");
    return d;
}

// The components of the selected kit; they are added from the catalogue grid's menu.
RecordPageDecl kitItemDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblPartKitItem");
    d.table = QStringLiteral("PARTKITITEM");
    d.buttons.remove = QStringLiteral("btnPartKitItemDelete");
    d.buttons.cancel = QStringLiteral("btnPartKitItemCancel");
    d.buttons.refresh = QStringLiteral("btnPartKitItemRefresh");
    d.grid = QStringLiteral("DBGrid70");
    d.gridColumns = {{"ID", "title_70_1"},
                     {"PARTNUMBER", "title_70_2"},
                     {"PARTNAME", "title_70_3"},
                     {"QUANTITY", "title_70_4"},
                     {"MEASURE", "title_70_5"}};
    d.owner = OwnerDecl{QStringLiteral("tblPartKit"), QStringLiteral("PARTNUMBER"), QStringLiteral("PARTKIT")};
    return d;
}

} // namespace

PartPage::PartPage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, partDecl(), parent)
{
    connect(button(TaxCalc), &QPushButton::clicked, this, &PartPage::btnPartTaxCalcClick);
    connect(button(PriceCalc), &QPushButton::clicked, this, &PartPage::btnPartPriceCalcClick);

    m_kits = new RecordPage(dataModule, kitListDecl());
    m_components = new RecordPage(dataModule, kitItemDecl());
    m_kits->addDetailPage(m_components, QStringLiteral("part_tab_components"));
    addDetailPage(m_kits, QStringLiteral("part_tab_kits"));

    m_addToKit = menuAction(QStringLiteral("btnPartKitNew"));
    connect(m_addToKit, &QAction::triggered, this, &PartPage::btnPartKitNewClick);
    connect(button(QStringLiteral("btnPutPart")), &QPushButton::clicked, this, &PartPage::btnPutPartClick);
    connect(&m_kits->dataset(), &Dataset::currentRowChanged, this, [this] { enableAddToKit(); });
    connect(&dataset(), &Dataset::currentRowChanged, this, [this] { enableAddToKit(); });
    showFigures();
    enableAddToKit();
}

void PartPage::enableAddToKit()
{
    bool on = false;
    if (dataModule().isConnected() && dataset().isOpen() && m_kits->dataset().isOpen()) {
        const Dataset& items = dataset();
        const Dataset& kits = m_kits->dataset();
        const int item = items.currentRow();
        const int kit = kits.currentRow();
        on = item >= 0 && items.id(item) > 0 && StoredFormat::toBool(items.value(item, QStringLiteral("ACTIVE")))
             && kit >= 0 && kits.id(kit) > 0;
    }
    m_addToKit->setEnabled(on);
}

void PartPage::btnPartKitNewClick()
{
    guarded("btnPartKitNewClick", [&] {
        enableAddToKit();
        if (!m_addToKit->isEnabled())
            return;
        const Dataset& items = dataset();
        const Dataset& kits = m_kits->dataset();
        const qint64 itemId = items.id(items.currentRow());
        const QString kit = kits.value(kits.currentRow(), QStringLiteral("PARTNUMBER")).toString();
        double quantity = 0;
        OutsideWrite add;
        add.button = QStringLiteral("btnPartKitNew");
        add.right = Rights::Operation::Create;
        add.pendingConflict = false;
        add.collect = [&] {
            // The item's flag changes too.
            if (!RecordChecks::operationAllowed(Rights::Operation::Save))
                return false;
            const auto typed = Dialogs::instance().input(tr_("msg_230"), tr_("msg_232"), QString());
            if (!typed || typed->trimmed().isEmpty())
                return false;
            const QString field = tr_("kit_quantity");
            const auto number = StoredFormat::parseNumber(typed->trimmed(), DisplayFormats::current().decimalSeparator);
            if (!number)
                return Refusal::refuse(nullptr, Refusal::notANumber(field, *typed));
            if (*number <= 0)
                return Refusal::refuse(nullptr, tr_("kit_quantity_above0").arg(field, *typed));
            quantity = *number;
            return true;
        };
        add.write = [&](Connection& connection) {
            PartKits::addComponent(connection, kit, itemId, quantity, Session::instance().currentUser(), Clock::now());
        };
        add.rereadRows = true;
        writeOutsideSave(add);
    });
}

void PartPage::btnPutPartClick()
{
    guarded("btnPutPartClick", [&] {
        const Dataset& items = dataset();
        const int row = items.currentRow();
        if (row < 0 || items.id(row) <= 0)
            return;
        const qint64 partId = items.id(row);
        const QVariant minimum = items.value(row, QStringLiteral("MINORDERQTY"));
        Dialogs& dialogs = Dialogs::instance();
        double quantity = 0;
        OutsideWrite put;
        put.button = QStringLiteral("btnPutPart");
        put.right = Rights::Operation::Create; // it creates a batch
        put.pendingConflict = false;
        put.collect = [&] {
            const QString refusal = StockBooking::refusalOf(dataModule().connection(), partId);
            if (!refusal.isEmpty()) {
                dialogs.warning(tr_("msg_77"), tr_(refusal));
                return false;
            }
            const auto typed = QuantityInput::ask(QStringLiteral("msg_81"), minimum);
            if (!typed)
                return false;
            quantity = *typed;
            return true;
        };
        put.write = [&](Connection& connection) {
            StockBooking::bookPart(connection, partId, quantity, dataModule().siteFilter().site(),
                                   Session::instance().currentUser(), Clock::now());
        };
        if (writeOutsideSave(put)) {
            showFigures();
            dialogs.information(tr_("msg_77"), tr_("msg_76"));
        }
    });
}

bool PartPage::calcTax()
{
    auto* net = editor<QLineEdit>(QStringLiteral("NET"));
    auto* percent = editor<QLineEdit>(QStringLiteral("TAXPERCENT"));
    std::optional<double> netValue;
    std::optional<double> percentValue;
    if (!CalculatorInput::optionalNumber(net, QStringLiteral("part_net"), netValue)
        || !CalculatorInput::optionalNumber(percent, QStringLiteral("part_taxpercent"), percentValue))
        return false;
    if (netValue && percentValue)
        setEditorText(QStringLiteral("TAX"), NumberFormat::plain().text(*netValue * *percentValue / 100.0));
    return true;
}

bool PartPage::btnPartTaxCalcClick()
{
    bool done = false;
    guarded("btnPartTaxCalcClick", [&] { done = calcTax(); });
    return done;
}

void PartPage::btnPartPriceCalcClick()
{
    guarded("btnPartPriceCalcClick", [&] {
        if (!calcTax())
            return;
        struct Term {
            const char* column;
            const char* captionId;
            double sign;
        };
        const Term terms[] = {{"NET", "part_net", 1}, {"TAX", "part_tax", 1}, {"DISCOUNT", "part_discount", -1},
                              {"FREIGHT", "part_freight", 1}};
        double price = 0;
        for (const Term& term : terms) {
            std::optional<double> value;
            if (!CalculatorInput::optionalNumber(editor<QLineEdit>(QLatin1String(term.column)),
                                                 QLatin1String(term.captionId), value))
                return;
            if (value)
                price += term.sign * *value;
        }
        setEditorText(QStringLiteral("UNITPRICE"), NumberFormat::plain().text(price));
    });
}

bool PartPage::checkSave(int row)
{
    // A vehicle-specific item needs a vehicle to belong to.
    if (Session::instance().currentVehicle().isEmpty()
        && !StoredFormat::toBool(dataset().value(row, QStringLiteral("USEFORALL")))) {
        Dialogs::instance().warning(tr_("msg_1"), tr_("msg_116"));
        return false;
    }
    return true;
}

void PartPage::writeBeforeRow(Connection& connection, int row)
{
    (void)connection;
    Dataset& ds = dataset();
    // Only a fluid can be a fuel.
    if (!StoredFormat::toBool(ds.value(row, QStringLiteral("FLUID"))))
        ds.setValue(row, QStringLiteral("FUEL"), StoredFormat::boolValue(false));
    const QString vehicle = ds.value(row, QStringLiteral("VEHICLEID")).toString();
    if (vehicle.isEmpty() || StoredFormat::toBool(ds.value(row, QStringLiteral("USEFORALL")))) {
        ds.setValue(row, QStringLiteral("VEHICLEID"), QVariant());
        ds.setValue(row, QStringLiteral("USEUP"), QStringLiteral("*"));
    } else {
        ds.setValue(row, QStringLiteral("USEUP"), vehicle);
    }
}

void PartPage::onRowClick(int row)
{
    (void)row;
    showFigures();
}

void PartPage::pageExtras()
{
    showFigures();
}

void PartPage::showFigures()
{
    QString stock = QStringLiteral("0");
    QString onOrder = QStringLiteral("0");
    if (dataModule().isConnected() && dataset().isOpen()) {
        const int row = dataset().currentRow();
        if (row >= 0 && dataset().id(row) > 0) {
            const QString partNumber = dataset().value(row, QStringLiteral("PARTNUMBER")).toString();
            const PartStock::Figures figures = PartStock::of(dataModule().connection(), partNumber);
            stock = NumberFormat::plain().text(figures.inStock);
            onOrder = NumberFormat::plain().text(figures.onOrder);
        }
    }
    figure(StockFigure)->setText(stock);
    figure(OrderFigure)->setText(onOrder);
}
