// The unit a consumption is shown in, by the vehicle's method and units.
#include "rules/ConsumptionMethod.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsumptionUnit, FollowsTheMethodAndTheVehiclesUnits)
{
    const struct {
        int method;
        const char* quantity;
        const char* distance;
        const char* unit;
    } cases[] = {
        {1, "l", "km", "km/l"},
        {1, "gal (US)", "mi", "mi/gal (US)"},
        {2, "l", "km", "l/100km"},
        {2, "", "", "l/100km"}, // a vehicle without units: litres and kilometres
        {2, "kWh", "mi", "kWh/100mi"},
        {3, "kg", "km", "kg/km"},
        {4, "kWh", "mi", "MPGe"},
        {5, "kWh", "km", "MPGe"},
        {0, "l", "km", ""},
        {6, "l", "km", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConsumptionMethod::unit(c.method, QString::fromUtf8(c.quantity), QString::fromUtf8(c.distance)),
                  QString::fromUtf8(c.unit))
            << c.method << " " << c.quantity << " " << c.distance;
}

} // namespace
