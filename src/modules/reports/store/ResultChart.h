#pragma once
// The chart of a query's result, as the query maker and the report page draw it: one point per
// row in the rows' order, at X = 1, 2, 3 ..., valued by the second column and labelled by the
// first. A result that cannot be charted whole (one column only, or a second column that is no
// number in some row) gives no points and says why, never a part of the chart.
#include "rules/ChartPoint.h"

#include <QList>
#include <QString>

class Dataset;

namespace ResultChart {

struct Points {
    QList<ChartPoint> points;
    QString refusal; // a catalogue text; empty when the points stand
};
Points of(const Dataset& result);

} // namespace ResultChart
