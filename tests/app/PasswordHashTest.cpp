/*
 * Checks that a stored hash accepts only the exact password, with case counting.
 */
#include "app/PasswordHash.h"
#include <gtest/gtest.h>

TEST(PasswordHashTest, MatchesOnlyTheRightPassword)
{
    const QString stored = PasswordHash::make(QStringLiteral("secret"), 1000);
    EXPECT_EQ(PasswordHash::check(QStringLiteral("secret"), stored), PasswordHash::Check::Ok);
    EXPECT_EQ(PasswordHash::check(QStringLiteral("Secret"), stored), PasswordHash::Check::Wrong);
    // Two makes of the same password and count must give different stored values.
    EXPECT_NE(PasswordHash::make(QStringLiteral("secret"), 1000), stored);
}
