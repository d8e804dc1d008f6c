#pragma once
// The points of the Main page's quick report charts from the rows their statements return:
// the fuel consumption of the fill-ups, the distribution of the costs over the cost groups,
// and one cost group over time. A point's X is the row's place in its result (1 for the
// first), so a skipped row leaves a gap; rows whose value is 0 or empty draw nothing.
#include "rules/ChartPoint.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace QuickReportPoints {

// A result row as the charts read it: its label (a date, a period) and its value.
struct Row {
    QString label;
    QVariant value;
};

// One point per fill-up with a consumption, at its place among the fill-ups.
QList<ChartPoint> consumption(const QList<Row>& rows);

// A cost group of the distribution: its caption, whether it is chosen and its sum.
struct GroupSum {
    QString caption;
    bool checked = false;
    double sum = 0;
};
// One point per chosen group, X its position among all groups (1 for the first), a chosen
// group of sum 0 too; nothing when all sums together are 0 or less.
QList<ChartPoint> distribution(const QList<GroupSum>& groups);

// One point per period with a value; cumulated, each point holds the running total.
QList<ChartPoint> overTime(const QList<Row>& rows, bool cumulated);

} // namespace QuickReportPoints
