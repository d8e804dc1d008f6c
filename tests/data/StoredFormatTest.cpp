// The stored forms of dates, date-times, Booleans and typed numbers.
#include "data/AppError.h"
#include "data/StoredFormat.h"

#include <QPoint>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Invalid dates and date-times become a null value, not empty text, so the column is left NULL.
TEST(StoredFormatTest, DatesAndDateTimesAreStoredAsText)
{
    EXPECT_EQ(StoredFormat::dateText(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(StoredFormat::dateTimeText(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 9, 7))),
              QStringLiteral("2024-12-31 23:05:09.007"));
    EXPECT_TRUE(StoredFormat::dateValue(QDate()).isNull());
    EXPECT_TRUE(StoredFormat::dateTimeValue(QDateTime()).isNull());

    // parseDate takes the date from the front of a date-time text. It rejects a day the year lacks
    // (2023 has no 29 February), another field order, and stray characters after the date.
    EXPECT_EQ(StoredFormat::parseDate(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    EXPECT_EQ(StoredFormat::parseDate(QStringLiteral("2024-02-29 10:00:00.000")), QDate(2024, 2, 29));
    EXPECT_FALSE(StoredFormat::parseDate(QStringLiteral("2023-02-29")));
    EXPECT_FALSE(StoredFormat::parseDate(QStringLiteral("05.03.2024")));
    EXPECT_FALSE(StoredFormat::parseDate(QStringLiteral("2024-03-05x")));
    EXPECT_EQ(StoredFormat::parseDateTime(QStringLiteral("2024-03-05 14:07:09.123")),
              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123)));
    // A bare date read as a date-time means midnight of that day.
    EXPECT_EQ(StoredFormat::parseDateTime(QStringLiteral("2024-03-05")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_FALSE(StoredFormat::parseDateTime(QStringLiteral("yesterday")));
}

// The stored text is written directly for the common years; it must read as the general
// formatter writes it, at the edges of that range and beyond it.
TEST(StoredFormatTest, StoredDateTextsMatchTheGeneralFormatter)
{
    // The years run from one to five digits and include a negative one, so the four-digit edges
    // 1000 and 9999 and the years beyond them are all compared.
    const QDate dates[] = {QDate(1, 1, 1),     QDate(9, 9, 9),     QDate(999, 12, 31), QDate(1000, 1, 1),
                           QDate(1970, 1, 1),  QDate(2024, 2, 29), QDate(9999, 12, 31), QDate(10000, 1, 1),
                           QDate(-44, 3, 15),  QDate(12345, 6, 7)};
    // The times need zero padding in each field, for example 6 ms as 006 and 50 ms as 050.
    const QTime times[] = {QTime(0, 0), QTime(9, 8, 7, 6), QTime(23, 59, 59, 999), QTime(12, 30, 0, 50)};
    for (const QDate& date : dates) {
        // An invalid date would compare two empty results and prove nothing.
        ASSERT_TRUE(date.isValid());
        EXPECT_EQ(StoredFormat::dateText(date), date.toString(QLatin1String(StoredFormat::dateFormat)))
            << qPrintable(date.toString(Qt::ISODate));
        for (const QTime& time : times) {
            const QDateTime dt(date, time);
            EXPECT_EQ(StoredFormat::dateTimeText(dt), dt.toString(QLatin1String(StoredFormat::dateTimeFormat)))
                << qPrintable(dt.toString(Qt::ISODateWithMs));
        }
    }
}

TEST(StoredFormatTest, BindableGivesTheStoredForm)
{
    using SF = QVariant (*)(const QVariant&);
    // The pointer has bindable's exact signature, so each call below first converts its argument
    // to QVariant.
    const SF b = &StoredFormat::bindable;
    EXPECT_EQ(b(QDate(2024, 3, 5)), QVariant(QStringLiteral("2024-03-05")));
    EXPECT_EQ(b(QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3))), QVariant(QStringLiteral("2024-03-05 01:02:03.000")));
    // Booleans and ints are stored as 64-bit integers 1, 0 and 7.
    EXPECT_EQ(b(true), QVariant(qlonglong(1)));
    EXPECT_EQ(b(false), QVariant(qlonglong(0)));
    EXPECT_EQ(b(7), QVariant(qlonglong(7)));
    // A float is widened to double. Only the type is checked, although 2.5 is exact in both types.
    EXPECT_EQ(b(2.5f).typeId(), QMetaType::Double);
    EXPECT_TRUE(b(QVariant()).isNull());
    EXPECT_TRUE(b(QDate()).isNull());
    EXPECT_EQ(b(QStringLiteral("text")), QVariant(QStringLiteral("text")));
    // A type with no stored form throws instead of binding something.
    EXPECT_THROW(b(QPoint(1, 2)), AppError);
}

TEST(StoredFormatTest, StoredBooleans)
{
    // Only 1, "1" and "True" count as true. 0, "0", null and any other text, such as "no", are
    // false.
    EXPECT_TRUE(StoredFormat::toBool(qlonglong(1)));
    EXPECT_TRUE(StoredFormat::toBool(QStringLiteral("1")));
    EXPECT_TRUE(StoredFormat::toBool(QStringLiteral("True")));
    EXPECT_FALSE(StoredFormat::toBool(qlonglong(0)));
    EXPECT_FALSE(StoredFormat::toBool(QStringLiteral("0")));
    EXPECT_FALSE(StoredFormat::toBool(QVariant()));
    EXPECT_FALSE(StoredFormat::toBool(QStringLiteral("no")));
}

TEST(StoredFormatTest, StoredNumbers)
{
    // toNumber gives a double for integers, doubles and numeric text. Null, empty text and text
    // with trailing letters give nullopt, never 0.
    EXPECT_EQ(StoredFormat::toNumber(qlonglong(42)), 42.0);
    EXPECT_EQ(StoredFormat::toNumber(12.5), 12.5);
    EXPECT_EQ(StoredFormat::toNumber(int(-3)), -3.0);
    EXPECT_EQ(StoredFormat::toNumber(QStringLiteral("7.25")), 7.25); // a number stored as text
    EXPECT_EQ(StoredFormat::toNumber(QVariant()), std::nullopt);
    EXPECT_EQ(StoredFormat::toNumber(QString()), std::nullopt);
    EXPECT_EQ(StoredFormat::toNumber(QStringLiteral("12abc")), std::nullopt);
}

// value is compared only when valid is true.
struct NumberCase {
    const char* text;
    char separator;
    bool valid;
    double value;
};

TEST(StoredFormatTest, TypedNumbersUseOnlyTheConfiguredSeparator)
{
    // Accepted: surrounding spaces, a sign, a separator at either end, and an exponent with either
    // separator. Refused: the other separator, grouping, inner spaces, blank text, a lone sign or
    // separator, two separators, letters, an unfinished exponent, inf, nan and the overflowing
    // 1e999.
    const NumberCase cases[] = {
        {"12", ',', true, 12},          {"12,5", ',', true, 12.5},     {"12.5", '.', true, 12.5},
        {" -3,25 ", ',', true, -3.25},  {"+4", '.', true, 4},          {",5", ',', true, 0.5},
        {"5,", ',', true, 5},           {"1e3", '.', true, 1000},      {"2,5E-1", ',', true, 0.25},
        {"12.5", ',', false, 0},        {"12,5", '.', false, 0},       {"1.234,5", ',', false, 0},
        {"1 234", '.', false, 0},       {"", '.', false, 0},           {"  ", '.', false, 0},
        {"-", '.', false, 0},           {",", ',', false, 0},          {"1,2,3", ',', false, 0},
        {"abc", '.', false, 0},         {"12abc", '.', false, 0},      {"1e", '.', false, 0},
        {"inf", '.', false, 0},         {"nan", '.', false, 0},        {"1e999", '.', false, 0},
    };
    for (const NumberCase& c : cases) {
        const auto v = StoredFormat::parseNumber(QString::fromLatin1(c.text), QLatin1Char(c.separator));
        EXPECT_EQ(v.has_value(), c.valid) << '"' << c.text << "\" with " << c.separator;
        // A wrong validity has already failed above, so the value is compared only when both sides
        // say valid.
        if (v && c.valid) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(StoredFormatTest, NumbersShowUpToTheGivenDecimals)
{
    // At most the given number of decimals, rounded, with trailing zeros dropped. 1.23456 gives
    // 1.2346, 0.1 + 0.2 shows 0.3, and -0.00001 shows "0", not "-0". A million has no exponent or
    // grouping.
    struct Case {
        double value;
        char separator;
        const char* shown;
    } const cases[] = {
        {5, '.', "5"},           {2.5, ',', "2,5"},      {1.23456, '.', "1.2346"}, {0.1 + 0.2, '.', "0.3"},
        {-0.00001, '.', "0"},    {-12.5, ',', "-12,5"}, {1000000, '.', "1000000"}, {10.10, '.', "10.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredFormat::formatNumber(c.value, 4, QLatin1Char(c.separator)), QString::fromLatin1(c.shown)) << c.value;
    // NaN has no shown form and gives empty text.
    EXPECT_EQ(StoredFormat::formatNumber(std::nan(""), 4, QLatin1Char('.')), QString());
}

} // namespace
