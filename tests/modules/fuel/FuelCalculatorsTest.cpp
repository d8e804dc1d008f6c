// The fuel page's own rules: the typed odometer, the mileage and the distance check.
#include "modules/fuel/FuelCalculators.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QChar dot = QLatin1Char('.');
const QChar comma = QLatin1Char(',');

TEST(FuelCalculatorsTest, DistributionAgainstTheMileage)
{
    const struct {
        QStringList parts;
        const char* mileage;
        QChar separator;
        bool exceeds;
    } cases[] = {
        {{"30", "20"}, "50", dot, false},          // equal passes
        {{"30", "21"}, "50", dot, true},           // one more is refused
        {{"30", "abc", "20"}, "50", dot, false},   // a part that is no number is left out
        {{"30", "", "25"}, "50", dot, true},       // empty parts are left out, the rest counts
        {{"900"}, "", dot, false},                 // no mileage: nothing to test
        {{"900"}, "many", dot, false},             // a mileage that is no number: the same
        {{"0.1", "0.2"}, "0.3", dot, false},       // decimals that add up exactly as typed
        {{"10,5", "9,5"}, "20", comma, false},     // the configured separator
        {{"10,5", "9,6"}, "20", comma, true},
        {{"10.5", "9.6"}, "20", comma, false},     // "." is no decimal point here: no numbers
    };
    for (const auto& c : cases)
        EXPECT_EQ(FuelCalculators::distributionExceeds(c.parts, QString::fromLatin1(c.mileage), c.separator), c.exceeds)
            << c.parts.join(u'+').toStdString() << " against " << c.mileage;
}

TEST(FuelCalculatorsTest, MileageFromThePreviousFillUp)
{
    const struct {
        double odometer;
        std::optional<double> previous;
        double distance;
        bool editable;
    } cases[] = {
        {12500, 12000, 500, false},
        {12000.5, 12000, 0.5, false},
        {11000, 12000, 0, true},         // below the previous one: the user types it
        {12000, 12000, 0, true},
        {12500, std::nullopt, 0, true},  // no previous fill-up
        {12500, 0.0, 0, true},           // a previous one stored at 0 counts as none
    };
    for (const auto& c : cases) {
        const auto m = FuelCalculators::mileage(c.odometer, c.previous);
        EXPECT_DOUBLE_EQ(m.distance, c.distance) << c.odometer;
        EXPECT_EQ(m.editable, c.editable) << c.odometer;
    }
}

TEST(FuelCalculatorsTest, TypedOdometer)
{
    const struct {
        const char* text;
        QChar separator;
        std::optional<double> odometer;
    } cases[] = {
        {"", dot, std::nullopt},         // nothing typed yet
        {"0", dot, std::nullopt},        // the blank reading of a new row
        {"12500", dot, 12500.0},
        {"12500,5", comma, 12500.5},     // the configured separator
        {"12500.5", comma, std::nullopt}, // "." is no decimal point here
        {"12x", dot, std::nullopt},      // no number: Save refuses it
    };
    for (const auto& c : cases)
        EXPECT_EQ(FuelCalculators::typedOdometer(QString::fromLatin1(c.text), c.separator), c.odometer) << c.text;
}

} // namespace
