#pragma once
// The "=" buttons beside a record page's number fields: with both source fields typed, the
// target takes the result of the calculation (a product or quotient of rules/Arithmetic) shown
// with the DefaultDecimal mask; an empty source, a text that is no number or a calculation
// without a result (a divisor of 0) leaves the target as it is.
#include <QString>

#include <optional>

class RecordPage;

namespace FieldCalculator {

using Calculation = std::optional<double> (*)(std::optional<double>, std::optional<double>);

void apply(RecordPage& page, const QString& target, const QString& first, const QString& second,
           Calculation calculation);

} // namespace FieldCalculator
