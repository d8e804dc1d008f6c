#pragma once
// The date and odometer estimation tab of the calculator page: from the average distance a
// day, the last fill-up and its odometer, the odometer on a given day and the day a given
// odometer is reached.
#include "modules/analysis/CalculatorTab.h"
#include "pages/record/ToolPage.h"

class DateEdit;
class QLineEdit;

class EstimationTab {
public:
    // The tab, its groups and its tools.
    static PageTabDecl tab();
    static QList<PageToolDecl> tools();

    explicit EstimationTab(const CalculatorTab::Place& place);

    void btnCalcOdometerClick();
    void btnCalcDateClick();

private:
    QLineEdit* m_averageedt4;
    DateEdit* m_lastfilledt4;
    QLineEdit* m_lastodo4;
    DateEdit* m_date14;
    QLineEdit* m_odo14;
    QLineEdit* m_odo24;
    DateEdit* m_date24;
};
