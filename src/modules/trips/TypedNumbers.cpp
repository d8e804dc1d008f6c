/*
 * Reads the numbers typed into a page's editors using the current decimal separator, and formats
 * the calculators' results as plain number text. writeDifference joins the two steps for the
 * distance buttons.
 */
#include "modules/trips/TypedNumbers.h"

#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/RecordPage.h"
#include "pages/record/Refusal.h"

namespace TypedNumbers {

// Positions are kept: an editor that is empty after trimming adds an empty entry. The first text
// that is not a number is refused at its editor, and the whole read returns nothing.
std::optional<QList<std::optional<double>>> read(RecordPage& page, const QList<Typed>& editors)
{
    const QChar separator = DisplayFormats::current().decimalSeparator;
    QList<std::optional<double>> numbers;
    for (const Typed& typed : editors) {
        const QString text = page.editorText(typed.column).trimmed();
        if (text.isEmpty()) {
            numbers.append(std::nullopt);
            continue;
        }
        const std::optional<double> number = StoredFormat::parseNumber(text, separator);
        if (!number) {
            Refusal::refuse(page.editor(typed.column),
                            Refusal::notANumber(Refusal::fieldName(typed.captionId, typed.column), text));
            return std::nullopt;
        }
        numbers.append(number);
    }
    return numbers;
}

QString difference(const std::optional<double>& from, const std::optional<double>& to)
{
    // For example, 100 and 350 give "250", and 350 and 100 give "-250". Either one missing gives
    // "0".
    return NumberFormat::plain().text(from && to ? *to - *from : 0.0);
}

QString sum(const QList<std::optional<double>>& values)
{
    double total = 0;
    for (const std::optional<double>& value : values)
        total += value.value_or(0.0);
    return NumberFormat::plain().text(total);
}

void writeDifference(RecordPage& page, const Typed& from, const Typed& to, const QString& target)
{
    if (page.dataset().currentRow() < 0)
        return;
    // Nothing is written without a current row, or when read refused a text.
    if (const auto typed = read(page, {from, to}))
        page.setEditorText(target, difference(typed->at(0), typed->at(1)));
}

} // namespace TypedNumbers
