#pragma once
// A number mask as the configuration writes it ("0", "0.0", "0.00", "0.000" or "0.0000"): its
// decimals are the digits after its '.'. Computed amounts are rounded to them and shown with
// them. Which mask is in force is the configuration's business (data/DecimalMask).
#include <QChar>
#include <QString>

class NumberMask {
public:
    // The mask "0.00".
    NumberMask() = default;
    explicit NumberMask(const QString& mask);

    int decimals() const { return m_decimals; }
    // The value rounded to the mask's decimals (half away from zero).
    double round(double value) const;
    // The value with the mask's decimals and the given decimal separator ("5.00" for 5 with
    // "0.00"); a value that rounds to zero shows no minus sign.
    QString format(double value, QChar decimalSeparator) const;

private:
    int m_decimals = 2;
};
