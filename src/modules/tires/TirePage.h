#pragma once
// The older per-vehicle tire records (TIRE): a set of tires with its action, odometer and date
// ranges, quantity and prices, location, status and next check date, with the "=" calculators,
// the currency converter for the cost, the open trips to tie a record to, and the record's
// additional expenses: added from the panel below the record (written as expenses of origin 4,
// so that they show on the Expense page too), listed, and checked against the record's cost.
#include "pages/record/CostSumCheck.h"

class TirePage : public RecordPage {
    Q_OBJECT
public:
    explicit TirePage(DataModule& dataModule, QWidget* parent = nullptr);

    CostList* costList() const { return m_costs; }

public slots:
    void btncalctireClick();
    void btncalctire1Click();
    void btncalctire2Click();
    void btncalctire3Click();
    void btnexchange6Click();
    void btnAddCostClick();
    void btnCancelCostClick();

protected:
    void onNew(int row) override;
    void onRowClick(int row) override;
    void pageExtras() override;
    void loadLists() override;

private:
    void clearCostInputs();
    void enableAddCost();

    CostList* m_costs;
    CostSumCheck* m_check;
};
