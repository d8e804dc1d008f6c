/*
 * Checks four helpers for updates. Versions are read as dotted numbers and compared, one of the
 * address lines is drawn at random, a nine-line description is read with a strict byte size, and
 * CSV text is split into rows. The version cases are parameterised by name and compared against
 * one fixed version.
 */
#include "rules/CsvRows.h"
#include "rules/UpdateDescription.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* name;
    const char* theirs;
    int expected; // against 2.4.10
};

class VersionOrder : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionOrder, ComparesAsDottedNumbers)
{
    const auto ours = UpdateDescription::parseVersion(QStringLiteral("2.4.10"));
    const auto theirs = UpdateDescription::parseVersion(QLatin1String(GetParam().theirs));
    ASSERT_TRUE(ours && theirs);
    EXPECT_EQ(UpdateDescription::compareVersions(*theirs, *ours), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionOrder,
                         ::testing::Values(VersionCase{"older", "2.4.9", -1}, VersionCase{"same", "2.4.10", 0},
                                           VersionCase{"zeroPart", "2.4.10.0", 0}, VersionCase{"patch", "2.4.11", 1},
                                           VersionCase{"minor", "2.5", 1}, VersionCase{"major", "10.0", 1},
                                           VersionCase{"shorter", "2.4", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateDescription, TextsThatAreNoDottedNumbersAreNoVersion)
{
    // Letters, empty parts, a trailing dot, a prefix or a comma each make the text no version.
    for (const char* text : {"2.4.x", "", "2..4", "v2.4", "2.4.", "2,4"})
        EXPECT_FALSE(UpdateDescription::parseVersion(QLatin1String(text))) << text;
}

TEST(UpdateDescription, TheLastAddressLineIsNeverDrawn)
{
    // The draw would give 99, so getting 0 for one or two lines shows that its value is not used
    // there; with no lines the result is -1.
    const auto never = [](int) { return 99; };
    EXPECT_EQ(UpdateDescription::addressLine(0, never), -1);
    EXPECT_EQ(UpdateDescription::addressLine(1, never), 0);
    EXPECT_EQ(UpdateDescription::addressLine(2, never), 0);
    // A fixed seed makes the 100 draws repeat, and among three lines only the first two ever come
    // up.
    QRandomGenerator seeded(20240506);
    QSet<int> drawn;
    for (int i = 0; i < 100; ++i)
        drawn.insert(UpdateDescription::addressLine(3, [&](int bound) { return int(seeded.bounded(bound)); }));
    EXPECT_EQ(drawn, (QSet<int>{0, 1}));
}

// The sixth line is the size, and it must be plain decimal digits with no leading zero, space,
// sign or unit; fewer than nine lines give no description.
TEST(UpdateDescription, ADescriptionNeedsNineLinesAndASizeInBytes)
{
    const QStringList full = {"2.5", "2026-01-02", "Full", "Note", "abc", "3145728", "https://a/", "https://b/", "https://c/"};
    const auto d = UpdateDescription::read(full);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->size, 3145728);
    EXPECT_EQ(d->setupAddresses.size(), 3);
    EXPECT_FALSE(UpdateDescription::read(full.mid(0, 5)));
    for (const char* size : {"3 MB", "03145728", " 3145728", "-1", ""}) {
        QStringList bad = full;
        bad[5] = QLatin1String(size);
        EXPECT_FALSE(UpdateDescription::read(bad)) << size;
    }
    // Lines split on both CRLF and LF, and the empty text after the final break is dropped.
    EXPECT_EQ(UpdateDescription::lines(QStringLiteral("a\r\nb\n")), (QStringList{"a", "b"}));
}

TEST(CsvRows, QuotedFieldsKeepCommasQuotesAndLineBreaks)
{
    // Inside quotes, a doubled quote becomes one and a comma or line break stays in the field; the
    // header is a row too, and a trailing empty field is kept.
    const auto rows = CsvRows::parse(QStringLiteral("id,note\r\n1,\"a, \"\"b\"\"\nc\"\r\n2,\r\n"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1), (QStringList{"1", "a, \"b\"\nc"}));
    EXPECT_EQ(rows.at(2), (QStringList{"2", ""}));
}

} // namespace
