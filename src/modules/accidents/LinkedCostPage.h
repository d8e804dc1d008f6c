#pragma once
// What the accident and breakdown pages share: a vehicle-bound record whose cost is made up of
// the expenses created from it (MID = the page's origin, SID = the record's ID). Below the
// record the linked expenses are listed (CostList) and the record's cost is checked against
// their sum (CostSumCheck); the grid's menu entry starts a new expense tied to the selected
// open record on the Expense page, after the record's pending changes are saved. Deleting a
// record leaves its expenses.
#include "pages/record/CostSumCheck.h"

class LinkedCostPage : public RecordPage {
    Q_OBJECT
public:
    // The page's declaration and what its costs are: the member, the list's names and the menu
    // entry's object name. The declaration's display switch shows the cost panel.
    struct Costs {
        CostSumMember member;
        CostListNames list;
        QString listCaptionId;
        QString menuEntry;
    };
    LinkedCostPage(DataModule& dataModule, RecordPageDecl decl, Costs costs, QWidget* parent = nullptr);

    CostList* costList() const { return m_list; }

public slots:
    // The menu entry: the pending changes saved, then a new expense on the Expense page.
    void createExpenseClick();

protected:
    // The new expense's values for the stored record of this row.
    virtual QVariantMap expenseValues(int row) const = 0;

    void onNew(int row) override;
    void onRowClick(int row) override;
    void pageExtras() override;

private:
    Costs m_costs;
    CostList* m_list = nullptr;
    CostSumCheck* m_check = nullptr;
};
