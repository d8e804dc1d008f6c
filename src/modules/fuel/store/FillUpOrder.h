#pragma once
// Fill-ups of one vehicle follow each other in date and odometer alike: a later fill-up has
// an odometer at least as high as an earlier one. A fill-up that breaks this order (a typo in
// the date or in the odometer) would corrupt every consumption figure computed from it, so
// the Fuel page asks before it saves one.
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

class Connection;

struct FillUpOrderBreak {
    QString date;    // stored date of the other fill-up ("yyyy-MM-dd")
    double odometer; // its odometer
};

namespace FillUpOrder {

// A stored fill-up of the vehicle (other than the row with `ownId`; 0 for a new one) that
// contradicts a fill-up at this date and odometer: an earlier date with a higher odometer,
// or a later date with a lower one. The nearest such fill-up in date comes first (then the
// lowest ID); nothing when the order holds. Fill-ups without a date or odometer are left out.
// Only the fill-ups of the nearest day before and the nearest day after are looked at: the
// question is whether this fill-up fits between its neighbours, so a contradiction elsewhere
// among the other fill-ups (one the user let stand before) is not asked about again.
std::optional<FillUpOrderBreak> contradicting(const Connection& connection, const QString& vehicle,
                                              const QDate& date, double odometer, qint64 ownId);

// The question asked before a fill-up with this stored date and odometer is saved when it
// contradicts another (see contradicting): both fill-ups' dates in the short date format and
// odometers with the decimal separator in force. Nothing when the order holds or the fill-up
// lacks a date or an odometer.
std::optional<QString> question(const Connection& connection, const QString& vehicle, const QVariant& date,
                                const QVariant& odometer, qint64 ownId);

} // namespace FillUpOrder
