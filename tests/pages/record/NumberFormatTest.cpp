// The forms in which the calculators show numbers, with the decimal separator in force.
#include "pages/record/NumberFormat.h"

#include "support/LoggedInDatabase.h"

#include <limits>

namespace {

class NumberFormatTest : public LoggedInDatabase {};

TEST_F(NumberFormatTest, MasksRoundHalfAwayFromZeroWithTheSeparatorInForce)
{
    // Each row sets the separator and both config keys, then expects five texts of one value:
    // fixed two and three decimals, the DefaultDecimal mask, the DefaultDecimalValue count, and
    // plain. A count of "x" or empty gives two decimals, and -0.001 at two decimals shows "0.00"
    // rather than "-0.00". Plain shows 0.1 + 0.2 as 0.3, without the binary tail.
    const struct {
        char separator;
        const char* defaultDecimal;
        const char* valueDecimals;
        double value;
        const char* two;    // "0.00"
        const char* three;  // "0.000"
        const char* masked; // DefaultDecimal
        const char* f;      // DefaultDecimalValue decimals
        const char* plain;
    } cases[] = {
        {'.', "0.00", "2", 0.125, "0.13", "0.125", "0.13", "0.13", "0.125"},
        {'.', "0.0", "3", 45, "45.00", "45.000", "45.0", "45.000", "45"},
        {'.', "0", "0", 2.5, "2.50", "2.500", "3", "3", "2.5"},
        {',', "0.00", "1", 0.1 + 0.2, "0,30", "0,300", "0,30", "0,3", "0,3"},
        {'.', "0.00", "x", -0.001, "0.00", "-0.001", "0.00", "0.00", "-0.001"}, // no "-0"; "x": 2
        {'.', "0.00", "", 1234567.891, "1234567.89", "1234567.891", "1234567.89", "1234567.89", "1234567.891"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        setDecimalSeparator(QLatin1Char(c.separator));
        setConfig(ConfigKeys::DefaultDecimal, QString::fromLatin1(c.defaultDecimal));
        setConfig(ConfigKeys::DefaultDecimalValue, QString::fromLatin1(c.valueDecimals));
        EXPECT_EQ(NumberFormat::decimals(2).text(c.value), QLatin1String(c.two));
        EXPECT_EQ(NumberFormat::decimals(3).text(c.value), QLatin1String(c.three));
        EXPECT_EQ(NumberFormat::defaultDecimal().text(c.value), QLatin1String(c.masked));
        EXPECT_EQ(NumberFormat::valueDecimals().text(c.value), QLatin1String(c.f));
        EXPECT_EQ(NumberFormat::plain().text(c.value), QLatin1String(c.plain));
    }
    // An infinite value gives an empty string instead of number text.
    EXPECT_EQ(NumberFormat::decimals(2).text(std::numeric_limits<double>::infinity()), QString());
}

// shown returns the number the formatted text stands for, rounded like text. At two decimals,
// -0.125 rounds away from zero to -0.13.
TEST_F(NumberFormatTest, ShownIsTheValueTheTextShows)
{
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.0"));
    EXPECT_DOUBLE_EQ(NumberFormat::defaultDecimal().shown(14.2857), 14.3);
    EXPECT_DOUBLE_EQ(NumberFormat::decimals(3).shown(0.84535), 0.845);
    EXPECT_DOUBLE_EQ(NumberFormat::decimals(2).shown(-0.125), -0.13);
    EXPECT_DOUBLE_EQ(NumberFormat::plain().shown(0.1 + 0.2), 0.3);
}

TEST_F(NumberFormatTest, DurationsShowWholeSecondsAndHoursBeyondADay)
{
    // Hours become H:MM:SS and are not wrapped at 24, and negative hours show as zero. A value a
    // tiny margin below a whole second counts as that second, as with 2.4999999999 hours giving
    // 2:30:00. A real fraction is dropped, so 59.999 seconds shows 0:00:59.
    const struct {
        double hours;
        const char* text;
    } cases[] = {
        {2.2489614, "2:14:56"}, // 8096.26 seconds: the fraction is dropped
        {2.5, "2:30:00"},
        {2.4999999999, "2:30:00"}, // a hair below the second it means
        {0, "0:00:00"},
        {-1.5, "0:00:00"},
        {27.25, "27:15:00"},
        {1.0 / 3600 * 59.999, "0:00:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberFormat::elapsed(c.hours), QLatin1String(c.text)) << c.hours;
}

} // namespace
