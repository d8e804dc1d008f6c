#pragma once
// The trip cost tab of the calculator page: the fuel a trip needs and what it costs, from a
// consumption in one of three forms, the distance and the unit price.
#include "modules/analysis/CalculatorTab.h"
#include "pages/record/ToolPage.h"

class QLineEdit;
class RadioGroup;

class TripCostTab {
public:
    // The tab, its groups and its tool.
    static PageTabDecl tab();
    static QList<PageToolDecl> tools();

    explicit TripCostTab(const CalculatorTab::Place& place);

    void btnCalcTripcostClick();

private:
    QLineEdit* m_average3;
    QLineEdit* m_distance3;
    QLineEdit* m_unitprice3;
    RadioGroup* m_calcmethod3;
    QLineEdit* m_requiredfuel3;
    QLineEdit* m_fuelcost3;
};
