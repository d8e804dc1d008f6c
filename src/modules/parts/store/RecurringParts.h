#pragma once
// The catalogue items used again and again by services: an item recurs when it was used in
// more service lines than a given count whose service lies within the last days given (a
// service on the cut-off day itself does not count). Fill-up rows (FUEL) never count. The rows
// come highest count first, with the item's kind flags from the catalogue.
//
//   const auto rows = RecurringParts::statement(Clock::today(), 365, 5, vehicle);
//   dataModule.reopen("qryAdHocNoConn", rows.sql, rows.params);
#include <QDate>
#include <QString>
#include <QVariant>

namespace RecurringParts {

struct Statement {
    QString sql;
    QVariantList params;
};

// Columns PARTNUMBER, NAME, RECURRENCE, FUEL, PART, MATERIAL, FLUID. An empty vehicle counts
// every vehicle's services.
Statement statement(const QDate& today, int days, int repeated, const QString& vehicle);

// Whether a result row passes the kind boxes: a cleared box drops the rows of that kind.
struct Kinds {
    bool parts = true;
    bool material = true;
    bool fluid = true;
};
bool passes(const Kinds& kinds, bool part, bool material, bool fluid);

} // namespace RecurringParts
