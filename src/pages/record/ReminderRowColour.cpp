#include "pages/record/ReminderRowColour.h"

#include "pages/record/RowColouring.h"

namespace ReminderRowColour {

namespace {

bool filled(const Dataset& ds, int row, const char* column)
{
    const QVariant v = ds.value(row, QLatin1String(column));
    return !v.isNull() && !v.toString().isEmpty();
}

} // namespace

quint32 of(const Dataset& reminders, int row, const ReminderBand::Limits& limits)
{
    const bool dates = filled(reminders, row, "STARTDATE") && filled(reminders, row, "ENDDATE");
    const bool odometers = filled(reminders, row, "STARTODO") && filled(reminders, row, "ENDODO");
    if (!dates && !odometers)
        return RowColouring::Default;
    const QColor c = ReminderBand::colour(
        ReminderBand::of(reminders.value(row, QStringLiteral("STATUS")).toDouble(), limits));
    return quint32(c.blue()) << 16 | quint32(c.green()) << 8 | quint32(c.red());
}

} // namespace ReminderRowColour
