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

// One default as the schema writes it ("(1)", "'abc'", "0.5"); absent for anything else.
std::optional<QVariant> parse(const QString& sql);

} // namespace ColumnDefaults
