#pragma once
// The default values the schema gives a table's columns (DEFAULT (1) and the like), as a new
// row of a page starts with them: numbers as numbers, quoted texts as texts. Defaults that are
// expressions or NULL are left out.
#include "data/Connection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace ColumnDefaults {

QList<QPair<QString, QVariant>> of(const Connection& connection, const QString& table);

// What a new record of the table starts with: the defaults above, and ACTIVE ticked where the
// table has that column without a default (the older schemas give none, and a record saved
// inactive would be missing from every list of active ones, its own page's included).
QList<QPair<QString, QVariant>> ofNewRow(const Connection& connection, const QString& table);

// One default as the schema writes it ("(1)", "'abc'", "0.5"); absent for anything else.
std::optional<QVariant> parse(const QString& sql);

} // namespace ColumnDefaults
