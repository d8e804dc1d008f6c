// The Loan page as a user works it: the plan, its sums and the input row in the list, the
// refusals that leave the list as it was, and Main.
#include "modules/analysis/LoanPage.h"

#include "pages/record/RecordPageFixture.h" // FakeOpener
#include "support/PageTest.h"
#include "support/TableCells.h"

#include <QTableWidget>

namespace {

// Fixture for LoanPage that types the three inputs as text and reads the plan back row by row from
// the "loanview" table.
class LoanPageTest : public PageTest<LoanPage> {
protected:
    void calculate(const char* amount, const char* months, const char* rate)
    {
        type(QStringLiteral("amountedt"), QLatin1String(amount));
        type(QStringLiteral("monthsedt"), QLatin1String(months));
        type(QStringLiteral("interestedt"), QLatin1String(rate));
        click(QStringLiteral("btnCalculateLoan"));
    }
    QTableWidget* view() { return widget<QTableWidget>(QStringLiteral("loanview")); }
    QStringList row(int r) { return TableCells::row(view(), r); }
};

TEST_F(LoanPageTest, PlanSumsAndInputRowsInTheList)
{
    // The fixed day is what the input row shows as "Report Created"; it is set before the page
    // opens.
    fixToday(QDate(2024, 3, 15));
    openPage();
    const struct {
        const char* amount;
        const char* months;
        const char* rate;
        QStringList first;
        QString lastBalance;
        QStringList sum;
        QStringList input;
    } cases[] = {
        {"12000", "12", "6", {"1", "1032.80", "60.00", "972.80", "11027.20"}, "0.00",
         {"SUM", "12393.57", "393.57", "12000.00", "-"},
         {"User Input:", "Loan Amount:12000", "# of Months:12", "Annual Interest Rate:6", "Report Created:2024-03-15"}},
        {"1000", "1", "12", {"1", "1010.00", "10.00", "1000.00", "0.00"}, "0.00",
         {"SUM", "1010.00", "10.00", "1000.00", "-"},
         {"User Input:", "Loan Amount:1000", "# of Months:1", "Annual Interest Rate:12", "Report Created:2024-03-15"}},
        {"20000", "36", "4.5", {"1", "594.94", "75.00", "519.94", "19480.06"}, "0.00",
         {"SUM", "21417.79", "1417.79", "20000.00", "-"},
         {"User Input:", "Loan Amount:20000", "# of Months:36", "Annual Interest Rate:4.5", "Report Created:2024-03-15"}},
        {"1200", "12", "0", {"1", "100.00", "0.00", "100.00", "1100.00"}, "0.00",
         {"SUM", "1200.00", "0.00", "1200.00", "-"},
         {"User Input:", "Loan Amount:1200", "# of Months:12", "Annual Interest Rate:0", "Report Created:2024-03-15"}},
    };
    // Each calculation replaces the whole list with one row per month, then the SUM row, then the
    // input row, so months + 2 rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        calculate(c.amount, c.months, c.rate);
        const int months = QString::fromLatin1(c.months).toInt();
        ASSERT_EQ(view()->rowCount(), months + 2);
        // Worked for 12000 at 6 %: the monthly rate is 0.5 %, so month 1 pays 60.00 interest out
        // of the 1032.80 payment, 972.80 goes to principal and 11027.20 remains. The 0 % case
        // simply splits 1200 into 100.00 a month.
        EXPECT_EQ(row(0), c.first);
        EXPECT_EQ(row(months - 1).at(4), c.lastBalance);
        // The SUM row totals payment, interest and principal. Its principal equals the amount, and
        // the payment is amount plus interest: 12000 + 393.57.
        EXPECT_EQ(row(months), c.sum);
        EXPECT_EQ(row(months + 1), c.input);
    }
    // These rows are left from the last case, the 0 % loan: month 2 pays 100.00 and leaves
    // 1000.00.
    EXPECT_EQ(row(1), (QStringList{"2", "100.00", "0.00", "100.00", "1000.00"}));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(LoanPageTest, SecondMonthAndACommaSeparator)
{
    setDecimalSeparator(QLatin1Char(','));
    fixToday(QDate(2024, 3, 15));
    openPage();
    calculate("12000", "12", "6,0");
    // Month 2 worked: 11027.20 × 0.5 % = 55.14 interest, 1032.80 − 55.14 = 977.66 principal, and
    // 11027.20 − 977.66 = 10049.54 left, all shown with commas.
    EXPECT_EQ(row(1), (QStringList{"2", "1032,80", "55,14", "977,66", "10049,54"}));
    // The input row echoes the parsed number, not the typed text: "6,0" comes back as "6". Row 13
    // is the input row for 12 months.
    EXPECT_EQ(row(13).at(3), QStringLiteral("Annual Interest Rate:6"));
}

TEST_F(LoanPageTest, RefusalsLeaveTheListAsItWas)
{
    openPage();
    // The page must be the active window for focusWidget to report which field a refusal focused.
    QApplication::setActiveWindow(page.get());
    calculate("12000", "12", "6");
    const QStringList before = row(0);
    ASSERT_EQ(view()->rowCount(), 14);

    const struct {
        const char* amount;
        const char* months;
        const char* rate;
        const char* message;
        const char* focus;
    } cases[] = {
        {"0", "12", "6", "Value can not be zero!", "amountedt"},
        {"0.0", "12", "6", "Value can not be zero!", "amountedt"},
        {"abc", "12", "6", "\"Loan Amount\" is not a number: \"abc\"", "amountedt"},
        {"-500", "12", "6", "\"Loan Amount\" cannot be negative", "amountedt"},
        {"1000", "12.5", "6", "\"# of Months\" takes whole numbers", "monthsedt"},
        {"1000", "1201", "6", "\"# of Months\" takes at most 1200: \"1201\"", "monthsedt"},
        {"1000", "12", "6%", "\"Interest Rate\" is not a number: \"6%\"", "interestedt"},
        {"1000", "12", "-1", "\"Interest Rate\" cannot be negative", "interestedt"},
    };
    // Each refusal uses up its one warning, keeps the 14-row plan and its first row, and moves the
    // focus to the field at fault. Months must be whole and at most 1200.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs.expect(Kind::Warning, QString::fromUtf8(c.message));
        calculate(c.amount, c.months, c.rate);
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(view()->rowCount(), 14);
        EXPECT_EQ(row(0), before);
        EXPECT_EQ(QApplication::focusWidget(), widget<QWidget>(QLatin1String(c.focus)));
    }

    // An empty input does nothing, without a message.
    type(QStringLiteral("amountedt"), QString());
    // An empty amount is ignored with no dialog expected, and the list is kept.
    click(QStringLiteral("btnCalculateLoan"));
    EXPECT_EQ(view()->rowCount(), 14);
    // No months: no month rows, zero sums.
    for (const char* none : {"0", "-2"}) {
        calculate("1000", none, "5");
        ASSERT_EQ(view()->rowCount(), 2);
        EXPECT_EQ(row(0), (QStringList{"SUM", "0.00", "0.00", "0.00", "-"}));
    }
}

TEST_F(LoanPageTest, MainLeavesAtOnceAndThePlanStays)
{
    openPage();
    calculate("1000", "1", "12");
    FakeOpener opener;
    // The opener is installed only around the click and cleared afterwards, so the session does
    // not keep a pointer to this local object.
    Session::instance().setModuleOpener(&opener);
    click(QStringLiteral("btnHome36"));
    Session::instance().setModuleOpener(nullptr);
    // The opener is called once with no dialog, and the one-month plan of 3 rows stays in the
    // list.
    EXPECT_EQ(opener.shown, 1);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(view()->rowCount(), 3);
    EXPECT_EQ(page->objectName(), QStringLiteral("tab36"));
}

} // namespace
