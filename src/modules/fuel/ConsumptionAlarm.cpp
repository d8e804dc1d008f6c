/*
 * Compares a fill-up's closing consumption with the vehicle's two limits: 9.5 against limits 5 and
 * 8 sets only aboveUpper.
 */
#include "modules/fuel/ConsumptionAlarm.h"

ConsumptionAlarm ConsumptionAlarm::check(std::optional<double> closingConsumption, std::optional<double> alarm1,
                                         std::optional<double> alarm2)
{
    ConsumptionAlarm alarm;
    if (!closingConsumption)
        return alarm;
    alarm.belowLower = alarm1 && *closingConsumption < *alarm1;
    alarm.aboveUpper = alarm2 && *closingConsumption > *alarm2;
    return alarm;
}
