/*
 * Declares the calculator page's tabs and tools, builds the fuel, range and speed calculators
 * itself, and builds the other tabs through their own classes with a shared Place. calculatorDecl
 * lists each tab and tool in display order; the constructor then fills the groups named there, and
 * every onTool name must match a declared tool. Typing handlers recompute at once and do nothing
 * on unreadable text. The Calculate handlers read through CalculatorInput, stop at the first bad
 * input and write results only after Calculators accepts them.
 */
#include "modules/analysis/CalculatorPage.h"

#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "modules/analysis/AlcoholmeterTab.h"
#include "modules/analysis/CalculatorTab.h"
#include "modules/analysis/EstimationTab.h"
#include "modules/analysis/RouteCalculator.h"
#include "modules/analysis/TripCostTab.h"
#include "modules/analysis/UnitConversionTabs.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/NumberDisplay.h"
#include "rules/Calculators.h"
#include "shell/CaptionRegistry.h"
#include "shell/ErrorLog.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using CalculatorTab::isEmpty;
using NumberDisplay::numberEdit;

// The tabs' groups.
const QString FuelData_ = QStringLiteral("calc_fuel_data");
// Group ids. Tab declarations name them, and addRow places controls into them.
const QString FuelResult_ = QStringLiteral("calc_fuel_result");
const QString FuelGuide_ = QStringLiteral("calc_fuel_guide");
const QString DistanceData_ = QStringLiteral("calc_distance_data");
const QString DistanceResult_ = QStringLiteral("calc_distance_result");
const QString SpeedKmh_ = QStringLiteral("calc_speed_kmh");
const QString SpeedMph_ = QStringLiteral("calc_speed_mph");

// The captions of the inputs, which also name them in a refusal.
const QString BegOdo_ = QStringLiteral("calc_begodo");
const QString EndOdo_ = QStringLiteral("calc_endodo");
const QString Filled1_ = QStringLiteral("calc_filled");
const QString Price_ = QStringLiteral("calc_price");
const QString Distance1_ = QStringLiteral("calc_distance");
const QString PerUnit_ = QStringLiteral("calc_perunit");
const QString PerHundred_ = QStringLiteral("calc_perhundred");
const QString Filled2_ = QStringLiteral("calc_tankfuel");
const QString Kmh_ = QStringLiteral("calc_kmh");
const QString Mph_ = QStringLiteral("calc_mph");

// The order of tabs here is their order on the page. conversions.at(0) and at(1) expect
// UnitConversionTabs to declare at least two tabs.
ToolPageDecl calculatorDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome21");
    d.tabsName = QStringLiteral("calcpage");
    const QList<PageTabDecl> conversions = UnitConversionTabs::tabs();
    d.tabs = {
        {QStringLiteral("calcfuel"), QStringLiteral("calc_tab_fuel"), {FuelData_, FuelResult_, FuelGuide_}, 2},
        {QStringLiteral("calcdistance"), QStringLiteral("calc_tab_distance"), {DistanceData_, DistanceResult_}, 2},
        {QStringLiteral("calcspeed"), QStringLiteral("calc_tab_speed"), {SpeedKmh_, SpeedMph_}, 2},
        conversions.at(0),
        conversions.at(1),
        TripCostTab::tab(),
        EstimationTab::tab(),
        RouteCalculator::tab(),
        AlcoholmeterTab::tab(),
    };
    // Both Calculate buttons share one caption.
    const QString calculate = QStringLiteral("calc_calculate");
    d.tools = {
        PageTool::button(QStringLiteral("btnCalcFuel"), calculate).inGroup(FuelData_).atFoot(),
        PageTool::button(QStringLiteral("btnCalcFuel1"), calculate).inGroup(DistanceData_).atFoot(),
    };
    // Each tab class adds its own tools, which end up in one list together with the page's two
    // buttons.
    d.tools += UnitConversionTabs::tools();
    d.tools += TripCostTab::tools();
    d.tools += EstimationTab::tools();
    d.tools += RouteCalculator::tools();
    d.tools += AlcoholmeterTab::tools();
    return d;
}

// Parses with the current decimal separator without going through CalculatorInput, so unreadable
// text just gives nullopt and nothing is reported.
std::optional<double> silentNumber(const QLineEdit* edit)
{
    return StoredFormat::parseNumber(edit->text(), DisplayFormats::current().decimalSeparator);
}

} // namespace

CalculatorPage::CalculatorPage(QWidget* parent) : ToolPage(calculatorDecl(), parent)
{
    setObjectName(QStringLiteral("tab19"));

    addRow(FuelData_, BegOdo_, m_begodo1 = numberEdit(QStringLiteral("begodo1")));
    addRow(FuelData_, EndOdo_, m_endodo1 = numberEdit(QStringLiteral("endodo1")));
    addRow(FuelData_, Filled1_, m_filled1 = numberEdit(QStringLiteral("filled1")));
    addRow(FuelData_, Price_, m_price1 = numberEdit(QStringLiteral("price1")));
    // The edits created with the true flag are the result fields that the handlers write into.
    addRow(FuelResult_, Distance1_, m_distance1 = numberEdit(QStringLiteral("distance1"), true));
    addRow(FuelResult_, PerUnit_, m_mpg1 = numberEdit(QStringLiteral("mpg1"), true));
    addRow(FuelResult_, PerHundred_, m_litreperkm1 = numberEdit(QStringLiteral("litreperkm1"), true));
    addRow(FuelResult_, QStringLiteral("calc_total"), m_total1 = numberEdit(QStringLiteral("total1"), true));
    addRow(FuelResult_, QStringLiteral("calc_costperdistance"), m_cost1 = numberEdit(QStringLiteral("cost1"), true));
    // The guide is disabled. The caption registry sets its text through the callback, so it
    // follows caption changes.
    auto* guide = new QPlainTextEdit;
    guide->setObjectName(QStringLiteral("lbcalcmemo"));
    guide->setEnabled(false);
    guide->setMinimumHeight(110);
    CaptionRegistry::instance().add(guide, QStringLiteral("calc_fuel_memo"),
                                    [guide](const QString& text) { guide->setPlainText(text); });
    addRow(FuelGuide_, QString(), guide);

    addRow(DistanceData_, PerUnit_, m_mpg2 = numberEdit(QStringLiteral("mpg2")));
    addRow(DistanceData_, PerHundred_, m_litreperkm2 = numberEdit(QStringLiteral("litreperkm2")));
    addRow(DistanceData_, Filled2_, m_filled2 = numberEdit(QStringLiteral("filled2")));
    addRow(DistanceResult_, QStringLiteral("calc_rangedistance"),
           m_distance2 = numberEdit(QStringLiteral("distance2"), true));

    addRow(SpeedKmh_, Kmh_, m_orikm1 = numberEdit(QStringLiteral("orikm1")));
    addRow(SpeedKmh_, Mph_, m_resmph1 = numberEdit(QStringLiteral("resmph1"), true));
    addRow(SpeedMph_, Mph_, m_orimph1 = numberEdit(QStringLiteral("orimph1")));
    addRow(SpeedMph_, Kmh_, m_reskm1 = numberEdit(QStringLiteral("reskm1"), true));

    // The tab classes call this Place to put their controls into the page's groups.
    const CalculatorTab::Place place = [this](const QString& group, const QString& captionId, QWidget* control) {
        addRow(group, captionId, control);
    };
    // Each tab adds its rows while it is constructed. The page owns the tab objects, so they live
    // as long as the handlers that call them.
    m_conversions = std::make_unique<UnitConversionTabs>(place);
    m_tripCost = std::make_unique<TripCostTab>(place);
    m_estimation = std::make_unique<EstimationTab>(place);
    m_route = std::make_unique<RouteCalculator>(place);
    m_alcohol = std::make_unique<AlcoholmeterTab>(place);

    // Each name must match a declared tool, and the lambda forwards the click to the handler of
    // the tab that owns it.
    onTool(QStringLiteral("btnCalcFuel"), [this] { btnCalcFuelClick(); });
    onTool(QStringLiteral("btnCalcFuel1"), [this] { btnCalcFuel1Click(); });
    onTool(QStringLiteral("btnCalcVolume"), [this] { m_conversions->btnCalcVolumeClick(); });
    onTool(QStringLiteral("btnCalcConsumption"), [this] { m_conversions->btnCalcConsumptionClick(); });
    onTool(QStringLiteral("btnCalcTripcost"), [this] { m_tripCost->btnCalcTripcostClick(); });
    onTool(QStringLiteral("btnCalcOdometer"), [this] { m_estimation->btnCalcOdometerClick(); });
    onTool(QStringLiteral("btnCalcDate"), [this] { m_estimation->btnCalcDateClick(); });
    onTool(QStringLiteral("btnCalcRoute"), [this] { m_route->btnCalcRouteClick(); });
    onTool(QStringLiteral("btnAlcoholAddDrink"), [this] { m_alcohol->btnAlcoholAddDrinkClick(); });
    onTool(QStringLiteral("btnAlcoholClearDrink"), [this] { m_alcohol->btnAlcoholClearDrinkClick(); });
    onTool(QStringLiteral("btnAlcoholCalculate"), [this] { m_alcohol->btnAlcoholCalculateClick(); });
    onTool(QStringLiteral("btnAlcoholSave"), [this] { m_alcohol->btnAlcoholSaveClick(); });

    // Both odometer edits run the same recomputation. guarded wraps it under the given name.
    connect(m_begodo1, &QLineEdit::textEdited, this, [this] { guarded("begodo1Change", [this] { begodo1Change(); }); });
    connect(m_endodo1, &QLineEdit::textEdited, this, [this] { guarded("endodo1Change", [this] { begodo1Change(); }); });
    // Only one consumption form is in use: typing in one empties the other.
    connect(m_mpg2, &QLineEdit::textEdited, this, [this] { m_litreperkm2->clear(); });
    // This is the other half of the pair: typing per-hundred consumption clears the
    // distance-per-unit edit.
    connect(m_litreperkm2, &QLineEdit::textEdited, this, [this] { m_mpg2->clear(); });
    connect(m_orikm1, &QLineEdit::textEdited, this, [this] { guarded("orikm1Change", [this] { orikm1Change(); }); });
    connect(m_orimph1, &QLineEdit::textEdited, this, [this] { guarded("orimph1Change", [this] { orimph1Change(); }); });
}

// Defined here, where the tab classes are complete types, as std::unique_ptr needs for deletion.
CalculatorPage::~CalculatorPage() = default;

// --- typing ------------------------------------------------------------------------------------
// While a text is not yet a number these show nothing and leave their result.

void CalculatorPage::begodo1Change()
{
    // Both odometers must parse. The result may be negative if the end reading is below the start,
    // for example 12500 and 12345.6 give 154.4 with two decimals.
    const std::optional<double> start = silentNumber(m_begodo1);
    const std::optional<double> end = silentNumber(m_endodo1);
    if (start && end)
        m_distance1->setText(NumberFormat::decimals(2).text(*end - *start));
}

void CalculatorPage::orikm1Change()
{
    // Writing the result with setText does not trigger textEdited, so the conversion does not feed
    // back into itself.
    if (const std::optional<double> kmh = silentNumber(m_orikm1))
        m_resmph1->setText(NumberFormat::defaultDecimal().text(Calculators::mphFromKmh(*kmh)));
}

void CalculatorPage::orimph1Change()
{
    if (const std::optional<double> mph = silentNumber(m_orimph1))
        m_reskm1->setText(NumberFormat::defaultDecimal().text(Calculators::kmhFromMph(*mph)));
}

// --- Calculate -----------------------------------------------------------------------------------

void CalculatorPage::btnCalcFuelClick()
{
    // Odometers are used only when both are filled. Otherwise the distance already shown is used.
    const bool odometers = !isEmpty(m_begodo1) && !isEmpty(m_endodo1);
    // Returns without a message when the quantity or any distance source is missing.
    if (isEmpty(m_filled1) || (isEmpty(m_distance1) && !odometers))
        return;
    const NumberFormat masked = NumberFormat::defaultDecimal();
    // The distance from the odometers, else the one shown.
    std::optional<double> distance;
    if (odometers) {
        const std::optional<double> start = CalculatorInput::number(m_begodo1, BegOdo_);
        if (!start)
            return;
        const std::optional<double> end = CalculatorInput::number(m_endodo1, EndOdo_);
        if (!end)
            return;
        // Kept unrounded here. It is rounded only when passed on and when displayed.
        distance = *end - *start;
    } else {
        distance = CalculatorInput::number(m_distance1, Distance1_);
        if (!distance)
            return;
    }
    const std::optional<double> quantity = CalculatorInput::number(m_filled1, Filled1_);
    if (!quantity)
        return;
    std::optional<double> price;
    // Price is optional. The call fails only on text it cannot read, and then the handler stops.
    if (!CalculatorInput::optionalNumber(m_price1, Price_, price))
        return;
    // The distance goes through the same format that later writes it into the distance edit.
    const auto figures = Calculators::fuelConsumption(masked.shown(*distance), *quantity, price);
    // A refusal is shown on the field it concerns. A distance fault falls on the end odometer when
    // the odometers supplied the distance, and on the distance edit otherwise.
    if (!figures) {
        if (figures.refused().field == Calculators::FuelField::Quantity)
            CalculatorInput::refuse(m_filled1, Filled1_, figures.refused().fault);
        else if (odometers)
            CalculatorInput::refuse(m_endodo1, EndOdo_, figures.refused().fault);
        else
            CalculatorInput::refuse(m_distance1, Distance1_, figures.refused().fault);
        return;
    }
    // The distance edit is written only when the odometers supplied the distance.
    if (odometers)
        m_distance1->setText(masked.text(*distance));
    m_mpg1->setText(masked.text(figures->distancePerUnit));
    m_litreperkm1->setText(masked.text(figures->perHundred));
    // Total and cost per distance are filled only when a price produced a total. The total uses
    // the plain format.
    if (figures->total) {
        m_total1->setText(NumberFormat::plain().text(*figures->total));
        m_cost1->setText(masked.text(*figures->costPerDistance));
    }
}

void CalculatorPage::btnCalcFuel1Click()
{
    // Returns without a message when there is no fuel quantity.
    if (isEmpty(m_filled2))
        return;
    // The distance-per-unit form wins if it holds text. Otherwise the per-hundred edit is read and
    // blamed.
    const bool perHundred = isEmpty(m_mpg2);
    QLineEdit* consumptionEdit = perHundred ? m_litreperkm2 : m_mpg2;
    const QString& consumptionCaption = perHundred ? PerHundred_ : PerUnit_;
    const std::optional<double> consumption = CalculatorInput::number(consumptionEdit, consumptionCaption);
    if (!consumption)
        return;
    const std::optional<double> quantity = CalculatorInput::number(m_filled2, Filled2_);
    if (!quantity)
        return;
    // A refusal is shown on whichever consumption edit was used.
    const auto distance = Calculators::range(*consumption, perHundred, *quantity);
    if (!distance) {
        CalculatorInput::refuse(consumptionEdit, consumptionCaption, distance.refused().fault);
        return;
    }
    m_distance2->setText(NumberFormat::defaultDecimal().text(*distance));
}

