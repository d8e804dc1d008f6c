/*
 * Picks a reminder's band by testing each limit in turn, the last limit met winning.
 */
#include "rules/ReminderBand.h"

ReminderBand::Band ReminderBand::of(double status, const Limits& limits)
{
    Band band = Green;
    if (status <= limits.yellow)
        band = Yellow;
    if (status <= limits.red)
        band = Red;
    if (status <= limits.grey)
        band = Grey;
    return band;
}
