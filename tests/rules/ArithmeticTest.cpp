// Products and quotients that give no result instead of inf or NaN.
#include "rules/Arithmetic.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ArithmeticTest, DivisionsLeaveTheTargetWithoutADivisor)
{
    using Arithmetic::quotient;
    EXPECT_EQ(quotient(60.0, 1.5), 40.0);
    EXPECT_EQ(quotient(60.0, 0.0), std::nullopt);
    EXPECT_EQ(quotient(60.0, -0.0), std::nullopt);
    EXPECT_EQ(quotient(60.0, std::nullopt), std::nullopt);
    EXPECT_EQ(quotient(std::nullopt, 2.0), std::nullopt);
    EXPECT_EQ(quotient(1e308, 1e-308), std::nullopt); // would overflow to inf
    EXPECT_EQ(Arithmetic::product(40.0, 1.5), 60.0);
    EXPECT_EQ(Arithmetic::product(40.0, std::nullopt), std::nullopt);
    EXPECT_EQ(Arithmetic::product(1e200, 1e200), std::nullopt);
    EXPECT_EQ(Arithmetic::finite(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(Arithmetic::finite(-2.5), -2.5);
}

} // namespace
