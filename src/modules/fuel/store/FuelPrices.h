#pragma once
// The Fuel Price page's statement: for each petrol station and fuel type, the latest fill-up
// after a date, with its brand, vehicle, date (also as FACTOR), product and unit price. It
// relies on SQLite's rule that the other columns of a group whose one aggregate is MAX come
// from the row holding the maximum.
#include "data/BoundStatement.h"

#include <QDate>
#include <QString>

#include <optional>

namespace FuelPrices {

// The fill-ups strictly after the date, of every vehicle (no vehicle given) or of one.
BoundStatement latestAfter(const QDate& date, const std::optional<QString>& vehicle);

} // namespace FuelPrices
