/*
 * Reads one row of a table widget as a list of texts, one for each column, with an empty string
 * for a cell that has no item.
 */
#include "support/TableCells.h"

#include <QTableWidget>

namespace TableCells {

QStringList row(const QTableWidget* table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->item(row, column);
        cells << (item ? item->text() : QString());
    }
    return cells;
}

} // namespace TableCells
