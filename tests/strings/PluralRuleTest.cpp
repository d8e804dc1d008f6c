/*
 * Plural-Forms header strings are parsed with PluralRule::parse, and each test checks that form(n)
 * gives the expected form index for a count. Each PluralCase pairs a header, a count and the
 * expected index, and the parametrized suite runs them all. Further tests check that malformed
 * headers give no rule, that PluralRule::english picks form 0 for a count of 1 only, and that a
 * rule result outside the declared number of forms falls back to form 0.
 */
#include "strings/PluralRule.h"

#include <gtest/gtest.h>

namespace {

struct PluralCase {
    const char* pluralForms;
    quint64 count;
    int form;
};
// gtest uses PrintTo to show a case as its header and count instead of its raw bytes.
void PrintTo(const PluralCase& c, std::ostream* out)
{
    *out << c.pluralForms << " n=" << c.count;
}


class PluralRuleTest : public ::testing::TestWithParam<PluralCase> {};

TEST_P(PluralRuleTest, TheCountPicksTheForm)
{
    const PluralCase& c = GetParam();
    const std::optional<PluralRule> rule = PluralRule::parse(QString::fromLatin1(c.pluralForms));
    ASSERT_TRUE(rule) << c.pluralForms;
    EXPECT_EQ(rule->form(c.count), c.form) << c.pluralForms << " n=" << c.count;
}

constexpr const char* Germanic = "nplurals=2; plural=(n != 1);";
constexpr const char* French = "nplurals=2; plural=n>1;";
// Tracing the rule: 22 has n%10=2 and n%100=22 (at least 20), so it gets form 1. For 12 and 112,
// n%100=12 falls inside 10 to 19, so both get form 2.
constexpr const char* Polish = "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
constexpr const char* OneForm = "nplurals=1; plural=0;";
// Tracing the rule: 7 gives n%100=7, which lies in 3 to 10, so form 3. For 99, n%100=99 is at
// least 11, so form 4. For 101, n%100=1 passes no test, so it ends at form 5.
constexpr const char* Arabic = "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;";
// The unary "!" turns n==1 into 0 and any other count into 1.
constexpr const char* Negation = "nplurals=2; plural=!(n == 1);";

INSTANTIATE_TEST_SUITE_P(
    Rules, PluralRuleTest,
    ::testing::Values(PluralCase{Germanic, 0, 1}, PluralCase{Germanic, 1, 0}, PluralCase{Germanic, 2, 1},
                      PluralCase{Germanic, 1000001, 1}, PluralCase{French, 0, 0}, PluralCase{French, 1, 0},
                      PluralCase{French, 2, 1}, PluralCase{Polish, 1, 0}, PluralCase{Polish, 2, 1},
                      PluralCase{Polish, 4, 1}, PluralCase{Polish, 5, 2}, PluralCase{Polish, 12, 2},
                      PluralCase{Polish, 22, 1}, PluralCase{Polish, 25, 2}, PluralCase{Polish, 112, 2},
                      PluralCase{OneForm, 1, 0}, PluralCase{OneForm, 7, 0}, PluralCase{Arabic, 0, 0},
                      PluralCase{Arabic, 2, 2}, PluralCase{Arabic, 7, 3}, PluralCase{Arabic, 99, 4},
                      PluralCase{Arabic, 101, 5}, PluralCase{Negation, 1, 0}, PluralCase{Negation, 3, 1}));

TEST(PluralRuleParseTest, AHeaderThatDoesNotReadGivesNoRule)
{
    // In order, these headers have no text at all, no nplurals, no plural, an unclosed
    // parenthesis, "!" used between operands, modulo by zero, zero forms, a "?" without ":", and a
    // variable other than n.
    for (const char* broken : {"", "plural=(n != 1);", "nplurals=2;", "nplurals=2; plural=(n != 1;",
                               "nplurals=2; plural=n ! 1;", "nplurals=2; plural=n % 0;", "nplurals=0; plural=0;",
                               "nplurals=2; plural=n ? 1;", "nplurals=2; plural=m != 1;"})
        EXPECT_FALSE(PluralRule::parse(QString::fromLatin1(broken))) << broken;
}

TEST(PluralRuleParseTest, EnglishTakesTheFirstFormForOneOnly)
{
    const PluralRule english = PluralRule::english();
    EXPECT_EQ(english.forms(), 2);
    EXPECT_EQ(english.form(1), 0);
    EXPECT_EQ(english.form(0), 1);
    EXPECT_EQ(english.form(21), 1);
}

TEST(PluralRuleParseTest, AFormBeyondTheCountedOnesIsTheFirst)
{
    // The expression "n" gives 1 for a count of 1, which is within the two forms. For a count of 5
    // it gives 5, which is out of range, so form returns 0.
    const std::optional<PluralRule> rule = PluralRule::parse(QStringLiteral("nplurals=2; plural=n;"));
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->form(1), 1);
    EXPECT_EQ(rule->form(5), 0);
}

} // namespace
