// The pure rules under the record pages: due windows, row colours, title sort, the decimal mask.
#include "data/DecimalMask.h"
#include "pages/record/DueRule.h"
#include "pages/record/RowColouring.h"
#include "pages/record/TitleSort.h"

#include <gtest/gtest.h>

namespace {

using DueRule::Due;

// The cases pin the date rule: Overdue when the due date lies before today, Soon when the due date
// minus the window lies before today, otherwise NotNear. With a window of 15, a due date 14 days
// ahead gives yesterday (Soon), 15 days ahead gives today (NotNear). With a window of 0, a due
// date of today gives NotNear.
TEST(DueRule, DatesAroundTheWindow)
{
    // A fixed day keeps every case independent of the clock.
    const QDate today(2024, 5, 20);
    struct Case {
        int daysFromToday;
        int window;
        Due expected;
    };
    const Case cases[] = {
        {-1, 15, Due::Overdue}, // yesterday
        {0, 15, Due::Soon},     // today is not before today, but within the window
        {14, 15, Due::Soon},    // due - 15 = yesterday
        {15, 15, Due::NotNear}, // due - 15 = today: not before today
        {16, 15, Due::NotNear},
        {3, 3, Due::NotNear},
        {2, 3, Due::Soon},
        {-30, 0, Due::Overdue},
        {0, 0, Due::NotNear},
    };
    // The streamed text names the failing case, since the loop runs all cases in one test.
    for (const Case& c : cases)
        EXPECT_EQ(DueRule::byDate(today.addDays(c.daysFromToday), today, c.window), c.expected)
            << "due in " << c.daysFromToday << " days, window " << c.window;
}

// The odometer rule mirrors the date rule: Overdue when the last reading passes the due value,
// Soon when due minus window lies below the last reading. With a due value of 10000 and a window
// of 50, 9951 gives Soon because 9950 < 9951, while 9900 gives NotNear.
TEST(DueRule, OdometersAroundTheWindow)
{
    struct Case {
        double due;
        double last;
        double window;
        Due expected;
    };
    const Case cases[] = {
        {10000, 10001, 500, Due::Overdue},
        {10000, 10000, 500, Due::Soon},    // not below, but within the window
        {10000, 9501, 500, Due::Soon},     // 9500 < 9501
        {10000, 9500, 500, Due::NotNear},  // 9500 is not below 9500
        {10000, 9000, 500, Due::NotNear},
        {10000, 9900, 50, Due::NotNear},
        {10000, 9951, 50, Due::Soon},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DueRule::byOdometer(c.due, c.last, c.window), c.expected)
            << c.due << " against " << c.last << " window " << c.window;
}

// The expected colours are written in Qt's red, green, blue order; the test name says the
// constants hold the same colours in blue, green, red order. Default maps to an invalid QColor
// rather than to any colour.
TEST(RowColouring, BgrValuesBecomeQtColours)
{
    EXPECT_EQ(RowColouring::toColor(RowColouring::Selected), QColor(0x00, 0x73, 0xAA));
    EXPECT_EQ(RowColouring::toColor(RowColouring::Overdue), QColor(0xFF, 0x93, 0x93)); // red-ish
    EXPECT_EQ(RowColouring::toColor(RowColouring::NewRecordMarker), QColor(0xFF, 0xFF, 0x00)); // yellow
    EXPECT_EQ(RowColouring::toColor(RowColouring::Base), QColor(0xAA, 0xD5, 0xFF));
    EXPECT_FALSE(RowColouring::toColor(RowColouring::Default).isValid());
}

// A closed row stays InactiveOrClosed even when overdue, and a row with no due facts is Base. With
// two facts, Overdue with NotNear gives Overdue and NotNear with Soon gives DueSoon, so a NotNear
// fact never outranks a nearer one.
TEST(RowColouring, CommonOrder)
{
    using RowColouring::RowFacts;
    struct Case {
        RowFacts facts;
        quint32 expected;
    };
    // Each RowFacts is given positionally: a flag, then two optional due results.
    const Case cases[] = {
        {{false, std::nullopt, std::nullopt}, RowColouring::Base},
        {{true, std::nullopt, std::nullopt}, RowColouring::InactiveOrClosed},
        {{true, Due::Overdue, std::nullopt}, RowColouring::InactiveOrClosed}, // closed rows stay grey
        {{false, Due::NotNear, std::nullopt}, RowColouring::Ok},
        {{false, Due::Soon, std::nullopt}, RowColouring::DueSoon},
        {{false, Due::Overdue, std::nullopt}, RowColouring::Overdue},
        {{false, std::nullopt, Due::Soon}, RowColouring::DueSoon},
        {{false, Due::Overdue, Due::NotNear}, RowColouring::Overdue}, // a later step wins
        {{false, Due::NotNear, Due::Soon}, RowColouring::DueSoon},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowColouring::commonColour(c.facts), c.expected);
}

// Image 0 marks ascending, 1 descending and -1 no image.
TEST(TitleSort, AlternatesPerColumnAndClearsTheOtherImage)
{
    TitleSort first;
    TitleSort second;
    // The first click on a column sorts ascending.
    EXPECT_EQ(first.click(2, true, true), Qt::AscendingOrder);
    EXPECT_EQ(first.image(2), 0);
    EXPECT_EQ(first.click(2, true, true), Qt::DescendingOrder);
    EXPECT_EQ(first.image(2), 1);
    EXPECT_EQ(first.click(3, true, true), Qt::AscendingOrder);
    EXPECT_EQ(first.image(2), -1);
    EXPECT_EQ(first.image(3), 0);
    // Another grid's column clears this one's image; the tag of column 2 goes on alternating.
    EXPECT_EQ(second.click(0, true, true), Qt::AscendingOrder);
    // A click on another TitleSort cleared this one's image, so the instances share one state.
    EXPECT_EQ(first.image(3), -1);
    // Column 2 was last sorted descending, so it alternates back to ascending even after clicks
    // elsewhere.
    EXPECT_EQ(first.click(2, true, true), Qt::AscendingOrder);
    EXPECT_EQ(second.image(0), -1);

    // A refused click returns a value that tests false and changes no image, so column 2 keeps
    // image 0.
    EXPECT_FALSE(first.click(4, false, true)); // no row
    EXPECT_FALSE(first.click(4, true, false)); // blob or memo
    EXPECT_EQ(first.image(4), -1);
    EXPECT_EQ(first.image(2), 0);
}

// A true second argument refuses the column whatever its type, and TEXT is refused even with
// false.
TEST(TitleSort, BlobAndMemoColumnsDoNotSort)
{
    EXPECT_TRUE(TitleSort::sortableType("VARCHAR", false));
    EXPECT_TRUE(TitleSort::sortableType("DOUBLE", false));
    EXPECT_TRUE(TitleSort::sortableType("DATE", false));
    EXPECT_FALSE(TitleSort::sortableType("TEXT", false));
    EXPECT_FALSE(TitleSort::sortableType("BLOB", true));
    EXPECT_FALSE(TitleSort::sortableType("", true));
}

// The digits after the point in the mask set the decimals, and the separator replaces the point.
// Halves round away from zero, so 2.5 gives 3 and -1.2345 gives -1,235. A value that rounds to
// zero prints without a sign (-0.04 gives 0.0).
TEST(DecimalMask, DecimalsRoundingAndText)
{
    struct Case {
        const char* mask;
        double value;
        QChar separator;
        const char* text;
    };
    const Case cases[] = {
        {"0.00", 5, '.', "5.00"},
        {"0.00", 2.345, ',', "2,35"},
        {"0", 2.5, '.', "3"},
        {"0.0000", 1.0 / 3, '.', "0.3333"},
        {"0.0", -0.04, '.', "0.0"},
        {"0.000", -1.2345, ',', "-1,235"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimalMask(c.mask).format(c.value, c.separator), QString::fromLatin1(c.text)) << c.mask;
    EXPECT_EQ(DecimalMask("0.000").decimals(), 3);
    EXPECT_EQ(DecimalMask("0").decimals(), 0);
    // 1.005 as a double lies just below the half, so the tiny addend makes the expected rounding
    // up certain.
    EXPECT_DOUBLE_EQ(DecimalMask("0.00").round(1.005 + 1e-9), 1.01);
}

} // namespace
