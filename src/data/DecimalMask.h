#pragma once
// The number mask of the configuration key DefaultDecimal ("0", "0.0", "0.00", "0.000" or
// "0.0000"): computed amounts are rounded to the mask's decimals and shown with them.
#include <QChar>
#include <QString>

class DecimalMask {
public:
    // The mask "0.00" (the key's default).
    DecimalMask() = default;
    // A mask as the configuration holds it; its decimals are the digits after its '.'.
    explicit DecimalMask(const QString& mask);
    // The DefaultDecimal mask of the configuration in force.
    static DecimalMask fromConfig();
    // The mask for a number of decimals typed as text: "0" to "4" give "0" to "0.0000"; any
    // other text gives none.
    static QString maskOfDecimals(const QString& decimals);

    int decimals() const { return m_decimals; }
    // The value rounded to the mask's decimals (half away from zero).
    double round(double value) const;
    // The value with the mask's decimals and the given decimal separator ("5.00" for 5 with
    // "0.00"); a value that rounds to zero shows no minus sign.
    QString format(double value, QChar decimalSeparator) const;

private:
    int m_decimals = 2;
};
