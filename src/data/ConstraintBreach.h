#pragma once
// What a write that the database refused broke, read from the refusal and the values written,
// so that a page can tell it as a refusal of the user's input instead of as a failure: a value
// that a natural key (UNIQUE) holds already, or a reference to a row that is not there any
// more (a vehicle another installation renamed or deleted since the page read it).
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class Connection;

namespace ConstraintBreach {

// The columns of `table` that a UNIQUE refusal names ("UNIQUE constraint failed:
// VEHICLE.IDNAME"); empty for any other failure and for a key of another table.
QStringList takenColumns(const QString& message, const QString& table);

// A value of the written row that refers to no stored row.
struct MissingReference {
    QString column; // the written table's column
    QVariant value;
    QString table;  // the table it refers to ("VEHICLE")
};

// The first foreign key of `table`, in the schema's order, whose value among `values` (column
// name in upper case -> value) is not empty and finds no row in the table it refers to.
std::optional<MissingReference> missingReference(const Connection& connection, const QString& table,
                                                 const QHash<QString, QVariant>& values);

// The list (LIST.TYPE) that holds a lookup value; absent when no list holds it.
std::optional<int> listOf(const Connection& connection, const QString& value);

} // namespace ConstraintBreach
