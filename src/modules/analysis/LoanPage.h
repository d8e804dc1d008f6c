#pragma once
// The Loan page: the repayment plan of an annuity loan from the amount, the number of monthly
// payments and the annual interest rate, one row a month, then the sums and the input. Nothing
// is stored; Main leaves at once and the plan stays.
//
// The page of the module "loan", registered in app/ModulePages.cpp.
#include "pages/record/ToolPage.h"

class QLineEdit;
class QTableWidget;

class LoanPage : public ToolPage {
    Q_OBJECT
public:
    explicit LoanPage(QWidget* parent = nullptr);

    // Calculate: the plan into the list; a refusal leaves the list as it was.
    void btnCalculateLoanClick();

private:
    void appendRow(const QStringList& cells);

    QLineEdit* m_amount = nullptr;
    QLineEdit* m_months = nullptr;
    QLineEdit* m_rate = nullptr;
    QTableWidget* m_view = nullptr;
};
