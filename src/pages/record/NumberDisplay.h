#pragma once
// How numbers look on the record pages. Amounts of money show the decimals the currency
// converter shows (the DefaultDecimal mask, two by default), and so do the figures the
// program computes (consumption, distance per unit, averages); other numbers (odometers,
// quantities, years) show what was typed, without trailing zeros. Numbers stand right-aligned
// in grids and edits, and a number or date edit is only as wide as its content needs.
#include "pages/record/RecordPageDecl.h"

#include <QString>
#include <QVariant>

class QLineEdit;
class QWidget;

namespace NumberDisplay {

enum class Kind {
    Plain,    // as typed
    Money,    // an amount: COST, UNITPRICE, FEE, ...
    Computed, // a figure of the program: CONSUMPTION, DISTANCEPERUNIT, AVERAGE
};

// The kind of a number column by its name and declared type; an INTEGER column named like a
// figure (VEHICLE.CONSUMPTION, the consumption method) is plain.
Kind ofColumn(const QString& column, const QString& declaredType);
// Whether a declared type holds numbers (INTEGER, DOUBLE, REAL, FLOAT, NUMERIC, DECIMAL).
bool isNumericType(const QString& declaredType);

// A stored number as it is shown; a value that is no number is given back unchanged.
// Plain numbers show up to `plainDecimals` decimals.
QVariant shown(const QVariant& value, Kind kind, int plainDecimals);

// The look of a record page's editor: number edits right-aligned and as wide as a long
// number, date edits as wide as their format.
void shapeEditor(FieldKind kind, QWidget* editor);
// An edit for a number outside a record (a calculator's input or result), shaped as a record's
// number edit; read-only for a result.
QLineEdit* numberEdit(const QString& objectName, bool readOnly = false);

} // namespace NumberDisplay
