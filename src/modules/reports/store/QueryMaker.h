#pragma once
// The statements the query maker writes from its choices: one module (a table), an X and a Y
// column each with an optional aggregate, one condition, a GROUP BY and an ORDER BY column.
// Every name is checked against the module's columns and quoted, so that columns named by SQL
// words (GROUP, DATE, USER) work; the condition's value is written as an SQL literal of the
// column's class: a text or a date in quotes with its quotes doubled, a number in C notation,
// a Boolean as 1 or 0. A choice the statement cannot take is refused with the reason.
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

namespace QueryMaker {

struct Module {
    QString text;  // as listed ("PURCHASEORDERITEMS")
    QString table; // the table it queries ("POITEMS")
};
// The 24 modules in the order listed.
const QList<Module>& modules();
// The table of a module's text; empty for an unknown text.
QString tableOf(const QString& moduleText);

enum class ColumnClass { Text, LongText, Date, DateTime, Integer, Float, Boolean, Other };
struct Column {
    QString name;
    ColumnClass kind = ColumnClass::Other;
    bool offered() const { return kind != ColumnClass::DateTime; }
    bool numeric() const { return kind == ColumnClass::Integer || kind == ColumnClass::Float; }
};
// The class of a declared column type (VARCHAR, TEXT, DATE, DATETIME, INTEGER, DOUBLE, BOOLEAN).
ColumnClass classOf(const QString& declaredType);
// The table's columns in their order, with their classes (USERS.PASSWORD is left out).
QList<Column> columns(const Connection& connection, const QString& table);
// The operators a condition on a column of this class may take (the first may be empty).
QStringList operators(ColumnClass kind);
// The column's distinct values as stored (dates as "yyyy-mm-dd", numbers in C notation), in the
// order they first occur, at most `limit` of them; NULL is left out. Read by the database
// without loading the table's rows.
QStringList distinctValues(const Connection& connection, const QString& table, const QString& column, int limit = 1000);

enum class Order { None, Ascending, Descending };
struct Choice {
    QString module{};
    QString x{};
    QString math1{};
    QString y{};
    QString math2{};
    QString condColumn{};
    QString condOperator{};
    QString condValue{};
    QString group{};
    QString order{};
    Order direction = Order::Ascending;
};
struct Built {
    QStringList lines; // the statement, one line each, the last ";"
    QString refusal;   // why no statement was written (a catalogue text); empty when written
};
// The statement's lines for the choice. Throws AppError for a module the database lacks.
Built build(const Connection& connection, const Choice& choice);

// A value as an SQL literal of the class: the quoted text, the C-notation number or 1/0;
// empty when the value does not fit the class.
QString literal(ColumnClass kind, const QString& value);

} // namespace QueryMaker
