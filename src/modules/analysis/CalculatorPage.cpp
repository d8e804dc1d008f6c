#include "modules/analysis/CalculatorPage.h"

#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "modules/analysis/AlcoholmeterTab.h"
#include "modules/analysis/RouteCalculator.h"
#include "modules/analysis/CalculatorTab.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/CaptionedItems.h"
#include "pages/record/DateEdit.h"
#include "pages/record/NumberDisplay.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/RadioGroup.h"
#include "rules/Calculators.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

namespace {

using CalculatorTab::numberEdit;

// The tabs' groups.
const QString FuelData_ = QStringLiteral("calc_fuel_data");
const QString FuelResult_ = QStringLiteral("calc_fuel_result");
const QString FuelGuide_ = QStringLiteral("calc_fuel_guide");
const QString DistanceData_ = QStringLiteral("calc_distance_data");
const QString DistanceResult_ = QStringLiteral("calc_distance_result");
const QString SpeedKmh_ = QStringLiteral("calc_speed_kmh");
const QString SpeedMph_ = QStringLiteral("calc_speed_mph");
const QString Volume_ = QStringLiteral("calc_volume_group");
const QString EconomyData_ = QStringLiteral("calc_economy_data");
const QString EconomyResult_ = QStringLiteral("calc_economy_result");
const QString TripData_ = QStringLiteral("calc_trip_data");
const QString TripResult_ = QStringLiteral("calc_trip_result");
const QString EstimateBase_ = QStringLiteral("calc_estimate_base");
const QString EstimateOdometer_ = QStringLiteral("calc_estimate_odometer");
const QString EstimateDate_ = QStringLiteral("calc_estimate_date");
const QString Estimates_ = QStringLiteral("calc_estimates");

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
const QString VolumeValue_ = QStringLiteral("calc_volume_value");
const QString EconomyInput_ = QStringLiteral("calc_economy_input");
const QString Average3_ = QStringLiteral("calc_average");
const QString Distance3_ = QStringLiteral("calc_tripdistance");
const QString AverageDay_ = QStringLiteral("calc_averageday");
const QString LastFill_ = QStringLiteral("calc_lastfill");
const QString ActualOdo_ = QStringLiteral("calc_actualodo");
const QString OnDate_ = QStringLiteral("calc_ondate");
const QString TargetOdo_ = QStringLiteral("calc_targetodo");

ToolPageDecl calculatorDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome21");
    d.tabsName = QStringLiteral("calcpage");
    d.tabs = {
        {QStringLiteral("calcfuel"), QStringLiteral("calc_tab_fuel"), {FuelData_, FuelResult_, FuelGuide_}, 2},
        {QStringLiteral("calcdistance"), QStringLiteral("calc_tab_distance"), {DistanceData_, DistanceResult_}, 2},
        {QStringLiteral("calcspeed"), QStringLiteral("calc_tab_speed"), {SpeedKmh_, SpeedMph_}, 2},
        {QStringLiteral("calcvolume"), QStringLiteral("calc_tab_volume"), {Volume_}, 1},
        {QStringLiteral("calceconomy"), QStringLiteral("calc_tab_economy"), {EconomyData_, EconomyResult_}, 2},
        {QStringLiteral("calctripcost"), QStringLiteral("calc_tab_tripcost"), {TripData_, TripResult_}, 2},
        {QStringLiteral("calcestimation"), QStringLiteral("calc_tab_estimation"),
         {EstimateBase_, EstimateOdometer_, EstimateDate_, Estimates_}, 2},
        RouteCalculator::tab(),
        AlcoholmeterTab::tab(),
    };
    const QString calculate = QStringLiteral("calc_calculate");
    d.tools = {
        PageTool::button(QStringLiteral("btnCalcFuel"), calculate).inGroup(FuelData_).atFoot(),
        PageTool::button(QStringLiteral("btnCalcFuel1"), calculate).inGroup(DistanceData_).atFoot(),
        PageTool::button(QStringLiteral("btnCalcVolume"), calculate).inGroup(Volume_).atFoot(),
        PageTool::button(QStringLiteral("btnCalcConsumption"), calculate).inGroup(EconomyData_).atFoot(),
        PageTool::button(QStringLiteral("btnCalcTripcost"), calculate).inGroup(TripData_).atFoot(),
        PageTool::button(QStringLiteral("btnCalcOdometer"), QStringLiteral("calc_odometer_will_be"))
            .inGroup(EstimateOdometer_).atFoot(),
        PageTool::button(QStringLiteral("btnCalcDate"), QStringLiteral("calc_date_reached")).inGroup(EstimateDate_).atFoot(),
    };
    d.tools += RouteCalculator::tools();
    d.tools += AlcoholmeterTab::tools();
    return d;
}

QComboBox* captionedList(const QString& name, const QStringList& captionIds)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    CaptionedItems::add(combo, captionIds);
    combo->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // No unit is chosen until the user chooses one.
    combo->setCurrentIndex(-1);
    return combo;
}

DateEdit* dateEdit(const QString& name)
{
    auto* edit = new DateEdit;
    edit->setObjectName(name);
    NumberDisplay::shapeEditor(FieldKind::Date, edit);
    return edit;
}

std::optional<double> silentNumber(const QLineEdit* edit)
{
    return StoredFormat::parseNumber(edit->text(), DisplayFormats::current().decimalSeparator);
}

bool isEmpty(const QLineEdit* edit)
{
    return edit->text().trimmed().isEmpty();
}

// What both estimates start from: the average a day, the last fill-up and its odometer.
struct EstimateBase {
    double average = 0;
    QDate lastFill;
    double actual = 0;
};

std::optional<EstimateBase> readEstimateBase(QLineEdit* average, DateEdit* lastFill, QLineEdit* actual)
{
    EstimateBase base;
    const std::optional<double> perDay = CalculatorInput::number(average, AverageDay_);
    if (!perDay)
        return std::nullopt;
    base.average = *perDay;
    const std::optional<QDate> day = CalculatorInput::date(lastFill, LastFill_);
    if (!day)
        return std::nullopt;
    base.lastFill = *day;
    const std::optional<double> odometer = CalculatorInput::number(actual, ActualOdo_);
    if (!odometer)
        return std::nullopt;
    base.actual = *odometer;
    return base;
}

} // namespace

CalculatorPage::CalculatorPage(QWidget* parent) : ToolPage(calculatorDecl(), parent)
{
    setObjectName(QStringLiteral("tab19"));

    addRow(FuelData_, BegOdo_, m_begodo1 = numberEdit(QStringLiteral("begodo1")));
    addRow(FuelData_, EndOdo_, m_endodo1 = numberEdit(QStringLiteral("endodo1")));
    addRow(FuelData_, Filled1_, m_filled1 = numberEdit(QStringLiteral("filled1")));
    addRow(FuelData_, Price_, m_price1 = numberEdit(QStringLiteral("price1")));
    addRow(FuelResult_, Distance1_, m_distance1 = numberEdit(QStringLiteral("distance1"), true));
    addRow(FuelResult_, PerUnit_, m_mpg1 = numberEdit(QStringLiteral("mpg1"), true));
    addRow(FuelResult_, PerHundred_, m_litreperkm1 = numberEdit(QStringLiteral("litreperkm1"), true));
    addRow(FuelResult_, QStringLiteral("calc_total"), m_total1 = numberEdit(QStringLiteral("total1"), true));
    addRow(FuelResult_, QStringLiteral("calc_costperdistance"), m_cost1 = numberEdit(QStringLiteral("cost1"), true));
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

    const QStringList volumeUnits = {QStringLiteral("calc_usgallon"), QStringLiteral("calc_ukgallon"),
                                     QStringLiteral("calc_litre")};
    addRow(Volume_, VolumeValue_, m_from5 = numberEdit(QStringLiteral("from5")));
    addRow(Volume_, QStringLiteral("calc_from"), m_mesfrom5 = captionedList(QStringLiteral("mesfrom5"), volumeUnits));
    addRow(Volume_, QStringLiteral("calc_to"), m_mesto5 = captionedList(QStringLiteral("mesto5"), volumeUnits));
    addRow(Volume_, QStringLiteral("calc_result"), m_to5 = numberEdit(QStringLiteral("to5"), true));

    const QStringList economyUnits = {QStringLiteral("calc_kpl"), QStringLiteral("calc_l100km"),
                                      QStringLiteral("calc_mpguk"), QStringLiteral("calc_mpgus"),
                                      QStringLiteral("calc_mpl")};
    addRow(EconomyData_, EconomyInput_, m_input2 = numberEdit(QStringLiteral("input2")));
    addRow(EconomyData_, QStringLiteral("calc_from"),
           m_measures2 = captionedList(QStringLiteral("measures2"), economyUnits));
    const char* economyEdits[] = {"kpledt2", "l100edt2", "mpgukedt2", "mpgusedt2", "mpledt2"};
    for (int i = 0; i < Calculators::economyUnits; ++i) {
        QLineEdit* edit = numberEdit(QString::fromLatin1(economyEdits[i]), true);
        m_economy << edit;
        addRow(EconomyResult_, economyUnits.at(i), edit);
    }

    addRow(TripData_, Average3_, m_average3 = numberEdit(QStringLiteral("average3")));
    addRow(TripData_, Distance3_, m_distance3 = numberEdit(QStringLiteral("distance3")));
    addRow(TripData_, Price_, m_unitprice3 = numberEdit(QStringLiteral("unitprice3")));
    m_calcmethod3 = new RadioGroup(QStringLiteral("calcmethod3"), QStringLiteral("calc_method"),
                                   {QStringLiteral("calc_method_perhundred"), QStringLiteral("calc_method_perunit"),
                                    QStringLiteral("calc_method_perdistance")});
    m_calcmethod3->setIndex(0);
    addRow(TripData_, QString(), m_calcmethod3);
    addRow(TripResult_, QStringLiteral("calc_required"),
           m_requiredfuel3 = numberEdit(QStringLiteral("requiredfuel3"), true));
    addRow(TripResult_, QStringLiteral("calc_tripcost"), m_fuelcost3 = numberEdit(QStringLiteral("fuelcost3"), true));

    addRow(EstimateBase_, AverageDay_, m_averageedt4 = numberEdit(QStringLiteral("averageedt4")));
    addRow(EstimateBase_, LastFill_, m_lastfilledt4 = dateEdit(QStringLiteral("lastfilledt4")));
    addRow(EstimateBase_, ActualOdo_, m_lastodo4 = numberEdit(QStringLiteral("lastodo4")));
    addRow(EstimateOdometer_, OnDate_, m_date14 = dateEdit(QStringLiteral("date14")));
    addRow(Estimates_, QStringLiteral("calc_odometer"), m_odo14 = numberEdit(QStringLiteral("odo14"), true));
    addRow(EstimateDate_, TargetOdo_, m_odo24 = numberEdit(QStringLiteral("odo24")));
    addRow(Estimates_, QStringLiteral("calc_date"), m_date24 = dateEdit(QStringLiteral("date24")));
    const QVariant today = StoredFormat::dateValue(Clock::today());
    for (DateEdit* date : {m_lastfilledt4, m_date14, m_date24})
        date->setStoredValue(today);

    const CalculatorTab::Place place = [this](const QString& group, const QString& captionId, QWidget* control) {
        addRow(group, captionId, control);
    };
    m_route = std::make_unique<RouteCalculator>(place);
    m_alcohol = std::make_unique<AlcoholmeterTab>(place);

    onTool(QStringLiteral("btnCalcFuel"), [this] { btnCalcFuelClick(); });
    onTool(QStringLiteral("btnCalcFuel1"), [this] { btnCalcFuel1Click(); });
    onTool(QStringLiteral("btnCalcVolume"), [this] { btnCalcVolumeClick(); });
    onTool(QStringLiteral("btnCalcConsumption"), [this] { btnCalcConsumptionClick(); });
    onTool(QStringLiteral("btnCalcTripcost"), [this] { btnCalcTripcostClick(); });
    onTool(QStringLiteral("btnCalcOdometer"), [this] { btnCalcOdometerClick(); });
    onTool(QStringLiteral("btnCalcDate"), [this] { btnCalcDateClick(); });
    onTool(QStringLiteral("btnCalcRoute"), [this] { m_route->btnCalcRouteClick(); });
    onTool(QStringLiteral("btnAlcoholAddDrink"), [this] { m_alcohol->btnAlcoholAddDrinkClick(); });
    onTool(QStringLiteral("btnAlcoholClearDrink"), [this] { m_alcohol->btnAlcoholClearDrinkClick(); });
    onTool(QStringLiteral("btnAlcoholCalculate"), [this] { m_alcohol->btnAlcoholCalculateClick(); });
    onTool(QStringLiteral("btnAlcoholSave"), [this] { m_alcohol->btnAlcoholSaveClick(); });

    connect(m_begodo1, &QLineEdit::textEdited, this, [this] { guarded("begodo1Change", [this] { begodo1Change(); }); });
    connect(m_endodo1, &QLineEdit::textEdited, this, [this] { guarded("endodo1Change", [this] { begodo1Change(); }); });
    // Only one consumption form is in use: typing in one empties the other.
    connect(m_mpg2, &QLineEdit::textEdited, this, [this] { m_litreperkm2->clear(); });
    connect(m_litreperkm2, &QLineEdit::textEdited, this, [this] { m_mpg2->clear(); });
    connect(m_orikm1, &QLineEdit::textEdited, this, [this] { guarded("orikm1Change", [this] { orikm1Change(); }); });
    connect(m_orimph1, &QLineEdit::textEdited, this, [this] { guarded("orimph1Change", [this] { orimph1Change(); }); });
}

CalculatorPage::~CalculatorPage() = default;

// --- typing ------------------------------------------------------------------------------------
// While a text is not yet a number these show nothing and leave their result.

void CalculatorPage::begodo1Change()
{
    const std::optional<double> start = silentNumber(m_begodo1);
    const std::optional<double> end = silentNumber(m_endodo1);
    if (start && end)
        m_distance1->setText(NumberFormat::decimals(2).text(*end - *start));
}

void CalculatorPage::orikm1Change()
{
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
    const bool odometers = !isEmpty(m_begodo1) && !isEmpty(m_endodo1);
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
    if (!CalculatorInput::optionalNumber(m_price1, Price_, price))
        return;
    const auto figures = Calculators::fuelConsumption(masked.shown(*distance), *quantity, price);
    if (!figures) {
        if (figures.refused().field == Calculators::FuelField::Quantity)
            CalculatorInput::refuse(m_filled1, Filled1_, figures.refused().fault);
        else if (odometers)
            CalculatorInput::refuse(m_endodo1, EndOdo_, figures.refused().fault);
        else
            CalculatorInput::refuse(m_distance1, Distance1_, figures.refused().fault);
        return;
    }
    if (odometers)
        m_distance1->setText(masked.text(*distance));
    m_mpg1->setText(masked.text(figures->distancePerUnit));
    m_litreperkm1->setText(masked.text(figures->perHundred));
    if (figures->total) {
        m_total1->setText(NumberFormat::plain().text(*figures->total));
        m_cost1->setText(masked.text(*figures->costPerDistance));
    }
}

void CalculatorPage::btnCalcFuel1Click()
{
    if (isEmpty(m_filled2))
        return;
    const bool perHundred = isEmpty(m_mpg2);
    QLineEdit* consumptionEdit = perHundred ? m_litreperkm2 : m_mpg2;
    const QString& consumptionCaption = perHundred ? PerHundred_ : PerUnit_;
    const std::optional<double> consumption = CalculatorInput::number(consumptionEdit, consumptionCaption);
    if (!consumption)
        return;
    const std::optional<double> quantity = CalculatorInput::number(m_filled2, Filled2_);
    if (!quantity)
        return;
    const auto distance = Calculators::range(*consumption, perHundred, *quantity);
    if (!distance) {
        CalculatorInput::refuse(consumptionEdit, consumptionCaption, distance.refused().fault);
        return;
    }
    m_distance2->setText(NumberFormat::defaultDecimal().text(*distance));
}

void CalculatorPage::btnCalcVolumeClick()
{
    if (isEmpty(m_from5) || m_mesfrom5->currentIndex() < 0 || m_mesto5->currentIndex() < 0)
        return;
    if (m_mesfrom5->currentIndex() == m_mesto5->currentIndex()) {
        m_to5->setText(m_from5->text());
        return;
    }
    const std::optional<double> value = CalculatorInput::number(m_from5, VolumeValue_);
    if (!value)
        return;
    const double factor = Calculators::volumeFactor(Calculators::VolumeUnit(m_mesfrom5->currentIndex()),
                                                    Calculators::VolumeUnit(m_mesto5->currentIndex()));
    const double converted = *value * factor;
    if (!std::isfinite(converted)) {
        CalculatorInput::refuse(m_from5, VolumeValue_, Calc::Fault::OutOfRange);
        return;
    }
    m_to5->setText(NumberFormat::defaultDecimal().text(converted));
}

void CalculatorPage::btnCalcConsumptionClick()
{
    // "0" exactly is ignored like an empty input; "0.0" is a number and refused as a divisor.
    if (isEmpty(m_input2) || m_input2->text() == QLatin1String("0") || m_measures2->currentIndex() < 0)
        return;
    const std::optional<double> value = CalculatorInput::number(m_input2, EconomyInput_);
    if (!value)
        return;
    const auto converted =
        Calculators::convertEconomy(Calculators::EconomyUnit(m_measures2->currentIndex()), *value);
    if (!converted) {
        CalculatorInput::refuse(m_input2, EconomyInput_, converted.refused().fault);
        return;
    }
    const NumberFormat masked = NumberFormat::defaultDecimal();
    for (int i = 0; i < Calculators::economyUnits; ++i)
        m_economy.at(i)->setText(masked.text((*converted)[std::size_t(i)]));
}

void CalculatorPage::btnCalcTripcostClick()
{
    if (isEmpty(m_average3) || isEmpty(m_distance3))
        return;
    const std::optional<double> consumption = CalculatorInput::number(m_average3, Average3_);
    if (!consumption)
        return;
    const std::optional<double> distance = CalculatorInput::number(m_distance3, Distance3_);
    if (!distance)
        return;
    std::optional<double> price;
    if (!CalculatorInput::optionalNumber(m_unitprice3, Price_, price))
        return;
    const NumberFormat masked = NumberFormat::defaultDecimal();
    const auto trip = Calculators::tripCost(Calculators::TripMethod(std::max(0, m_calcmethod3->index())),
                                            *consumption, *distance, price,
                                            [&](double v) { return masked.shown(v); });
    if (!trip) {
        CalculatorInput::refuse(m_average3, Average3_, trip.refused().fault);
        return;
    }
    m_requiredfuel3->setText(masked.text(trip->required));
    if (trip->cost)
        m_fuelcost3->setText(masked.text(*trip->cost));
}

void CalculatorPage::btnCalcOdometerClick()
{
    const std::optional<EstimateBase> base = readEstimateBase(m_averageedt4, m_lastfilledt4, m_lastodo4);
    if (!base)
        return;
    const std::optional<QDate> day = CalculatorInput::date(m_date14, OnDate_);
    if (!day)
        return;
    const auto odometer = Calculators::odometerOn(base->average, base->lastFill, *day, base->actual);
    if (!odometer) {
        CalculatorInput::refuse(m_averageedt4, AverageDay_, odometer.refused().fault);
        return;
    }
    m_odo14->setText(NumberFormat::defaultDecimal().text(*odometer));
}

void CalculatorPage::btnCalcDateClick()
{
    if (isEmpty(m_odo24))
        return;
    const std::optional<EstimateBase> base = readEstimateBase(m_averageedt4, m_lastfilledt4, m_lastodo4);
    if (!base)
        return;
    const std::optional<double> target = CalculatorInput::number(m_odo24, TargetOdo_);
    if (!target)
        return;
    const auto reached = Calculators::dateReached(base->average, base->lastFill, base->actual, *target);
    if (!reached) {
        if (reached.refused().field == Calculators::EstimateField::Average)
            CalculatorInput::refuse(m_averageedt4, AverageDay_, reached.refused().fault);
        else
            CalculatorInput::refuse(m_odo24, TargetOdo_, reached.refused().fault);
        return;
    }
    m_date24->setStoredValue(StoredFormat::dateValue(*reached));
}
