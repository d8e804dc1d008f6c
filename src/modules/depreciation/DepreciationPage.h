#pragma once
// The Depreciation page: the value of a new or used vehicle over the years of ownership from
// a depreciation model (a year-by-year table, six figures and a line chart), and on its second
// tab the models' rates, edited in the grid, with a New that makes a model of 20 rates of 0.
//
// The page of the module "depreciation", registered in app/ModulePages.cpp.
#include "pages/record/ToolPage.h"

#include <memory>

class DataModule;
class DepreciationRates;
class DepreciationResults;
class PickCombo;
class QLineEdit;
class QRadioButton;
class RecordPage;

class DepreciationPage : public ToolPage {
    Q_OBJECT
public:
    explicit DepreciationPage(DataModule& dataModule, QWidget* parent = nullptr);
    ~DepreciationPage() override;

    // Opening: both model lists read again, the first model's rates shown on Manage Models.
    bool prepare() override;

    RecordPage* rateEditor() const;

public slots:
    void deprnewChange();
    void deprusedChange();
    // The table, the figures and the chart; a refusal leaves all of them as they were.
    void btnCalcDepreciationClick();
    void deprmodelmanageChange();
    // A new model: the create right, its name asked, its list value and 20 rates of 0.
    void btnNewDepreciationClick();

private:
    bool missingInput() const;
    void showModelRates(const QString& model);

    DataModule& m_dataModule;
    QRadioButton* m_new = nullptr;
    QRadioButton* m_used = nullptr;
    QLineEdit* m_newPrice = nullptr;
    QLineEdit* m_actualPrice = nullptr;
    PickCombo* m_carYear = nullptr;
    PickCombo* m_ownYear = nullptr;
    PickCombo* m_model = nullptr;
    QList<QLineEdit*> m_figures;
    std::unique_ptr<DepreciationResults> m_results;
    PickCombo* m_manageModel = nullptr;
    DepreciationRates* m_rates = nullptr;
};
