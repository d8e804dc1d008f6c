#pragma once
// The forms in which the calculators show their results, with the decimal separator in force:
// a fixed number of decimals ("0.00", "0.000"), the DefaultDecimal mask, the decimals of
// DefaultDecimalValue, and plain decimal text (as many decimals as the value needs). All round
// half away from zero and show no "-0". shown() gives the value as its text shows it, for a
// calculation that goes on from a displayed figure. Durations show as "[h]:nn:ss".
#include "data/DecimalMask.h"

#include <QString>

class NumberFormat {
public:
    // Exactly `count` decimals.
    static NumberFormat decimals(int count);
    // The DefaultDecimal mask of the configuration in force.
    static NumberFormat defaultDecimal();
    // As many decimals as DefaultDecimalValue says (2 when it is no whole number from 0 to 10).
    static NumberFormat valueDecimals();
    // Plain decimal text: up to 15 significant digits and 10 decimals, no trailing zeros
    // ("45", "0.3", "1234567.891").
    static NumberFormat plain();

    // The text of the value; empty for inf or NaN.
    QString text(double value) const;
    // The value as text() shows it.
    double shown(double value) const;

    // Hours as "[h]:nn:ss": whole hours (any number of them), minutes and seconds; the
    // fraction of a second is dropped. A duration below 0 shows as 0.
    static QString elapsed(double hours);

private:
    NumberFormat(DecimalMask mask, bool plain) : m_mask(mask), m_plain(plain) {}

    DecimalMask m_mask;
    bool m_plain = false; // trailing zeros dropped
};
