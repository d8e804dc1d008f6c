#pragma once
// The consumption alarms of a saved fill-up: the vehicle's lower (ALARM1) and upper (ALARM2)
// limits are checked against the fill-up's consumption when the fill-up closes a segment;
// partial, missed and starting fill-ups have no consumption to check.
#include <optional>

struct ConsumptionAlarm {
    bool belowLower = false; // "less than defined in the alarm setting"
    bool aboveUpper = false; // "higher than defined in the alarm setting"

    bool any() const { return belowLower || aboveUpper; }

    // closingConsumption: the fill-up's consumption when it closes a segment, else absent.
    // An empty limit checks nothing.
    static ConsumptionAlarm check(std::optional<double> closingConsumption, std::optional<double> alarm1,
                                  std::optional<double> alarm2);
};
