#pragma once
// The colour of a reminder row in the reminder grids (the vehicle's Reminders tab and the Main
// page's list) while ColouredGrid is on: a row with both dates, or with both odometer values,
// takes the colour of its STATUS band; any other row keeps the grid's own colour.
#include "data/Dataset.h"
#include "rules/ReminderBand.h"

#include <QColor>

namespace ReminderRowColour {

// The band limits kept in the configuration (LimitGreen ... LimitGrey).
ReminderBand::Limits configuredLimits();
// The colour each band paints.
QColor bandColour(ReminderBand::Band band);
// $BBGGRR, or RowColouring::Default.
quint32 of(const Dataset& reminders, int row, const ReminderBand::Limits& limits);

} // namespace ReminderRowColour
