#pragma once
// The unit conversion tabs of the calculator page: a volume from one unit into another, and a
// consumption in one unit into all five.
#include "modules/analysis/CalculatorTab.h"
#include "pages/record/ToolPage.h"

#include <QList>

class QComboBox;
class QLineEdit;

class UnitConversionTabs {
public:
    // The volume and the consumption units tabs, their groups and their tools.
    static QList<PageTabDecl> tabs();
    static QList<PageToolDecl> tools();

    explicit UnitConversionTabs(const CalculatorTab::Place& place);

    void btnCalcVolumeClick();
    void btnCalcConsumptionClick();

private:
    // Volume
    QLineEdit* m_from5;
    QComboBox* m_mesfrom5;
    QComboBox* m_mesto5;
    QLineEdit* m_to5;
    // Consumption units
    QLineEdit* m_input2;
    QComboBox* m_measures2;
    QList<QLineEdit*> m_economy; // kpledt2, l100edt2, mpgukedt2, mpgusedt2, mpledt2
};
