/*
 * Drives the part catalogue page. The constructor nests the components page inside the kits page
 * and the kits page inside this one, wires the two "=" buttons, the grid-menu action and the stock
 * button, and keeps "Add Part to Kit" in step with the current rows of the catalogue and kit
 * datasets. Writes that bypass Save go through writeOutsideSave with an OutsideWrite: its collect
 * step asks the user and fills captured locals, and its write step uses them on a connection. The
 * calculators only set editor texts. checkSave and writeBeforeRow vet and normalise a row before
 * storing it. showFigures runs after construction, on row click and from pageExtras, so the stock
 * and on-order labels follow the current item.
 */
#include "modules/parts/PartPage.h"

#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/DisplayFormats.h"
#include "modules/parts/store/PartKits.h"
#include "modules/parts/store/PartStock.h"
#include "data/SiteFilter.h"
#include "data/StockBooking.h"
#include "data/StoredFormat.h"
#include "modules/parts/PartPageDecl.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/QuantityInput.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/Refusal.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

PartPage::PartPage(DataModule& dataModule, QWidget* parent) : RecordPage(dataModule, PartPageDecl::part(), parent)
{
    connect(button(PartPageDecl::TaxCalc), &QPushButton::clicked, this, &PartPage::btnPartTaxCalcClick);
    connect(button(PartPageDecl::PriceCalc), &QPushButton::clicked, this, &PartPage::btnPartPriceCalcClick);

    // Because the components page is a detail of the kits page, the kits page's current row
    // decides which components are listed.
    m_kits = new RecordPage(dataModule, PartPageDecl::kitList());
    m_components = new RecordPage(dataModule, PartPageDecl::kitComponents());
    m_kits->addDetailPage(m_components, QStringLiteral("part_tab_components"));
    addDetailPage(m_kits, QStringLiteral("part_tab_kits"));

    m_addToKit = menuAction(QStringLiteral("btnPartKitNew"));
    connect(m_addToKit, &QAction::triggered, this, &PartPage::btnPartKitNewClick);
    connect(button(QStringLiteral("btnPutPart")), &QPushButton::clicked, this, &PartPage::btnPutPartClick);
    // Both row signals recheck the action, since it depends on the selected item and the selected
    // kit at once.
    connect(&m_kits->dataset(), &Dataset::currentRowChanged, this, [this] { enableAddToKit(); });
    connect(&dataset(), &Dataset::currentRowChanged, this, [this] { enableAddToKit(); });
    showFigures();
    // Called once at start so the action reflects the initial state, normally off until both
    // datasets are open with stored rows.
    enableAddToKit();
}

void PartPage::enableAddToKit()
{
    bool on = false;
    // With no connection or a closed dataset the action stays off. An id of 0 or below marks an
    // unsaved row, so a new item or kit never qualifies, and neither does an item whose ACTIVE
    // flag is off.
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
        // The condition is recomputed here rather than trusting the action's last state, so rows
        // that no longer qualify are not written.
        enableAddToKit();
        if (!m_addToKit->isEnabled())
            return;
        const Dataset& items = dataset();
        const Dataset& kits = m_kits->dataset();
        // The kit is identified by its PARTNUMBER and the item by its ID; both are read before any
        // dialog opens.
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
            // Cancel or a blank entry ends the action without a message.
            if (!typed || typed->trimmed().isEmpty())
                return false;
            const QString field = tr_("kit_quantity");
            // The text is parsed with the decimal separator of the current display formats, not a
            // fixed one.
            const auto number = StoredFormat::parseNumber(typed->trimmed(), DisplayFormats::current().decimalSeparator);
            if (!number)
                return Refusal::refuse(nullptr, Refusal::notANumber(field, *typed));
            // Zero or a negative number is refused, e.g. "0" or "-2", with a message naming the
            // field and the typed text.
            if (*number <= 0)
                return Refusal::refuse(nullptr, tr_("kit_quantity_above0").arg(field, *typed));
            // quantity is a local captured by reference, and the write step below reads it.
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
        // Without a current row, or for an unsaved item, nothing happens.
        if (row < 0 || items.id(row) <= 0)
            return;
        const qint64 partId = items.id(row);
        // The item's MINORDERQTY is handed to the quantity dialog as its minimum.
        const QVariant minimum = items.value(row, QStringLiteral("MINORDERQTY"));
        Dialogs& dialogs = Dialogs::instance();
        double quantity = 0;
        OutsideWrite put;
        put.button = QStringLiteral("btnPutPart");
        put.right = Rights::Operation::Create; // it creates a batch
        put.pendingConflict = false;
        put.collect = [&] {
            // refusalOf returns a catalogue id. An empty one means the part may be booked;
            // otherwise the translated text is shown under msg_77 and nothing is written.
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
            // The batch goes to the site currently chosen in the site filter, stamped with the
            // session user and the current time.
            StockBooking::bookPart(connection, partId, quantity, dataModule().siteFilter().site(),
                                   Session::instance().currentUser(), Clock::now());
        };
        // Only when writeOutsideSave reports success are the figures reread and the confirmation
        // shown.
        if (writeOutsideSave(put)) {
            showFigures();
            dialogs.information(tr_("msg_77"), tr_("msg_76"));
        }
    });
}

// Blank fields are allowed, and only a typed text that is no number makes this fail. For example,
// NET 200 and TAXPERCENT 19 give TAX 38; with either field blank, TAX is left unchanged.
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
    // done stays false unless calcTax actually ran inside guarded and returned true.
    guarded("btnPartTaxCalcClick", [&] { done = calcTax(); });
    return done;
}

void PartPage::btnPartPriceCalcClick()
{
    guarded("btnPartPriceCalcClick", [&] {
        // The tax is worked out first so that the TAX term below reflects the current NET and
        // percent.
        if (!calcTax())
            return;
        struct Term {
            const char* column;
            const char* captionId;
            double sign;
        };
        // DISCOUNT carries sign -1. For example, NET 100, TAX 19, DISCOUNT 5 and a blank FREIGHT
        // give a unit price of 114.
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
    // An empty vehicle also makes the item global. For example, USEFORALL unticked with VEHICLEID
    // "V1" stores USEUP "V1"; USEFORALL ticked stores a null VEHICLEID and USEUP "*".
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
        // Figures are looked up by PARTNUMBER. With no connection, a closed dataset, no row or an
        // unsaved row, both labels show "0".
        if (row >= 0 && dataset().id(row) > 0) {
            const QString partNumber = dataset().value(row, QStringLiteral("PARTNUMBER")).toString();
            const PartStock::Figures figures = PartStock::of(dataModule().connection(), partNumber);
            stock = NumberFormat::plain().text(figures.inStock);
            onOrder = NumberFormat::plain().text(figures.onOrder);
        }
    }
    figure(PartPageDecl::StockFigure)->setText(stock);
    figure(PartPageDecl::OrderFigure)->setText(onOrder);
}
