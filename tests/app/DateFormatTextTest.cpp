// The configured date and time formats in Qt's notation.
#include "app/DateFormatText.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

namespace {

// One row of a conversion table: the configured format, the separator the user chose, and the Qt
// format expected back; name becomes the instance's suffix.
struct FormatCase {
    const char* name;
    const char* format;
    char separator;
    const char* qt;
};

class DateFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateFormatTable, ConvertsToQtNotation)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(DateFormatText::toQtDate(QString::fromUtf8(c.format), QLatin1Char(c.separator)),
              QString::fromUtf8(c.qt));
}

// Letter case in the input does not matter ("DD" and "dd" both give "dd"), and month letters
// become Qt's "M". The slash becomes the chosen separator. A quote separator is written doubled,
// since Qt reads '' as a literal quote.
INSTANTIATE_TEST_SUITE_P(Cases, DateFormatTable,
                         ::testing::Values(FormatCase{"DayFirstSlash", "DD/MM/YYYY", '/', "dd/MM/yyyy"},
                                           FormatCase{"DayFirstDot", "DD/MM/YYYY", '.', "dd.MM.yyyy"},
                                           FormatCase{"YearFirstDash", "yyyy/mm/dd", '-', "yyyy-MM-dd"},
                                           FormatCase{"ShortMonthFirst", "m/d/yy", '/', "M/d/yy"},
                                           FormatCase{"MonthName", "dd mmm yyyy", '/', "dd MMM yyyy"},
                                           FormatCase{"QuoteSeparator", "YYYY/MM/DD", '\'', "yyyy''MM''dd"}),
                         [](const auto& info) { return std::string(info.param.name); });

class TimeFormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TimeFormatTable, ConvertsToQtNotation)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(DateFormatText::toQtTime(QString::fromUtf8(c.format), QLatin1Char(c.separator)),
              QString::fromUtf8(c.qt));
}

// Hours become "HH" unless am/pm is present, where "h" stays and am/pm becomes "AP". "nn" is read
// as minutes, and the colon is replaced by the chosen separator.
INSTANTIATE_TEST_SUITE_P(Cases, TimeFormatTable,
                         ::testing::Values(FormatCase{"Colon", "hh:mm:ss", ':', "HH:mm:ss"},
                                           FormatCase{"NnMinutesDot", "hh:nn:ss", '.', "HH.mm.ss"},
                                           FormatCase{"AmPm", "h:mm am/pm", ':', "h:mm AP"},
                                           FormatCase{"Milliseconds", "hh:mm:ss.zzz", ':', "HH:mm:ss.zzz"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The converted formats are run through Qt itself: 7 March 2024 with dots gives "07.03.2024", and
// 14:05:09 keeps its leading zeros.
TEST(DateFormatText, FormatsARealDateTheWayTheConfigurationSays)
{
    const QString qt = DateFormatText::toQtDate(QStringLiteral("DD/MM/YYYY"), QLatin1Char('.'));
    EXPECT_EQ(QDate(2024, 3, 7).toString(qt), QStringLiteral("07.03.2024"));
    const QString t = DateFormatText::toQtTime(QStringLiteral("hh:mm:ss"), QLatin1Char(':'));
    EXPECT_EQ(QTime(14, 5, 9).toString(t), QStringLiteral("14:05:09"));
}

} // namespace
