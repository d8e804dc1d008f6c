#pragma once
// The search page's statement: every row of one table whose column meets one condition. The
// table and the column are checked against the schema and quoted; the value is bound, never
// pasted into the statement. Beside the statement that runs, the same statement with the value
// written as a literal (its quotes doubled) is what the user sees and may run again.
#include <QString>
#include <QStringList>
#include <QVariantList>

class Connection;

namespace TableSearch {

// The tables offered, in their order.
const QStringList& tables();
// The operators offered, in their order ("=" first).
const QStringList& operators();
// The table's columns in their order (USERS.PASSWORD left out). Throws for an unknown table.
QStringList columns(const Connection& connection, const QString& table);

struct Statement {
    QString sql;         // with "?" for the value
    QVariantList params; // the value
    QString shown;       // the same with the value as a literal
};
// The statement of one search. With dateSearch the first six operators compare DATE(column)
// with the value. Throws AppError for an unknown table, column or operator.
Statement build(const Connection& connection, const QString& table, const QString& column, const QString& op,
                const QString& value, bool dateSearch);

} // namespace TableSearch
