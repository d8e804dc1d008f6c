// The positions offered for mounting follow the axle flags and leave out those the vehicle's
// tires hold; the list is in text order.
#include "rules/MountPosition.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Enables axles 1 and 2, neither dual, which offers their outer wheels 1, 4, 5 and 8. The first
// field enables the axle; the case that changes axle 2 shows that setting dual without it offers
// none of its wheels.
MountPosition::Configuration newVehicle()
{
    MountPosition::Configuration c{};
    c[0] = {true, false, true, true};
    c[1] = {true, false, false, false};
    return c;
}

struct FreeCase {
    const char* name;
    std::function<void(MountPosition::Configuration&)> change;
    QSet<int> occupied;
    QStringList expected;
};

class MountPositionFree : public ::testing::TestWithParam<FreeCase> {};

// Applies the case's change, if it has one, to the new vehicle's axles before asking for the free
// positions.
TEST_P(MountPositionFree, OffersTheFreeWheelsInTextOrder)
{
    MountPosition::Configuration c = newVehicle();
    if (GetParam().change)
        GetParam().change(c);
    EXPECT_EQ(MountPosition::freePositions(c, GetParam().occupied), GetParam().expected);
}

// The lists are ordered as text, so "12" and "33" come before "4". Axle 9 dual adds its four
// wheels 33 to 36. A held position (4) is left out. With axle 1 dual, inner wheel 3 is offered
// while 2, being held, is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, MountPositionFree,
    ::testing::Values(
        FreeCase{"NewVehicle", nullptr, {}, {"1", "4", "5", "8"}},
        FreeCase{"Axle9DualAddsItsFour", [](auto& c) { c[8] = {true, true, false, false}; }, {},
                 {"1", "33", "34", "35", "36", "4", "5", "8"}},
        FreeCase{"DualAxleDisabledLosesAllFour", [](auto& c) { c[1] = {false, true, false, false}; }, {}, {"1", "4"}},
        FreeCase{"HeldPositionLeftOut", nullptr, {4}, {"1", "5", "8"}},
        FreeCase{"TextOrder", [](auto& c) { c[2] = {true, false, false, false}; }, {}, {"1", "12", "4", "5", "8", "9"}},
        FreeCase{"InnerOnlyWhenDual", [](auto& c) { c[0].dual = true; }, {2}, {"1", "3", "4", "5", "8"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Axle n's outer wheels are 4n - 3 and 4n, so axle 12 has 45 and 48, and axleOf maps 48 back to 12
// and 5 to 2. Wheel 9 (axle 3, outer) stays hidden on a disabled axle, while its inner wheel 10
// appears once dual is set. Wheel 49 is on axle 13.
TEST(MountPositionTest, NumberingAndWheelsShown)
{
    EXPECT_EQ(MountPosition::leftOuter(12), 45);
    EXPECT_EQ(MountPosition::rightOuter(12), 48);
    EXPECT_EQ(MountPosition::axleOf(48), 12);
    EXPECT_EQ(MountPosition::axleOf(5), 2);
    MountPosition::Configuration c = newVehicle();
    EXPECT_TRUE(MountPosition::wheelShown(c, 1));
    EXPECT_FALSE(MountPosition::wheelShown(c, 2));
    EXPECT_FALSE(MountPosition::wheelShown(c, 9));
    c[2].dual = true; // the inner wheels follow the dual flag alone
    EXPECT_TRUE(MountPosition::wheelShown(c, 10));
    EXPECT_FALSE(MountPosition::wheelShown(c, 9));
    EXPECT_FALSE(MountPosition::wheelShown(c, 49));
}

} // namespace
