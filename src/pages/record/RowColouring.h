#pragma once
// The colours of the record grids. They are written as the program keeps them, $BBGGRR
// values (blue in the high byte, red in the low one); toColor turns one into a QColor.
//
// The common order of a row's colour: an inactive or closed row is grey; any other row has
// the base colour; a row with a due date or due odometer is first "OK", then "due soon" or
// "overdue" by the DueRule (a later step overrides an earlier one). The selected row is
// always drawn bold and white on its own colour, with or without ColouredGrid.
#include "pages/record/DueRule.h"

#include <QColor>

#include <optional>

namespace RowColouring {

inline constexpr quint32 Selected = 0xAA7300;
inline constexpr quint32 SelectedFont = 0xFFFFFF;
inline constexpr quint32 Base = 0xFFD5AA;
inline constexpr quint32 InactiveOrClosed = 0xDADADA;
inline constexpr quint32 Ok = 0xA6ECB0;
inline constexpr quint32 DueSoon = 0xC1FFFF;
inline constexpr quint32 Overdue = 0x9393FF;
inline constexpr quint32 ReminderGreen = 0x8EE69B;
inline constexpr quint32 ReminderYellow = 0x93FFFF;
inline constexpr quint32 ReminderRed = 0x6262FF;
inline constexpr quint32 ReminderGrey = 0xD4D4D4;
// The mandatory edits of a new record in progress (NewRecordMarker).
inline constexpr quint32 NewRecordMarker = 0x00FFFF;
// "clDefault": the control's own colour.
inline constexpr quint32 Default = 0x20000000;

// A $BBGGRR value as a QColor; Default gives an invalid colour (meaning: leave it as it is).
QColor toColor(quint32 bgr);

// What the common order needs to know of one row.
struct RowFacts {
    bool inactiveOrClosed = false;
    std::optional<DueRule::Due> dueDate;     // empty when the row has no due date
    std::optional<DueRule::Due> dueOdometer; // empty when the row has no due odometer
};

// The row's colour in the common order ($BBGGRR).
quint32 commonColour(const RowFacts& row);

// The two sets of colours of a row's state and due steps. Common: commonColour. Reminder (the
// tabs of a vehicle): an inactive or closed row is grey $D4D4D4, any other row green, then the
// due date's and after it the due odometer's step, each that holds replacing the colour
// before it: yellow when due soon, red when overdue.
enum class Palette { Common, Reminder };
quint32 colour(const RowFacts& row, Palette palette);

} // namespace RowColouring
