#pragma once
// Consumption from meter readings of one consumption type (an electricity, water or gas
// meter): a meter counts upwards, so readings are paired by value, each with the next smaller
// one. A reading gets the quantity consumed since that one and the consumption per day; the
// smallest reading has no predecessor and keeps no figures. The readings' chart stands each
// consumption per day at its reading's value, and the total average per day runs from the
// smallest to the largest reading.
//
// The walk goes upwards by value, equal values by date and then by ID. A reading equal in
// value to the one before it keeps its stored figures and draws no point; the next higher one
// counts its days from it. A reading of another value on the same day as the one before it
// has consumed a quantity but no consumption per day: its average is empty and it draws no
// point. A total over no day at all is no figure either.
#include "rules/ChartPoint.h"
#include "rules/NumberMask.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

struct MeterReading {
    qint64 id = 0;
    QDate date;
    double value = 0;
    // AVERAGE and CONSUMED as stored.
    std::optional<double> average;
    std::optional<double> consumed;
};

// The figures a reading is to hold.
struct MeterFigures {
    qint64 id = 0;
    std::optional<double> average;
    std::optional<double> consumed;
    bool operator==(const MeterFigures&) const = default;
};

struct MeterOutcome {
    std::vector<MeterFigures> changed; // the readings whose stored figures differ, in walk order
    QList<ChartPoint> points;
    std::optional<double> totalAverage; // per day; empty: no figure to show
};

namespace MeterConsumption {

// The order of the walk: by value, then by date, then by ID (all ascending). The grid shows
// the readings in the opposite order, the largest first.
bool walksBefore(const MeterReading& a, const MeterReading& b);

// The figures of every reading computed anew (rounded with the mask), the chart's points
// (the unrounded consumption per day, labelled by the date in the given Qt format) and the
// total average.
MeterOutcome recompute(std::vector<MeterReading> readings, const NumberMask& mask, const QString& dateFormat);

// The chart and the total average from the stored figures; nothing is to change.
MeterOutcome fromStored(std::vector<MeterReading> readings, const QString& dateFormat);

} // namespace MeterConsumption
