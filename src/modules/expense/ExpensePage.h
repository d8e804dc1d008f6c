#pragma once
// The Expense page: the common cost ledger of the current vehicle (EXPENSE through tblExpense,
// only that vehicle's rows). Besides the expenses typed here (origin code MID 5) it shows
// those other modules wrote for their records (vehicle payments, tire costs, trips,
// accidents, breakdowns, tasks, online data), follows their commits, and lets the user edit
// any of them. Saving copies the origin module's text (MODULEID.SOURCE) into SOURCE, gives an
// expense of this page its own ID as SID (a new one too, inside the same transaction) and
// hands the odometer to the odometer readings ("Expense"). "=" computes tax and total from
// net, discount and the company tax rates (ExpenseTax); "E" converts the total.
//
// Other pages open a new prefilled expense through ModuleOpener::openNew("expense", values)
// (MID, SID, DATE, NAME, NOTE, ODOMETER, TOTAL of their record), which leaves it for the user
// to save; Save keeps their MID and SID.
//
// The page of the module "expense", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

class ExpensePage : public RecordPage {
    Q_OBJECT
public:
    explicit ExpensePage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    void btncalcexpensecostClick();
    void btnexchange1Click();

protected:
    void onNew(int row) override;
    void writeBeforeRow(Connection& connection, int row) override;
    void writeAfterRow(Connection& connection, int row) override;
};
