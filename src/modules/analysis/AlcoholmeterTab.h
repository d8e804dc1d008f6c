#pragma once
// The alcoholmeter tab of the calculator page: drinks go into a list with their alcohol, and
// Calculate writes a report estimating the blood and breath alcohol content right after
// drinking and now, and when the drinker is sober and may drive, by the simple or the
// cumulative method. Save writes the report as a text file.
#include "modules/analysis/CalculatorTab.h"
#include "pages/record/ToolPage.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class RadioGroup;

class AlcoholmeterTab {
public:
    static PageTabDecl tab();
    static QList<PageToolDecl> tools();

    explicit AlcoholmeterTab(const CalculatorTab::Place& place);

    void btnAlcoholAddDrinkClick();
    void btnAlcoholClearDrinkClick();
    void btnAlcoholCalculateClick();
    void btnAlcoholSaveClick();

private:
    // The drink list's rows put in this order of their present positions.
    void reorderDrinks(const std::vector<int>& order);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    QLineEdit* m_quantity;
    QLineEdit* m_percent;
    QLineEdit* m_volume;
    QComboBox* m_volumeUnit;
    QComboBox* m_hours;
    RadioGroup* m_sex;
    QLineEdit* m_weight;
    QComboBox* m_weightUnit;
    QLineEdit* m_legalLimit;
    RadioGroup* m_metabolism;
    QCheckBox* m_cumulative;
    QTableWidget* m_drinks;
    QPlainTextEdit* m_report;
};
