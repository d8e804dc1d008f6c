/*
 * Asks for a quantity in the input dialog, prefilled with the plain-formatted prefill, and parses
 * it with the current decimal separator. Cancel returns nothing silently; an unparsable text shows
 * the refusal and returns nothing too.
 */
#include "pages/record/QuantityInput.h"

#include "data/DisplayFormats.h"
#include "data/StockBooking.h"
#include "pages/record/NumberFormat.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

namespace QuantityInput {

std::optional<double> ask(const QString& promptId, const QVariant& prefill, const QString& refusalCaptionId)
{
    Dialogs& dialogs = Dialogs::instance();
    const auto typed = dialogs.input(tr_("msg_77"), tr_(promptId),
                                     prefill.isNull() ? QString() : NumberFormat::plain().text(prefill.toDouble()));
    if (!typed)
        return std::nullopt;
    const auto q = StockBooking::typedQuantity(*typed, DisplayFormats::current().decimalSeparator);
    if (!q.value)
        dialogs.error(tr_(refusalCaptionId), tr_(q.refusal));
    return q.value;
}

} // namespace QuantityInput
