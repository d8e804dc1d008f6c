#pragma once
// The texts of a table widget's cells, as a user reads them (an empty cell reads "").
#include <QStringList>

class QTableWidget;

namespace TableCells {

QStringList row(const QTableWidget* table, int row);

} // namespace TableCells
