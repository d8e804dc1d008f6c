// The alcoholmeter tab as a user works it: drinks into the list, the report by both methods,
// the refusals that leave the report, and Save.
#include "modules/analysis/CalculatorPage.h"

#include "support/PageTest.h"
#include "support/TableCells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Fixture that drives the alcoholmeter tab of CalculatorPage only through widget object names,
// typing text and clicking buttons as a user would, with the clock fixed so each report reads the
// same on every run.
class AlcoholmeterTabTest : public PageTest<CalculatorPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The fixed 22:30 is the report's time stamp and the "now" from which the sober and
        // driving times are counted. It is set before the page opens.
        Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(22, 30, 0)));
        openPage();
    }
    // One drink of 500 ml at 5 %, drunk `hours` ago.
    void addBeer(int hours)
    {
        type(QStringLiteral("alcoholquantity"), QStringLiteral("1"));
        type(QStringLiteral("alcoholpercent"), QStringLiteral("5"));
        type(QStringLiteral("alcoholvolume"), QStringLiteral("500"));
        // Index 0 is the unit that the row shows as "ml", as in "500 ml".
        widget<QComboBox>(QStringLiteral("qunit"))->setCurrentIndex(0);
        // The hours list index is taken as the hours ago: index 2 shows as "2" in the row's hours
        // column.
        widget<QComboBox>(QStringLiteral("hours"))->setCurrentIndex(hours);
        click(QStringLiteral("btnAlcoholAddDrink"));
    }
    void calculate(const char* kilograms, bool cumulative)
    {
        // The weight goes in as raw text so the refusal cases can pass "abc", "-80" or an empty
        // string.
        type(QStringLiteral("alcoholweight"), QLatin1String(kilograms));
        widget<QCheckBox>(QStringLiteral("cbcumulative"))->setChecked(cumulative);
        click(QStringLiteral("btnAlcoholCalculate"));
    }
    QTableWidget* list() { return widget<QTableWidget>(QStringLiteral("drinklist")); }
    QStringList row(int r) { return TableCells::row(list(), r); }
    // Splitting on newlines lets whole reports compare line by line. An empty string in an
    // expected list stands for a blank line of the report.
    QStringList report() { return widget<QPlainTextEdit>(QStringLiteral("notes"))->toPlainText().split(u'\n'); }
};

TEST_F(AlcoholmeterTabTest, SimpleMethodReport)
{
    addBeer(2);
    ASSERT_EQ(list()->rowCount(), 1);
    // The 25.000 is 500 ml × 5 %. The last column is the BAC column, which only the cumulative
    // method fills, so it is empty after adding.
    EXPECT_EQ(row(0), (QStringList{"1", "5", "500 ml", "0.845", "25.000", "2", ""}));
    calculate("80", false);
    EXPECT_TRUE(dialogs.shown().empty());
    const QStringList expected = {
        "Blood and Breath Alcohol Content Calculation Result",
        "Method: calculated from the total alcohol amount and using the smallest time value from entries",
        "It is recommended to use this calculation when you have just only one consumed drink entry",
        "2024-05-01 22:30:00",
        "",
        "Drinks:",
        "1pc(s) - 5% - 500 ml",
        "",
        "Data:",
        "Alcohol amount: 0.845 fl oz",
        "24.990 ml",
        "0.695 oz",
        "19.717 g",
        "Body Weight: 176.370 pounds",
        "80.000 kg",
        "Metabolism Factor: 0.015",
        "Elapsed Time: 2 hour(s)",
        "Legal limit: 0 %",
        "",
        QString::fromUtf8("Estimated BAC % right after drinking: 0.034% (0.337\u2030)"),
        QString::fromUtf8("Estimated BAC % (2 hour(s) later, now) in the blood: 0.004% (0.037\u2030)"),
        "",
        QString::fromUtf8("Estimated breath alcohol % right after drinking: 0.016% (0.161\u2030)"),
        QString::fromUtf8("Estimated BAC % (2 hour(s) later, now) in the breath: 0.002% (0.018\u2030)"),
        "",
        "Estimated duration when you will be completely sober: 2:14:56",
        "Estimated duration when you can legally drive (BAC <= 0): 2:14:56",
        "",
        // Now minus the latest drink's whole hours, plus the duration.
        "Estimated time when you will be completely sober: 2024-05-01 22:44:56",
        "Estimated time when you can legally drive: 2024-05-01 22:44:56",
    };
    // Worked: 0.034 % right after drinking, less 0.015 per hour over 2 hours, leaves 0.004 % now.
    // The 24.990 ml line matches the rounded 0.845 fl oz converted back (0.845 × 29.5735), not the
    // 25 ml typed.
    EXPECT_EQ(report(), expected);

    // Below the legal limit from the start: no waiting.
    type(QStringLiteral("legallimit"), QStringLiteral("0.05"));
    calculate("80", false);
    EXPECT_TRUE(report().contains(QStringLiteral("Estimated duration when you can legally drive (BAC <= 0.05): 00:00:00")));
    // With no wait, the driving time is now less the 2 whole hours, which is the drinking time:
    // 22:30 − 2 h = 20:30. The zero duration is written "00:00:00", while other durations read
    // like "2:14:56".
    EXPECT_TRUE(report().contains(QStringLiteral("Estimated time when you can legally drive: 2024-05-01 20:30:00")));
}

TEST_F(AlcoholmeterTabTest, CumulativeMethodFillsTheBacColumnInTheOrderDrunk)
{
    addBeer(1);
    addBeer(3); // added last, drunk first
    calculate("80", true);
    ASSERT_EQ(list()->rowCount(), 2);
    // The list is reordered by hours ago, largest first, so the 3-hour drink added last is row 0.
    // Its BAC is only its own share, 0.034.
    EXPECT_EQ(row(0).at(5), QStringLiteral("3"));
    EXPECT_EQ(row(0).at(6), QStringLiteral("0.034"));
    EXPECT_EQ(row(1).at(5), QStringLiteral("1"));
    // Worked: after 2 hours the first drink has about 0.034 − 0.030 = 0.004 left. Adding the
    // second drink's 0.034 gives 0.037.
    EXPECT_EQ(row(1).at(6), QStringLiteral("0.037"));
    const QStringList r = report();
    EXPECT_EQ(r.at(1), QStringLiteral("Method: calculated from the historical sequence of the entries"));
    EXPECT_TRUE(r.contains(QString::fromUtf8("Estimated BAC % right after the last drink: 0.037% (0.375\u2030)")));
    // One hour after the last drink: 0.0375 − 0.015 = 0.0225, shown as 0.022 %.
    EXPECT_TRUE(r.contains(QString::fromUtf8("Estimated BAC % (1 hour(s) later, now) in the blood: 0.022% (0.225\u2030)")));
    EXPECT_TRUE(r.contains(QStringLiteral("Estimated duration when you will be completely sober: 2:29:52")));
    EXPECT_FALSE(r.contains(QStringLiteral("Elapsed Time: 1 hour(s)"))); // the simple method's line

    // The first drink eliminated before the second: the second starts from its own share.
    click(QStringLiteral("btnAlcoholClearDrink"));
    EXPECT_EQ(list()->rowCount(), 0);
    addBeer(1);
    // The drinks are five hours apart, longer than the roughly 2¼ hours the first drink's 0.034
    // needs at 0.015 per hour. Nothing carries over, so both rows show 0.034.
    addBeer(6);
    calculate("80", true);
    EXPECT_EQ(row(0).at(6), QStringLiteral("0.034"));
    EXPECT_EQ(row(1).at(6), QStringLiteral("0.034"));

    // The simple method empties the BAC column.
    calculate("80", false);
    // Switching to the simple method blanks every BAC cell rather than leaving the cumulative
    // values.
    EXPECT_EQ(row(0).at(6), QString());
    EXPECT_EQ(row(1).at(6), QString());
}

TEST_F(AlcoholmeterTabTest, RefusalsLeaveTheReport)
{
    // With an empty list the calculation is refused with an error and no report. The report to
    // guard is therefore taken only after a drink and a good calculation.
    dialogs.expect(Kind::Error, QStringLiteral("No drink data!"));
    calculate("80", false);
    addBeer(2);
    calculate("80", false);
    const QStringList before = report();
    // A real report is required first; otherwise comparing against an empty "before" would pass
    // without proving anything.
    ASSERT_GT(before.size(), 20);

    const struct {
        const char* weight;
        Kind kind;
        const char* message;
    } cases[] = {
        {"0", Kind::Warning, "Value can not be zero!"},
        {"0.0", Kind::Warning, "Value can not be zero!"},
        {"abc", Kind::Warning, "\"Body weight\" is not a number: \"abc\""},
        {"-80", Kind::Warning, "\"Body weight\" cannot be negative"},
        {"", Kind::Error, "Missing data"},
    };
    // Each case must use up exactly its expected dialog and leave the earlier report unchanged
    // line for line. An empty weight is an error and the others are warnings; both "0" and "0.0"
    // count as zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        dialogs.expect(c.kind, QString::fromUtf8(c.message));
        calculate(c.weight, false);
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(report(), before);
    }
    // No infinity from dividing by a zero weight has reached the report.
    EXPECT_EQ(report().join(u'\n').contains(QLatin1String("inf")), false);

    // A drink without its volume is not added.
    type(QStringLiteral("alcoholvolume"), QString());
    dialogs.expect(Kind::Error, QStringLiteral("Missing data"));
    click(QStringLiteral("btnAlcoholAddDrink"));
    type(QStringLiteral("alcoholvolume"), QStringLiteral("half"));
    dialogs.expect(Kind::Warning, QStringLiteral("is not a number: \"half\""));
    click(QStringLiteral("btnAlcoholAddDrink"));
    EXPECT_EQ(dialogs.pending(), 0u);
    // Neither refused drink reached the list; it still holds the one beer.
    EXPECT_EQ(list()->rowCount(), 1);
}

TEST_F(AlcoholmeterTabTest, SaveWritesTheReportAsATextFile)
{
    addBeer(2);
    calculate("80", false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The file dialog answers with a name that has no extension. ".txt" is appended, so the file
    // is rep.txt.
    dialogs.expectFile(Kind::SaveFile, dir.filePath(QStringLiteral("rep")));
    dialogs.expect(Kind::Information, QStringLiteral("Exporting has been successfully finished"));
    click(QStringLiteral("btnAlcoholSave"));
    EXPECT_EQ(dialogs.pending(), 0u);
    QFile saved(dir.filePath(QStringLiteral("rep.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    // The file holds the report's lines joined with newlines, plus one final newline.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), report().join(u'\n') + u'\n');
    saved.close();

    // An existing file is replaced only after "Yes"; "No" writes nothing and says nothing more.
    type(QStringLiteral("legallimit"), QStringLiteral("0.05"));
    calculate("80", false);
    dialogs.expectFile(Kind::SaveFile, dir.filePath(QStringLiteral("rep.txt")));
    // Saving to the existing rep.txt asks before replacing it; this answer is No.
    dialogs.expect(Kind::Question, QStringLiteral("Existing file! Do you want to overwrite?"), Answer::No);
    click(QStringLiteral("btnAlcoholSave"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    // The recalculated report names the 0.05 limit, so its absence shows the old file was kept.
    EXPECT_FALSE(QString::fromUtf8(saved.readAll()).contains(QLatin1String("0.05")));
    saved.close();
    EXPECT_EQ(dialogs.pending(), 0u);

    // ".TXT" is no ".txt": the extension is added; a folder that does not exist is told in plain
    // words with the file and the reason.
    dialogs.expectFile(Kind::SaveFile, dir.filePath(QStringLiteral("Report.TXT")));
    dialogs.expect(Kind::Information, QStringLiteral("Exporting has been successfully finished"));
    click(QStringLiteral("btnAlcoholSave"));
    // The extension check is case-sensitive, so "Report.TXT" still gains ".txt".
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Report.TXT.txt"))));
    dialogs.expectFile(Kind::SaveFile, dir.filePath(QStringLiteral("missing/rep")));
    // The error names the path with ".txt" added, in the platform's native separators, followed by
    // the system's reason.
    dialogs.expect(Kind::Error, QStringLiteral("The file \"%1\" could not be written: No such file or directory")
                                    .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("missing/rep.txt")))));
    click(QStringLiteral("btnAlcoholSave"));
    EXPECT_EQ(dialogs.pending(), 0u);
    // The directory last given to the file dialog is still the application's, not the folder saved
    // into.
    EXPECT_EQ(dialogs.lastFileDir(), QCoreApplication::applicationDirPath());
}

} // namespace
