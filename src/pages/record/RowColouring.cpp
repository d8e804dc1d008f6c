/*
 * Converts stored $BBGGRR values into QColors and picks a row's colour from its RowFacts.
 * commonColour keeps the worse of the two due steps, while the reminder palette of colour lets the
 * later due value override the earlier one.
 */
#include "pages/record/RowColouring.h"

namespace RowColouring {

QColor toColor(quint32 bgr)
{
    // Default is tested first so it never decodes into a real colour.
    if (bgr == Default)
        return QColor();
    // Bytes are taken low to high as red, green and blue: 0x8EE69B gives red 0x9B, green 0xE6 and
    // blue 0x8E.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

namespace {

quint32 dueColour(DueRule::Due due)
{
    switch (due) {
    case DueRule::Due::Overdue:
        return Overdue;
    case DueRule::Due::Soon:
        return DueSoon;
    default:
        return Ok;
    }
}

int severity(DueRule::Due due)
{
    // Ranks Overdue 2, Soon 1 and anything else 0, so a due of NotNear leaves the row OK.
    return due == DueRule::Due::Overdue ? 2 : (due == DueRule::Due::Soon ? 1 : 0);
}

} // namespace

quint32 commonColour(const RowFacts& row)
{
    if (row.inactiveOrClosed)
        return InactiveOrClosed;
    if (!row.dueDate && !row.dueOdometer)
        return Base;
    // OK first, then due soon, then overdue: the furthest step reached by either due value.
    DueRule::Due worst = DueRule::Due::NotNear;
    for (const auto& due : {row.dueDate, row.dueOdometer})
        if (due && severity(*due) > severity(worst))
            worst = *due;
    return dueColour(worst);
}

quint32 colour(const RowFacts& row, Palette palette)
{
    if (palette == Palette::Common)
        return commonColour(row);
    if (row.inactiveOrClosed)
        return ReminderGrey;
    quint32 result = ReminderGreen;
    // Each due that is Soon or Overdue replaces the result, so an Overdue date followed by a Soon
    // odometer ends yellow; an empty optional equals neither value.
    for (const auto& due : {row.dueDate, row.dueOdometer}) {
        if (due == DueRule::Due::Soon)
            result = ReminderYellow;
        else if (due == DueRule::Due::Overdue)
            result = ReminderRed;
    }
    return result;
}

} // namespace RowColouring
