/*
 * Decides a reminder row's grid colour. of first checks that the row has both dates or both
 * odometer values, then maps its STATUS through ReminderBand::of and turns the band into a QColor
 * with bandColour, packed as $BBGGRR. The limits that configuredLimits reads from Config are
 * passed in, so one reading can serve many rows.
 */
#include "pages/record/ReminderRowColour.h"

#include "data/Config.h"
#include "pages/record/RowColouring.h"

namespace ReminderRowColour {

namespace {

// A column counts as filled only when its value is not null and its text is not empty.
bool filled(const Dataset& ds, int row, const char* column)
{
    const QVariant v = ds.value(row, QLatin1String(column));
    return !v.isNull() && !v.toString().isEmpty();
}

} // namespace

ReminderBand::Limits configuredLimits()
{
    const Config& c = Config::instance();
    ReminderBand::Limits limits;
    limits.green = c.read(ConfigKeys::LimitGreen);
    limits.yellow = c.read(ConfigKeys::LimitYellow);
    limits.red = c.read(ConfigKeys::LimitRed);
    limits.grey = c.read(ConfigKeys::LimitGrey);
    return limits;
}

QColor bandColour(ReminderBand::Band band)
{
    switch (band) {
    case ReminderBand::Yellow: return QColor(0xFF, 0xFF, 0x93);
    case ReminderBand::Red: return QColor(0xFF, 0x62, 0x62);
    case ReminderBand::Grey: return QColor(0xD4, 0xD4, 0xD4);
    case ReminderBand::Green: break;
    }
    // Green, and any value the switch does not list, reach this final return.
    return QColor(0x9B, 0xE6, 0x8E);
}

quint32 of(const Dataset& reminders, int row, const ReminderBand::Limits& limits)
{
    const bool dates = filled(reminders, row, "STARTDATE") && filled(reminders, row, "ENDDATE");
    const bool odometers = filled(reminders, row, "STARTODO") && filled(reminders, row, "ENDODO");
    // Neither pair is complete, so the result is Default: toColor gives an invalid QColor and the
    // grid keeps its own colour.
    if (!dates && !odometers)
        return RowColouring::Default;
    const QColor c = bandColour(
        ReminderBand::of(reminders.value(row, QStringLiteral("STATUS")).toDouble(), limits));
    // Red goes in the low byte and blue in the high one: Green's QColor(0x9B, 0xE6, 0x8E) packs to
    // 0x8EE69B.
    return quint32(c.blue()) << 16 | quint32(c.green()) << 8 | quint32(c.red());
}

} // namespace ReminderRowColour
