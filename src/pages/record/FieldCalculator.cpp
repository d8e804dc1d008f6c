/*
 * Reads the two source editors' text, parses each with the current decimal separator, passes both
 * to the given calculation and writes a result, if there is one, into the target editor, formatted
 * by the configured decimal mask.
 */
#include "pages/record/FieldCalculator.h"

#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "pages/record/RecordPage.h"

namespace FieldCalculator {

void apply(RecordPage& page, const QString& target, const QString& first, const QString& second,
           Calculation calculation)
{
    const QString a = page.editorText(first);
    const QString b = page.editorText(second);
    // With either source empty nothing is parsed and the calculation is not called.
    if (a.isEmpty() || b.isEmpty())
        return;
    const QChar separator = DisplayFormats::current().decimalSeparator;
    const std::optional<double> result =
        calculation(StoredFormat::parseNumber(a, separator), StoredFormat::parseNumber(b, separator));
    if (result)
        page.setEditorText(target, DecimalMask::fromConfig().format(*result, separator));
}

} // namespace FieldCalculator
