#pragma once
// The quantity a stock dialog asks for (put in stock, add to an order, book-in, add to a
// service): the input dialog under msg_77 with the prompt, prefilled with the item's minimum
// order quantity when it has one. A text that is not a number above 0, read with the decimal
// separator in force, is refused under the caption given; the dialog writes nothing then.
#include <QString>
#include <QVariant>

#include <optional>

namespace QuantityInput {

// The typed quantity; nothing when the user cancels or after the refusal.
std::optional<double> ask(const QString& promptId, const QVariant& prefill = QVariant(),
                          const QString& refusalCaptionId = QStringLiteral("msg_77"));

} // namespace QuantityInput
