#pragma once
// Writes the database refuses because of what the user entered are refusals, not failures: a
// value that a natural key holds already ("A vehicle named "Work van" exists already.") and
// a reference to a row that another installation renamed or deleted since the page read it.
// The message names the field and the value, the focus goes to the field, nothing reaches the
// error log, and what was typed stays for the user to correct.
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class AppError;
class Connection;
class Dataset;
class QWidget;
class RecordPage;

namespace ConstraintRefusal {

// How the refused rows are shown: a column's name as the user reads it, and the widget that
// takes the focus for a row's column (nullptr: the focus stays).
struct Fields {
    std::function<QString(const QString& column)> name;
    std::function<QWidget*(int row, const QString& column)> focus;
};

// A write of the dataset's pending rows into `table` failed with `error`. When a natural key
// or a reference refused one of `rows` (the most likely first), the refusal is shown and true
// returned; false for any other failure, which the caller throws on.
bool tell(const AppError& error, const Connection& connection, const Dataset& dataset, const QString& table,
          const QList<int>& rows, const Fields& fields);

// A write of rows of `table` whose `column` holds `key` (the row they belong to) failed with
// `error`: true after telling that the row referred to is gone, false for any other failure.
bool tellGone(const AppError& error, const Connection& connection, const QString& table, const QString& column,
              const QVariant& key, const Fields& fields);

// A record page's fields: the caption of each declared field, and its editor.
Fields fieldsOf(const RecordPage& page);

// A write of the record page's rows for the vehicle or owner row they belong to failed with
// `error`: true after telling that this row is gone (renamed or deleted by another user).
bool tellOwnerGone(const AppError& error, const RecordPage& page);

} // namespace ConstraintRefusal
