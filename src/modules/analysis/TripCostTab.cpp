/*
 * Places the trip inputs and results through the Place callback and, when the Calculate tool is
 * used, reads the consumption, the distance and an optional unit price, then asks
 * Calculators::tripCost for the fuel needed and its cost. The consumption and the distance are
 * required; the price goes through optionalNumber and is passed on whether or not it holds a
 * value.
 */
#include "modules/analysis/TripCostTab.h"

#include "pages/record/CalculatorInput.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/RadioGroup.h"
#include "pages/record/NumberDisplay.h"
#include "rules/Calculators.h"

#include <QLineEdit>

#include <algorithm>

namespace {

using CalculatorTab::isEmpty;
using NumberDisplay::numberEdit;

const QString TripData_ = QStringLiteral("calc_trip_data");
const QString TripResult_ = QStringLiteral("calc_trip_result");

const QString Average3_ = QStringLiteral("calc_average");
const QString Distance3_ = QStringLiteral("calc_tripdistance");
const QString TripPrice_ = QStringLiteral("calc_price");

} // namespace

PageTabDecl TripCostTab::tab()
{
    return PageTabDecl{QStringLiteral("calctripcost"), QStringLiteral("calc_tab_tripcost"), {TripData_, TripResult_}, 2};
}

QList<PageToolDecl> TripCostTab::tools()
{
    return {PageTool::button(QStringLiteral("btnCalcTripcost"), QStringLiteral("calc_calculate")).inGroup(TripData_).atFoot()};
}

TripCostTab::TripCostTab(const CalculatorTab::Place& place)
{
    place(TripData_, Average3_, m_average3 = numberEdit(QStringLiteral("average3")));
    place(TripData_, Distance3_, m_distance3 = numberEdit(QStringLiteral("distance3")));
    place(TripData_, TripPrice_, m_unitprice3 = numberEdit(QStringLiteral("unitprice3")));
    // The three choices are cast by index to Calculators::TripMethod, so their order must follow
    // that enum.
    m_calcmethod3 = new RadioGroup(QStringLiteral("calcmethod3"), QStringLiteral("calc_method"),
                                   {QStringLiteral("calc_method_perhundred"), QStringLiteral("calc_method_perunit"),
                                    QStringLiteral("calc_method_perdistance")});
    m_calcmethod3->setIndex(0);
    place(TripData_, QString(), m_calcmethod3);
    place(TripResult_, QStringLiteral("calc_required"),
          m_requiredfuel3 = numberEdit(QStringLiteral("requiredfuel3"), true));
    place(TripResult_, QStringLiteral("calc_tripcost"), m_fuelcost3 = numberEdit(QStringLiteral("fuelcost3"), true));
}

void TripCostTab::btnCalcTripcostClick()
{
    // A blank consumption or distance ends the click silently, and the results keep their previous
    // text.
    if (isEmpty(m_average3) || isEmpty(m_distance3))
        return;
    const std::optional<double> consumption = CalculatorInput::number(m_average3, Average3_);
    if (!consumption)
        return;
    const std::optional<double> distance = CalculatorInput::number(m_distance3, Distance3_);
    if (!distance)
        return;
    std::optional<double> price;
    // A false return ends the click; otherwise `price` may still be empty and is passed to
    // tripCost as it is.
    if (!CalculatorInput::optionalNumber(m_unitprice3, TripPrice_, price))
        return;
    const NumberFormat masked = NumberFormat::defaultDecimal();
    // std::max turns a radio index of -1 (no choice) into 0, the per-hundred method.
    const auto trip = Calculators::tripCost(Calculators::TripMethod(std::max(0, m_calcmethod3->index())),
                                            *consumption, *distance, price,
                                            [&](double v) { return masked.shown(v); });
    // Every refusal is shown on the consumption edit, whatever caused it.
    if (!trip) {
        CalculatorInput::refuse(m_average3, Average3_, trip.refused().fault);
        return;
    }
    m_requiredfuel3->setText(masked.text(trip->required));
    // When no cost comes back, the cost edit keeps whatever it showed before.
    if (trip->cost)
        m_fuelcost3->setText(masked.text(*trip->cost));
}
