/*
 * Three small rules are tested as plain functions over their inputs. The first is the share of a
 * backup still to copy, with its progress bar. The second checks a password typed twice, for a new
 * user and for a change. The third is the odometer offset, taken as the actual reading over the
 * shown reading. Each test walks a table of inputs to expected results, and refusals are checked
 * by field and fault.
 */
#include "rules/BackupProgress.h"
#include "rules/Calculators.h"
#include "rules/PasswordRule.h"

#include <gtest/gtest.h>

// The percent is remaining / pageCount × 100, with halves rounded to the even neighbour, and the
// bar is 100 minus that percent. With a page count of 0, the result is 0 % and a full bar, without
// dividing.
TEST(BackupProgress, TheShareStillToCopyRoundsHalvesToTheEvenNeighbour)
{
    const struct {
        long long remaining;
        long long pageCount;
        int percent;
        int bar;
    } cases[] = {
        {15, 25, 60, 40}, {5, 25, 20, 80}, {0, 25, 0, 100}, {25, 25, 100, 0},
        {1, 8, 12, 88},   // 12.5 -> 12
        {3, 8, 38, 62},   // 37.5 -> 38
        {5, 8, 62, 38},   // 62.5 -> 62
        {1, 3, 33, 67},   // 33.3 -> 33
        {2, 3, 67, 33},   // 66.7 -> 67
        {0, 0, 0, 100},   // nothing to copy: no division
        {7, 0, 0, 100},
    };
    for (const auto& c : cases) {
        const BackupProgress::Shown shown = BackupProgress::of(c.remaining, c.pageCount);
        EXPECT_EQ(shown.remainingPercent, c.percent) << c.remaining << "/" << c.pageCount;
        EXPECT_EQ(shown.bar, c.bar) << c.remaining << "/" << c.pageCount;
    }
}

TEST(PasswordRule, ANewUsersPasswordIsTypedTwiceAndIsNotTheName)
{
    using PasswordRule::Fault;
    const struct {
        const char* name;
        const char* typed;
        const char* again;
        Fault fault;
    } cases[] = {
        {"carol", "Wheel-7", "Wheel-7", Fault::None},
        {"carol", "", "", Fault::Empty},
        {"carol", "Wheel-7", "Wheel-8", Fault::Mismatch},
        {"carol", "carol", "carol", Fault::EqualsName},
        {"carol", "CAROL", "CAROL", Fault::EqualsName},
        {"carol", "carol ", "carol ", Fault::None}, // a blank makes it another text
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const QString again = QString::fromUtf8(c.again);
        // The name comparison ignores case ("CAROL" equals "carol") but not blanks. typedTwice
        // runs the same table, with EqualsName expected as None.
        EXPECT_EQ(PasswordRule::newUser(QString::fromUtf8(c.name), typed, again), c.fault) << c.typed << " / " << c.again;
        // A changed password is checked for both typings only: it may be the user's name.
        EXPECT_EQ(PasswordRule::typedTwice(typed, again), c.fault == Fault::EqualsName ? Fault::None : c.fault)
            << c.typed << " / " << c.again;
    }
}

TEST(OdometerOffset, ActualOverShownAndNoDivisionByZero)
{
    // 1010 actual over 1000 shown gives 1.01; a shown reading of 0 is refused rather than divided
    // by.
    const auto offset = Calculators::odometerOffset(1010, 1000);
    ASSERT_TRUE(offset);
    EXPECT_DOUBLE_EQ(*offset, 1.01);
    const auto zero = Calculators::odometerOffset(1010, 0);
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.refused().field, Calculators::OffsetField::Shown);
    EXPECT_EQ(zero.refused().fault, Calc::Fault::Zero);
}
