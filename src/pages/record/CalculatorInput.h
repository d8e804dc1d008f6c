#pragma once
// How a calculator reads what was typed and tells what it cannot take. Numbers are read with
// the decimal separator in force; a text that is no number, and a refusal of the calculator
// itself (a divisor of 0, a limit that leaves nothing), are told at the input they concern,
// naming it by its caption, and the focus goes there. The calculator then writes nothing.
#include "rules/CalcResult.h"

#include <QDate>
#include <QString>

#include <optional>

class DateEdit;
class QLineEdit;
class QWidget;

namespace CalculatorInput {

// The number typed into the edit; nothing after the refusal (an empty edit is no number).
std::optional<double> number(QLineEdit* edit, const QString& captionId);
// The same for an input that may stay empty: false after a refusal; `value` stays empty for
// an empty edit.
bool optionalNumber(QLineEdit* edit, const QString& captionId, std::optional<double>& value);
// A whole number from `minimum` to `maximum`; nothing after the refusal.
std::optional<int> wholeNumber(QLineEdit* edit, const QString& captionId, int minimum, int maximum);
// The date of a date edit; nothing after the refusal.
std::optional<QDate> date(DateEdit* edit, const QString& captionId);

// Tells the user what the calculator refused at the editor, whose text was `typed`.
void refuse(QWidget* editor, const QString& captionId, const QString& typed, Calc::Fault fault);
// The same, where the editor is a line edit and its text is what was typed.
void refuse(QLineEdit* editor, const QString& captionId, Calc::Fault fault);

} // namespace CalculatorInput
