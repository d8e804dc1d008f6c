#pragma once
// The statements of the Main page's quick report: each reads one vehicle's rows of a date
// range, both ends included (dates compared as "yyyy-MM-dd"), with the vehicle and the dates
// bound.
#include "data/BoundStatement.h"

#include <QDate>
#include <QList>
#include <QString>

namespace QuickReportStatements {

// The seven cost groups, in the order of the charts.
enum class CostGroup { Fuel, Maintenance, Expense, Tire, Insurance, Leasing, Payment };
inline constexpr int costGroupCount = 7;

struct Range {
    QString vehicle;
    QDate from;
    QDate to;
};

// "DATE" and CONSUMPTION of the fill-ups, in the order they were stored (by ID).
BoundStatement consumption(const Range& range);

// The sums of a group: one statement, or three for the tires (purchases, tire operations and
// tire expenses), each a single row with its sum (NULL without rows).
QList<BoundStatement> sums(CostGroup group, const Range& range);

// One row per period ("yyyy", or "yyyy-MM" by month) with the group's sum, DateX and ValueY,
// in the order of the periods. The tires' three sources are summed per period together.
BoundStatement overTime(CostGroup group, bool byMonth, const Range& range);

} // namespace QuickReportStatements
