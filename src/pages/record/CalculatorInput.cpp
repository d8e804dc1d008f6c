/*
 * Reads a calculator's inputs through the value kinds and shows any refusal at the editor
 * concerned. Each reader builds a kind, lets readInput read the editor, then converts the QVariant
 * it gets; an empty optional means the refusal is already shown and the caller should stop. The
 * refuse overloads turn a calculator fault into its message, naming the input by its caption.
 */
#include "pages/record/CalculatorInput.h"

#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "pages/record/DateEdit.h"
#include "pages/record/Refusal.h"
#include "pages/record/values/ValueKind.h"
#include "strings/Catalogue.h"

#include <QLineEdit>

#include <cmath>

namespace CalculatorInput {

namespace {

QString field(const QString& captionId, const QWidget* editor)
{
    return Refusal::fieldName(captionId, editor ? editor->objectName() : QString());
}

} // namespace

namespace {

// The input read by its value kind; nothing after the kind's refusal at the editor.
std::optional<QVariant> readInput(const ValueKind& kind, QWidget* editor, const QString& captionId)
{
    // The field's name goes to the kind together with the editor; a failed read is then shown at
    // that editor.
    const ValueRead read = kind.read(editor, {field(captionId, editor)});
    if (!read.ok()) {
        Refusal::refuse(editor, read.refusal);
        return std::nullopt;
    }
    // An accepted empty input comes back as a null QVariant, which optionalNumber tells apart from
    // a refusal.
    return read.value.value_or(QVariant());
}

} // namespace

std::optional<double> number(QLineEdit* edit, const QString& captionId)
{
    const std::optional<QVariant> value = readInput(*Values::number({.required = true}), edit, captionId);
    return value ? std::optional<double>(value->toDouble()) : std::nullopt;
}

bool optionalNumber(QLineEdit* edit, const QString& captionId, std::optional<double>& value)
{
    // Cleared first, so that a refusal or an empty edit leaves no earlier value behind.
    value.reset();
    const std::optional<QVariant> read = readInput(*Values::number(), edit, captionId);
    if (read && !read->isNull())
        value = read->toDouble();
    // True for an empty edit as well; only a refusal gives false.
    return read.has_value();
}

std::optional<int> wholeNumber(QLineEdit* edit, const QString& captionId, int minimum, int maximum)
{
    const NumberRule rule{.minimum = double(minimum), .maximum = double(maximum), .whole = true, .required = true};
    const std::optional<QVariant> value = readInput(*Values::number(rule), edit, captionId);
    return value ? std::optional<int>(int(value->toDouble())) : std::nullopt;
}

std::optional<QDate> date(DateEdit* edit, const QString& captionId)
{
    const std::optional<QVariant> stored = readInput(*Values::date(), edit, captionId);
    // An accepted but empty edit gives no day from parseDate and is refused here as not a date.
    const std::optional<QDate> day = stored ? StoredFormat::parseDate(stored->toString()) : std::nullopt;
    // An empty date is no date either.
    if (stored && !day)
        Refusal::refuse(edit, Refusal::notADate(field(captionId, edit), edit->text(), edit->displayFormat()));
    return day;
}

void refuse(QWidget* editor, const QString& captionId, const QString& typed, Calc::Fault fault)
{
    const QString name = field(captionId, editor);
    // Zero's message names no field; the other faults name the input and what was typed.
    switch (fault) {
    case Calc::Fault::Zero:
        Refusal::refuse(editor, tr_("msg_138"));
        return;
    case Calc::Fault::Negative:
        Refusal::refuse(editor, Refusal::negative(name, typed));
        return;
    case Calc::Fault::LimitReached:
        Refusal::refuse(editor, tr_("calc_limit").arg(name, typed));
        return;
    case Calc::Fault::OutOfRange:
        Refusal::refuse(editor, tr_("calc_toolarge").arg(name, typed));
        return;
    }
}

void refuse(QLineEdit* editor, const QString& captionId, Calc::Fault fault)
{
    refuse(editor, captionId, editor->text(), fault);
}

} // namespace CalculatorInput
