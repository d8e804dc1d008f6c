#pragma once
// The Comparison page: the cost figures of every active vehicle side by side, one column a
// vehicle and 42 rows of sums, the total and the costs per distance unit, with the Main page's
// cost-analysis boxes as they stand at the refresh. Only Refresh Data reads; opening the page
// keeps the table as it was.
//
// The page of the module "comparison", registered in app/ModulePages.cpp.
#include "pages/record/ToolPage.h"

class DataModule;
class QTableWidget;

class ComparisonPage : public ToolPage {
    Q_OBJECT
public:
    explicit ComparisonPage(DataModule& dataModule, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }

public slots:
    // The whole table read again.
    void btnRefreshComparisonClick();

private:
    void setCell(int row, int column, const QString& text);

    DataModule& m_dataModule;
    QTableWidget* m_table = nullptr;
};
