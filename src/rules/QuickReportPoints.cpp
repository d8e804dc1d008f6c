/*
 * Turns report rows into chart points. consumption is overTime without running totals, and
 * distribution keeps each group's position as its X.
 */
#include "rules/QuickReportPoints.h"

#include <optional>

namespace QuickReportPoints {

namespace {

// The row's value when it is a number other than 0.
std::optional<double> drawn(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok || number == 0)
        return std::nullopt;
    return number;
}

} // namespace

QList<ChartPoint> consumption(const QList<Row>& rows)
{
    return overTime(rows, false);
}

QList<ChartPoint> distribution(const QList<GroupSum>& groups)
{
    QList<ChartPoint> points;
    double total = 0;
    for (const GroupSum& g : groups)
        if (g.checked)
            total += g.sum;
    // Only checked groups count toward the total; at 0 or below no point is drawn, not even for a
    // checked group with a positive sum.
    if (total <= 0)
        return points;
    // X counts all the groups, so an unchecked group leaves a gap.
    for (qsizetype i = 0; i < groups.size(); ++i)
        if (groups[i].checked)
            points.append({double(i + 1), groups[i].sum, groups[i].caption});
    return points;
}

QList<ChartPoint> overTime(const QList<Row>& rows, bool cumulated)
{
    QList<ChartPoint> points;
    double running = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const std::optional<double> value = drawn(rows[i].value);
        if (!value)
            continue;
        // The running total includes only drawn rows: values 5, empty, 3 give points at X 1 and 3,
        // with cumulated Y 5 and 8.
        running += *value;
        points.append({double(i + 1), cumulated ? running : *value, rows[i].label});
    }
    return points;
}

} // namespace QuickReportPoints
