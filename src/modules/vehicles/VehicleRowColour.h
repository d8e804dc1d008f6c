#pragma once
// The colour of a row of the vehicle grid while ColouredGrid is on ($BBGGRR): an inactive
// vehicle is grey; an active one without renewal and inspection dates has the base colour;
// otherwise it is "OK", turned "due soon" or "overdue" by the nearer of its two dates (overdue
// wins over due soon). Today is a parameter.
#include <QDate>

#include <optional>

class VehicleRowColour {
public:
    static quint32 colour(bool active, std::optional<QDate> renewal, std::optional<QDate> nextInspection,
                          const QDate& today, int windowDays);
};
