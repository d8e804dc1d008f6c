#pragma once
// The route calculator tab of the calculator page: a journey of an off-highway and a highway
// part with rests gives the planned distance, the duration, the fuel, the cost, the fuel to
// buy and the number of fill-ups. A zero tank capacity, a safety limit of 100 % or more and,
// for distance-per-quantity consumptions, a zero consumption are refused and shown yellow.
#include "modules/analysis/CalculatorTab.h"
#include "pages/record/ToolPage.h"

class QLineEdit;
class QSpinBox;
class RadioGroup;

class RouteCalculator {
public:
    // The tab, its groups and its tool.
    static PageTabDecl tab();
    static QList<PageToolDecl> tools();

    explicit RouteCalculator(const CalculatorTab::Place& place);

    // Calculate.
    void btnCalcRouteClick();

private:
    QLineEdit* m_total;
    RadioGroup* m_method;
    QLineEdit* m_nohw;
    QLineEdit* m_nohwsp;
    QLineEdit* m_nohwco;
    QLineEdit* m_hw;
    QLineEdit* m_hwsp;
    QLineEdit* m_hwco;
    QLineEdit* m_t1q;
    QLineEdit* m_t1t;
    QLineEdit* m_t2q;
    QLineEdit* m_t2t;
    QLineEdit* m_price;
    QLineEdit* m_capacity;
    QLineEdit* m_load;
    QSpinBox* m_limit;
    QLineEdit* m_ecost;
    QLineEdit* m_fillup;
    QLineEdit* m_rfuel;
    QLineEdit* m_qfuel;
    QLineEdit* m_term;
    QLineEdit* m_cost;
};
