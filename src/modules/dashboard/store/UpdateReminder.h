#pragma once
// UpdateReminder: brings the computed state of every active reminder up to date for a day.
//
// First it splits one reminder that carries both a start date and a start odometer (the
// first such row): the row keeps its dates and loses its odometer values, and a new row of
// the same vehicle, name and active flag takes the odometer values. One run splits one row;
// the next run splits the next.
//
// Then every active reminder gets its state (ReminderStatus) from its dates with today, and
// then from its odometer values with the vehicle's highest reading when the vehicle has one
// (a reading of 0 counts as none). Only rows whose state changes are written; everything is
// one transaction (the caller's when one is open).
#include "data/Connection.h"

#include <QDate>

class UpdateReminder {
public:
    struct Result {
        bool split = false;  // a combined reminder was split
        int rowsUpdated = 0; // rows whose state was written
    };

    static Result run(Connection& connection, const QDate& today);
};
