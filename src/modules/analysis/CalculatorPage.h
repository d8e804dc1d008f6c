#pragma once
// The Calculator page: a tab control of stand-alone calculators that read edits and write
// their results into read-only edits; none touches the database. This class holds fuel
// consumption, the distance a tank lasts and speed; the unit conversions, trip cost, the date
// and odometer estimation, the route calculator and the alcoholmeter are tabs of their own.
// A calculator checks every input before it writes its first result, so a refusal
// leaves every result as it was. Main leaves at once and the calculators keep their contents.
//
// The page of the module "calculator", registered in app/ModulePages.cpp.
#include "pages/record/ToolPage.h"

#include <memory>

class AlcoholmeterTab;
class EstimationTab;
class QLineEdit;
class RouteCalculator;
class TripCostTab;
class UnitConversionTabs;

class CalculatorPage : public ToolPage {
    Q_OBJECT
public:
    explicit CalculatorPage(QWidget* parent = nullptr);
    ~CalculatorPage() override;

    void btnCalcFuelClick();
    void btnCalcFuel1Click();

private:
    // Typing in a calculator's edits that convert at once.
    void begodo1Change();
    void orikm1Change();
    void orimph1Change();

    // Fuel consumption
    QLineEdit* m_begodo1;
    QLineEdit* m_endodo1;
    QLineEdit* m_filled1;
    QLineEdit* m_price1;
    QLineEdit* m_distance1;
    QLineEdit* m_mpg1;
    QLineEdit* m_litreperkm1;
    QLineEdit* m_total1;
    QLineEdit* m_cost1;
    // Distance
    QLineEdit* m_mpg2;
    QLineEdit* m_litreperkm2;
    QLineEdit* m_filled2;
    QLineEdit* m_distance2;
    // Speed
    QLineEdit* m_orikm1;
    QLineEdit* m_resmph1;
    QLineEdit* m_orimph1;
    QLineEdit* m_reskm1;

    std::unique_ptr<UnitConversionTabs> m_conversions;
    std::unique_ptr<TripCostTab> m_tripCost;
    std::unique_ptr<EstimationTab> m_estimation;
    std::unique_ptr<RouteCalculator> m_route;
    std::unique_ptr<AlcoholmeterTab> m_alcohol;
};
