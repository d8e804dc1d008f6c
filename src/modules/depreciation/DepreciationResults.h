#pragma once
// The results of the Depreciation page: the year-by-year table (age, rate, cost, resale value)
// and the line chart of the resale value over the years.
#include "rules/Depreciation.h"

#include <functional>
#include <vector>

class ChartView;
class QTableWidget;
class QWidget;

class DepreciationResults {
public:
    // Places a control in the page's results group.
    using Place = std::function<void(QWidget* control)>;

    // The chart is made a child of chartParent before it is placed.
    DepreciationResults(const Place& place, QWidget* chartParent);

    // The rows of a calculated table, the start row first.
    void show(const std::vector<Depreciation::Row>& rows);

private:
    QTableWidget* m_table = nullptr;
    ChartView* m_chart = nullptr;
};
