#pragma once
// The numbers typed into a page's editors, for the calculators of the trip and travel-order
// pages: an empty editor gives no number, a text that is no number is refused at its editor.
#include <QList>
#include <QString>

#include <optional>

class RecordPage;

namespace TypedNumbers {

struct Typed {
    QString column;
    QString captionId; // names the field in the refusal
};

// The numbers of the editors, in their order; nothing (after the refusal) when one holds a
// text that is no number.
std::optional<QList<std::optional<double>>> read(RecordPage& page, const QList<Typed>& editors);

// The calculators' results as plain decimal text: the second minus the first when both are
// typed, else 0; and the sum of those typed (0 for none).
QString difference(const std::optional<double>& from, const std::optional<double>& to);
QString sum(const QList<std::optional<double>>& values);

// The distance calculators: the difference of the two typed odometers put into the target
// column as if typed (nothing after refusing a text that is no number), on the current row.
void writeDifference(RecordPage& page, const Typed& from, const Typed& to, const QString& target);

} // namespace TypedNumbers
