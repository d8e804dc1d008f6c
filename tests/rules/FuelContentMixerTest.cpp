// Which brands a tank holds after its fill-ups, and which tank capacities the mix can use.
#include "rules/FuelContentMixer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A fill-up marked as filling the tank (third field true).
TankFill full(const char* brand, double quantity)
{
    return {QString::fromLatin1(brand), quantity, true};
}

// A fill-up not marked as filling the tank (third field false).
TankFill topUp(const char* brand, double quantity)
{
    return {QString::fromLatin1(brand), quantity, false};
}

// Renders the shares as "brand percent; " pairs for failure messages only.
std::string describe(const QList<BrandShare>& shares)
{
    std::string text;
    for (const BrandShare& s : shares)
        text += s.brand.toStdString() + " " + std::to_string(s.percent) + "; ";
    return text;
}

TEST(FuelContentMixer, SharesOfTheBrandsInTheTank)
{
    const struct {
        const char* name;
        double capacity;
        std::vector<TankFill> fills;
        QList<BrandShare> shares;
    } cases[] = {
        {"mixed by the fuel each fill-up replaces", 50, {full("A", 50), topUp("B", 20), topUp("A", 25)},
         {{"A", 80.00}, {"B", 20.00}}},
        {"a first fill-up below the capacity leaves fuel of unknown origin", 50, {full("A", 30)},
         {{"A", 60.00}, {"??", 40.00}}},
        {"a fill-up above the capacity replaces everything", 50, {full("A", 60), full("B", 70)}, {{"B", 100.00}}},
        {"a first fill-up above the capacity fills the tank", 50, {full("A", 80)}, {{"A", 100.00}}},
        {"fill-ups before the first full one are left out", 50, {topUp("C", 10), full("A", 50), topUp("B", 25)},
         {{"A", 50.00}, {"B", 50.00}}},
        {"a fill-up without a brand is of unknown origin", 40, {full("", 40), topUp("A", 10)},
         {{"??", 75.00}, {"A", 25.00}}},
        {"shares keep two decimals", 30, {full("A", 30), topUp("B", 10)}, {{"A", 66.67}, {"B", 33.33}}},
        {"a brand below half a percent is dropped", 100, {full("A", 100), topUp("B", 99.6)}, {{"B", 99.60}}},
        {"no full fill-up: nothing to show", 50, {topUp("A", 20)}, {}},
        {"no fill-up", 50, {}, {}},
    };
    // Every fill here has a known quantity, so mix must give a value; the assert stops the test if
    // it does not.
    for (const auto& c : cases) {
        const std::optional<QList<BrandShare>> mixed = FuelContentMixer::mix(c.capacity, c.fills);
        ASSERT_TRUE(mixed) << c.name;
        const QList<BrandShare>& shares = *mixed;
        EXPECT_EQ(shares.size(), c.shares.size()) << c.name << ": " << describe(shares);
        // Compares only up to the shorter list, so a size mismatch already reported above cannot
        // index past either end.
        for (qsizetype i = 0; i < std::min(shares.size(), c.shares.size()); ++i) {
            EXPECT_EQ(shares[i].brand, c.shares[i].brand) << c.name;
            EXPECT_DOUBLE_EQ(shares[i].percent, c.shares[i].percent) << c.name << ": " << describe(shares);
        }
    }
}

// Quantities of -5 and far above the 50 capacity must still leave each kept share at 0.5 or more.
// The sum may miss 100 by up to 0.02 because each share is rounded to two decimals.
TEST(FuelContentMixer, NoShareIsNegative)
{
    // Fill-ups of every size, far above the capacity too, and of a negative quantity.
    const std::vector<TankFill> fills = {full("A", 200), topUp("B", 70), topUp("C", 0.5), topUp("A", -5),
                                         topUp("B", 1000), topUp("C", 12)};
    double sum = 0;
    const std::optional<QList<BrandShare>> shares = FuelContentMixer::mix(50, fills);
    ASSERT_TRUE(shares);
    for (const BrandShare& s : *shares) {
        EXPECT_GE(s.percent, 0.5) << s.brand.toStdString();
        sum += s.percent;
    }
    EXPECT_NEAR(sum, 100, 0.02);
}

// One fill of unknown quantity gives no result wherever it stands: after the full fill-up, before
// it (even though such fill-ups are otherwise left out), or as the full fill-up itself. A quantity
// of 0 is known and still mixes.
TEST(FuelContentMixer, AFillUpOfUnknownQuantityLeavesTheContentUnknown)
{
    const TankFill unknown{QStringLiteral("B"), std::nullopt, false};
    for (const std::vector<TankFill>& fills : {std::vector<TankFill>{full("A", 50), unknown},
                                               std::vector<TankFill>{unknown, full("A", 50), topUp("B", 10)},
                                               std::vector<TankFill>{{QStringLiteral("A"), std::nullopt, true}}})
        EXPECT_FALSE(FuelContentMixer::mix(50, fills).has_value()) << fills.size();
    EXPECT_TRUE(FuelContentMixer::mix(50, {full("A", 50), topUp("B", 0)}).has_value());
}

// A stored number is taken as it is. Text is read with the given separator; with ',' a '.' is read
// too, but with '.' a comma is refused. Null, empty, zero, negative, non-numeric, nan and inf all
// give no capacity.
TEST(FuelContentMixer, UsableTankCapacities)
{
    const struct {
        QVariant stored;
        QChar separator;
        std::optional<double> capacity;
    } cases[] = {
        {QVariant(50.0), '.', 50.0},
        {QVariant(QStringLiteral("45")), '.', 45.0},
        {QVariant(QStringLiteral("45.5")), ',', 45.5},
        {QVariant(QStringLiteral("45,5")), ',', 45.5},
        {QVariant(QStringLiteral("45,5")), '.', std::nullopt},
        {QVariant(), '.', std::nullopt},
        {QVariant(QString()), '.', std::nullopt},
        {QVariant(0), '.', std::nullopt},
        {QVariant(-10), '.', std::nullopt},
        {QVariant(QStringLiteral("big")), '.', std::nullopt},
        {QVariant(QStringLiteral("nan")), '.', std::nullopt},
        {QVariant(QStringLiteral("inf")), '.', std::nullopt},
    };
    // Prints the stored value so a failing case can be found.
    for (const auto& c : cases)
        EXPECT_EQ(FuelContentMixer::capacity(c.stored, c.separator), c.capacity) << c.stored.toString().toStdString();
}

} // namespace
