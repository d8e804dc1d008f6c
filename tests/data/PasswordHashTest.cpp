/*
 * Checks how PasswordHash makes and checks stored password values: a value from make() matches
 * only the exact password, an older value from EncodeText() is accepted but asks for a new hash,
 * and an empty stored value matches nothing.
 */
#include "data/PasswordHash.h"
#include "data/TextEncoder.h"
#include <gtest/gtest.h>

TEST(PasswordHashTest, MatchesOnlyTheRightPassword)
{
    const QString stored = PasswordHash::make(QStringLiteral("secret"), 1000);
    EXPECT_EQ(PasswordHash::check(QStringLiteral("secret"), stored), PasswordHash::Check::Ok);
    EXPECT_EQ(PasswordHash::check(QStringLiteral("Secret"), stored), PasswordHash::Check::Wrong);
    // A second make() with the same password and 1000 gives different text, yet check() accepts
    // the first one, so a stored value is compared through check() and never by text.
    EXPECT_NE(PasswordHash::make(QStringLiteral("secret"), 1000), stored);
}

TEST(PasswordHashTest, AnOldEncodedValueIsAcceptedAndAsksForANewHash)
{
    const QString old = EncodeText(QStringLiteral("Jelsz\u00f3 1"));
    EXPECT_FALSE(PasswordHash::isHash(old));
    EXPECT_EQ(PasswordHash::check(QStringLiteral("Jelsz\u00f3 1"), old), PasswordHash::Check::OkNeedsRehash);
    EXPECT_EQ(PasswordHash::check(QStringLiteral("Jelszo 1"), old), PasswordHash::Check::Wrong);
    // The stored old text offered as the password is Wrong, so knowing the stored value does not
    // let it be used as the password.
    EXPECT_EQ(PasswordHash::check(old, old), PasswordHash::Check::Wrong);

    // The caller stores a hash in its place; from then on the hash decides.
    const QString renewed = PasswordHash::make(QStringLiteral("Jelsz\u00f3 1"), 1000);
    EXPECT_EQ(PasswordHash::check(QStringLiteral("Jelsz\u00f3 1"), renewed), PasswordHash::Check::Ok);
}

TEST(PasswordHashTest, APasswordThatWasNeverSetMatchesNothing)
{
    // A null stored value is Wrong even when the password is null too.
    EXPECT_EQ(PasswordHash::check(QString(), QString()), PasswordHash::Check::Wrong);
    EXPECT_EQ(PasswordHash::check(QStringLiteral("x"), QString()), PasswordHash::Check::Wrong);
}
