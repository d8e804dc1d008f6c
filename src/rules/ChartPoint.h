#pragma once
// One point of a chart: where it stands (X), its value (Y) and the text that names it (a date,
// a brand, a cost group), which the chart shows on its bottom axis or beside a pie slice.
#include <QString>

struct ChartPoint {
    double x = 0;
    double y = 0;
    QString label;

    bool operator==(const ChartPoint&) const = default;
};
