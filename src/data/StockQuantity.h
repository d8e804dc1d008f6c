#pragma once
// Quantities of stock (PARTINVENTORY.INSTOCK) and of open orders (POITEMS.OPENORDER) as the
// user counts them. They are typed with a few decimals and kept as binary numbers, in which
// 0.3 - 0.1 - 0.1 is a little less than 0.1 and 1.0 less ten times 0.1 leaves 1.4e-16. Counted
// at a fixed number of decimals, finer than any quantity a user types, they behave as counted:
// the third 0.1 of 0.3 fits, and a remainder below the last decimal is nothing. Stored values
// keep their meaning (a stored 0.30000000000000004 counts as 0.3); what a withdrawal leaves is
// stored counted, an empty batch as 0.
//
// Every change of such a quantity goes through lower() (or books a new one), and every
// quantity that changes stock must count above 0 (requireAbove0), whatever the caller checked.
#include <QString>
#include <QVariant>

#include <cmath>

class Connection;

namespace StockQuantity {

// The decimals a quantity is counted with.
inline constexpr int Decimals = 6;

// The quantity rounded to Decimals (never -0). Inline, as the import's plain row rules use it.
inline double counted(double quantity)
{
    if (!std::isfinite(quantity))
        return quantity;
    constexpr double scale = 1e6;
    static_assert(Decimals == 6, "the scale follows the decimals");
    const double value = std::round(quantity * scale) / scale;
    return value == 0 ? 0.0 : value;
}
// A stored quantity counted; NULL and what is no number count as 0.
double counted(const QVariant& stored);

// The SQL expression of a column's value counted: round("INSTOCK", 6).
QString countedSql(const QString& column);

// Lowers the column of the table's row with this ID by the quantity, by one guarded statement
// that changes the row only while it holds the quantity (counted): the remainder is stored
// counted, 0 when nothing is left. Returns whether the row changed (false: it holds less, or
// it is gone). Joins the caller's transaction. Throws AppError when the quantity does not
// count above 0.
bool lower(Connection& connection, const QString& table, const QString& column, qint64 id, double quantity);

// Throws AppError (EInvalidArgument) unless the quantity counts above 0: no stock is booked,
// taken or ordered by 0, by a negative quantity or by one that is no number.
void requireAbove0(double quantity);

} // namespace StockQuantity
