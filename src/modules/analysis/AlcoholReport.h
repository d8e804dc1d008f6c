#pragma once
// The alcoholmeter's report: the text Calculate shows, from the estimate, the drinks as the
// list shows them, the drinker's weight, the legal limit and the moment of the calculation.
#include "rules/Alcoholmeter.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace AlcoholReport {

// A drink as the list shows it.
struct ListedDrink {
    QString quantity;
    QString percent;
    QString volume;
};

// The report's lines, by the cumulative or the simple method.
QStringList lines(const Alcoholmeter::Estimate& e, const std::vector<ListedDrink>& drinks, double pounds,
                  double legalLimit, bool cumulative, const QDateTime& now);

} // namespace AlcoholReport
