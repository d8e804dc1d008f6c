#pragma once
// Input the program cannot take is a refusal, not a failure: the user is told what was typed
// into which field and the form that is expected (the decimal separator and the date format
// in force), the focus goes to that field, nothing is written and nothing reaches the error
// log. Deletes that the database refuses because other records still use the record are told
// in the same plain way: which kinds of records use it.
#include <QString>
#include <QStringList>

class QWidget;
class WriteRefusal;

namespace Refusal {

// A field's name as the user reads it: the text of its caption without a trailing colon, or
// the column's name when it has no caption.
QString fieldName(const QString& captionId, const QString& column);

// The texts of the refusals.
QString notANumber(const QString& field, const QString& typed);
QString notADate(const QString& field, const QString& typed, const QString& format);
QString negative(const QString& field, const QString& typed);
QString notWhole(const QString& field, const QString& typed);
// A number below the smallest or above the largest the field takes (given as shown).
QString tooSmall(const QString& field, const QString& typed, const QString& minimum);
QString tooLarge(const QString& field, const QString& typed, const QString& maximum);
QString tooLong(const QString& field, int limit);
// The record is used by rows of these tables (upper-case names): "fill-ups, expenses".
QString stillUsed(const QStringList& tables);

// Shows the refusal as a warning (under the caption of that id) and puts the focus on the
// editor (showing the tab that holds it first; nullptr: the focus stays where it is); returns
// false for the caller's check.
bool refuse(QWidget* editor, const QString& text, const QString& captionId = QStringLiteral("input_caption"));

// A write refused inside its transaction (nothing was written): its message, as a warning or
// an error as the refusal says, with its arguments filled in.
void tell(const WriteRefusal& refusal);

} // namespace Refusal
