/*
 * Turns a query result into chart points by walking its rows in order and reading each row's
 * second column through numberOf. Each value is paired with the row's 1-based position and its
 * first column's text. The first row that fails ends the walk: the points made so far are dropped,
 * and the refusal names that row's number, its value and the column.
 */
#include "modules/reports/store/ResultChart.h"

#include "data/Dataset.h"
#include "strings/Catalogue.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace ResultChart {

namespace {

// Integer and double variants are taken as they are. A string counts only if it parses in the C
// locale after trimming (" 3.5 " gives 3.5, "3,5" gives nothing) and is finite. Any other type, a
// Boolean among them, is no number.
std::optional<double> numberOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

Points of(const Dataset& result)
{
    Points made;
    if (!result.isOpen() || result.columnCount() < 2) {
        made.refusal = tr_("chart_refused_columns");
        return made;
    }
    for (int row = 0; row < result.rowCount(); ++row) {
        const QVariant value = result.value(row, 1);
        const std::optional<double> y = value.isNull() ? std::nullopt : numberOf(value);
        if (!y) {
            made.points.clear();
            made.refusal = tr_("chart_refused_value").arg(row + 1).arg(value.toString(), result.columnName(1));
            return made;
        }
        made.points.append({double(row + 1), *y, result.value(row, 0).toString()});
    }
    return made;
}

} // namespace ResultChart
