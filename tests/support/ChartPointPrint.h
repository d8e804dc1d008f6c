#pragma once
// Chart points as test failures show them: "(x, y, label)".
#include "rules/ChartPoint.h"

#include <ostream>

inline void PrintTo(const ChartPoint& point, std::ostream* out)
{
    *out << "(" << point.x << ", " << point.y << ", \"" << point.label.toStdString() << "\")";
}
