#include "pages/record/CalculatorInput.h"

#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "pages/record/DateEdit.h"
#include "pages/record/Refusal.h"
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

std::optional<double> number(QLineEdit* edit, const QString& captionId)
{
    const QString typed = edit->text();
    const std::optional<double> value = StoredFormat::parseNumber(typed, DisplayFormats::current().decimalSeparator);
    if (!value)
        Refusal::refuse(edit, Refusal::notANumber(field(captionId, edit), typed));
    return value;
}

bool optionalNumber(QLineEdit* edit, const QString& captionId, std::optional<double>& value)
{
    value.reset();
    if (edit->text().trimmed().isEmpty())
        return true;
    value = number(edit, captionId);
    return value.has_value();
}

std::optional<int> wholeNumber(QLineEdit* edit, const QString& captionId, int minimum, int maximum)
{
    const std::optional<double> value = number(edit, captionId);
    if (!value)
        return std::nullopt;
    const QString name = field(captionId, edit);
    if (*value != std::trunc(*value)) {
        Refusal::refuse(edit, Refusal::notWhole(name, edit->text()));
        return std::nullopt;
    }
    if (*value < minimum) {
        Refusal::refuse(edit, Refusal::tooSmall(name, edit->text(), QString::number(minimum)));
        return std::nullopt;
    }
    if (*value > maximum) {
        Refusal::refuse(edit, Refusal::tooLarge(name, edit->text(), QString::number(maximum)));
        return std::nullopt;
    }
    return int(*value);
}

std::optional<QDate> date(DateEdit* edit, const QString& captionId)
{
    const std::optional<QVariant> stored = edit->storedValue();
    const std::optional<QDate> day = stored ? StoredFormat::parseDate(stored->toString()) : std::nullopt;
    if (!day)
        Refusal::refuse(edit, Refusal::notADate(field(captionId, edit), edit->text(), edit->displayFormat()));
    return day;
}

void refuse(QWidget* editor, const QString& captionId, const QString& typed, Calc::Fault fault)
{
    const QString name = field(captionId, editor);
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
