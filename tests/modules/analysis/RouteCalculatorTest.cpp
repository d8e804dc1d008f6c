// The route calculator tab as a user works it: the journey's results, the refusals shown yellow
// at their input, and a run with no speed that computes nothing.
#include "modules/analysis/CalculatorPage.h"

#include "support/PageTest.h"

#include <QPalette>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Each test starts on the opened calculator page. The helpers type the shared example journey,
// read the six result fields in a fixed order, test an input's base colour for yellow and press
// the calculate button.
class RouteCalculatorTest : public PageTest<CalculatorPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // Runs after the base SetUp, so every test starts with the page built and open.
        openPage();
    }
    // Off-highway 100 at 50 with 7, highway 200 at 100 with 6, two rests of 15 minutes, price
    // 1.5, capacity 50, load 20, limit 10 (the start value), additional cost 5.
    void typeExample()
    {
        // Pairs of object name and text. The limit is left at its spin box's start value, and the
        // second rest (t2q, t2t) is left empty, which the first test checks.
        const char* typed[][2] = {{"nohw", "100"}, {"nohwsp", "50"},   {"nohwco", "7"},    {"hw", "200"},
                                  {"hwsp", "100"}, {"hwco", "6"},      {"t1q", "2"},       {"t1t", "15"},
                                  {"price", "1.5"}, {"capacity", "50"}, {"load", "20"},    {"ecost", "5"}};
        for (const auto& t : typed)
            type(QLatin1String(t[0]), QLatin1String(t[1]));
    }
    QStringList results()
    {
        QStringList r;
        // The order matches the column comment over the expectations: total distance, term, fuel
        // needed, cost, fuel to fill up and number of fill-ups.
        for (const char* name : {"total", "term", "rfuel", "cost", "qfuel", "fillup"})
            r << text(QLatin1String(name));
        return r;
    }
    // Reads the Base role of the widget's palette, the colour a refused input gets.
    bool yellow(const char* name) { return widget<QWidget>(QLatin1String(name))->palette().color(QPalette::Base) == QColor(Qt::yellow); }
    void calculate() { click(QStringLiteral("btnCalcRoute")); }
};

TEST_F(RouteCalculatorTest, TheJourneyWithItsFillUps)
{
    // The start state the example's figures rely on: limit 10 and the first method chosen.
    EXPECT_EQ(widget<QSpinBox>(QStringLiteral("limit"))->value(), 10);
    EXPECT_TRUE(widget<QRadioButton>(QStringLiteral("method_0"))->isChecked());
    typeExample();
    // The figures fit the example: 100/50 + 200/100 = 4 h of driving plus two 15-minute rests
    // gives 4(h) 30(m). 100·7/100 + 200·6/100 = 19 fuel, and 19·1.5 + 5 = 33.50 cost.
    calculate();
    //                                total  term          rfuel    cost     qfuel   fillup
    EXPECT_EQ(results(), (QStringList{"300", "4(h) 30(m)", "19.00", "33.50", "4.00", "1"}));
    // The empty rest edits show the 0 they counted as.
    EXPECT_EQ(text(QStringLiteral("t2q")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("t2t")), QStringLiteral("0"));

    // With 30 loaded, 11 is left after the 19 used, above the 5 that 10% of 50 keeps, so no
    // fill-up. With 20 loaded only 1 was left, 4 short.
    type(QStringLiteral("load"), QStringLiteral("30"));
    calculate();
    EXPECT_EQ(results(), (QStringList{"300", "4(h) 30(m)", "19.00", "33.50", "0", "0"}));

    // A speed of "0.0" leaves its part unused like "0".
    type(QStringLiteral("load"), QStringLiteral("20"));
    type(QStringLiteral("hwsp"), QStringLiteral("0.0"));
    calculate();
    // mid(1, 3) is term, fuel and cost. Only the 100 km at 50 counts: 2 h plus the rests, 7 fuel,
    // and 7·1.5 + 5 = 15.50.
    EXPECT_EQ(results().mid(1, 3), (QStringList{"2(h) 30(m)", "7.00", "15.50"}));

    // With both speeds zero after a run nothing is computed and nothing fails.
    type(QStringLiteral("nohwsp"), QStringLiteral("0"));
    calculate();
    // These are the results of the previous run, left as they were.
    EXPECT_EQ(results(), (QStringList{"300", "2(h) 30(m)", "7.00", "15.50", "0", "0"}));
    EXPECT_TRUE(dialogs.shown().empty());

    // The figures follow DefaultDecimalValue.
    setConfig(ConfigKeys::DefaultDecimalValue, QStringLiteral("3"));
    type(QStringLiteral("nohwsp"), QStringLiteral("50"));
    type(QStringLiteral("hwsp"), QStringLiteral("100"));
    // Only the number of decimals changes. The restored speeds give the first run's figures again.
    calculate();
    EXPECT_EQ(results(), (QStringList{"300", "4(h) 30(m)", "19.000", "33.500", "4.000", "1"}));
}

TEST_F(RouteCalculatorTest, RefusalsAreYellowAndChangeNoResult)
{
    typeExample();
    calculate();
    // The results of a valid run. Every refused calculation below must leave them as they are.
    const QStringList before = results();

    const struct {
        const char* input;
        const char* typed;
        const char* message;
    } cases[] = {
        {"capacity", "0", "Value can not be zero!"},
        {"capacity", "0.0", "Value can not be zero!"},
        {"limit", "100", "\"Safety fuel quantity in the tank (%)\" must stay below 100"},
        {"limit", "250", "must stay below 100"},
        {"price", "1,5", "\"Fuel price per unit\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from the whole example with the limit at 10 again, so the only wrong
        // input is the case's own.
        typeExample();
        widget<QSpinBox>(QStringLiteral("limit"))->setValue(10);
        // The limit is a spin box, so its cases set the text parsed as a whole number; every other
        // input is typed as text.
        if (auto* spin = page->findChild<QSpinBox*>(QLatin1String(c.input)))
            spin->setValue(QString::fromLatin1(c.typed).toInt());
        else
            type(QLatin1String(c.input), QLatin1String(c.typed));
        // The warning is expected before the click. A pending() of 0 afterwards shows it came.
        dialogs.expect(Kind::Warning, QString::fromUtf8(c.message));
        calculate();
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(results(), before);
        // The price case is not checked for yellow.
        if (QByteArray(c.input) != "price") {
            EXPECT_TRUE(yellow(c.input));
        }
    }
    // Passing again, the input is white.
    typeExample();
    // The example with limit 10 passes again, and the inputs refused before lose their yellow.
    widget<QSpinBox>(QStringLiteral("limit"))->setValue(10);
    calculate();
    EXPECT_FALSE(yellow("capacity"));
    EXPECT_FALSE(yellow("limit"));
    EXPECT_EQ(results(), before);
}

TEST_F(RouteCalculatorTest, DistancePerQuantityRefusesAZeroConsumptionOfAPartDriven)
{
    // The second method divides by the consumption, so a zero highway consumption is refused while
    // the highway is driven at 100.
    widget<QRadioButton>(QStringLiteral("method_1"))->click();
    typeExample();
    type(QStringLiteral("nohwco"), QStringLiteral("20"));
    type(QStringLiteral("hwco"), QStringLiteral("0.0"));
    dialogs.expect(Kind::Warning, QStringLiteral("Value can not be zero!"));
    calculate();
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(yellow("hwco"));
    // No run has passed in this test yet, so term is still empty.
    EXPECT_EQ(text(QStringLiteral("term")), QString());

    // Not driven, its consumption is no divisor: 100 / 20 = 5.
    type(QStringLiteral("hwsp"), QStringLiteral("0"));
    calculate();
    EXPECT_FALSE(yellow("hwco"));
    // 2 h plus the two rests, 5 fuel, and 5·1.5 + 5 = 12.50.
    EXPECT_EQ(results().mid(1, 3), (QStringList{"2(h) 30(m)", "5.00", "12.50"}));
}

// Only a distance is typed. The run warns about nothing, fills the journey's empty inputs with 0,
// and leaves load, rests, additional cost and results empty.
TEST_F(RouteCalculatorTest, WithoutACapacityOnlyTheJourneysEmptyInputsGetTheirZero)
{
    type(QStringLiteral("nohw"), QStringLiteral("100"));
    calculate();
    EXPECT_TRUE(dialogs.shown().empty());
    for (const char* zero : {"nohwsp", "nohwco", "hw", "hwsp", "hwco", "price"})
        EXPECT_EQ(text(QLatin1String(zero)), QStringLiteral("0")) << zero;
    for (const char* empty : {"load", "t1q", "ecost", "total", "term"})
        EXPECT_EQ(text(QLatin1String(empty)), QString()) << empty;
}

} // namespace
