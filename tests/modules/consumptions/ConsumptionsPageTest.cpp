// The Consumptions page: readings of a meter type, their consumption per day and quantity
// consumed recomputed by Save and Delete for the type of the row, the chart and the total
// average, the unit price kept per type, and the cost calculator.
#include "modules/consumptions/ConsumptionsPage.h"

#include "data/CommitNotice.h"
#include "data/Config.h"
#include "data/DataModule.h"
#include "pages/record/ChartView.h"
#include "pages/record/PickCombo.h"
#include "support/CommitNotices.h"
#include "support/PageTest.h"
#include "support/StatementCounter.h"
#include "support/ChartPointPrint.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Both names are stored in SetUp as active LIST rows of TYPE "48", and the tests pick them in the
// filter.
const QString water = QStringLiteral("Water");
const QString power = QStringLiteral("Power");

// Gives each test its own configuration, the two reading types and a fixed today of 2024-03-25,
// the date a new reading starts with.
class ConsumptionsPageTest : public PageTest<ConsumptionsPage> {
protected:
    void SetUp() override
    {
        // The unit prices go into a configuration of the test's own.
        m_config = Config::install(std::make_unique<IniFile>());
        PageTest::SetUp();
        // Two decimals for the amounts, as in "Total average 4.50".
        setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.00"));
        for (const QString& type : {water, power})
            Builders::insertRow(conn(), QStringLiteral("LIST"), {{"TYPE", "48"}, {"VALUE", type}, {"ACTIVE", 1}});
        fixToday(QDate(2024, 3, 25));
    }

    void TearDown() override
    {
        // The base TearDown runs first, while the test's configuration is still installed; the
        // earlier one is put back afterwards.
        PageTest::TearDown();
        Config::install(std::move(m_config));
    }

    void chooseType(const QString& type) { pick(QStringLiteral("consumptionfilter"), type); }

    // A reading typed in and saved, of the type the filter holds.
    void addReading(int marchDay, const QString& value)
    {
        // A failed ASSERT here ends only this helper; the test goes on and reports it.
        click(QStringLiteral("btnNewConsumption"));
        ASSERT_TRUE(page->newRecordInProgress());
        type(QStringLiteral("dbconsumptiondate"), QDate(2024, 3, marchDay).toString(Qt::ISODate));
        type(QStringLiteral("dbconsumptionvalue"), value);
        click(QStringLiteral("btnSaveConsumption"));
        // A record still in progress would mean the save was refused.
        ASSERT_FALSE(page->newRecordInProgress());
    }

    // A reading stored behind the page's back.
    qint64 storeReading(const QString& type, int marchDay, double value, const QVariant& average = {},
                        const QVariant& consumed = {})
    {
        // Written straight into CONSUMPTIONS, past the page. The default QVariants store NULL
        // AVERAGE and CONSUMED, a reading without figures.
        return Builders::insertRow(conn(), QStringLiteral("CONSUMPTIONS"),
                                   {{"TYPE", type}, {"DATE", QDate(2024, 3, marchDay)}, {"VALUE", value},
                                    {"AVERAGE", average}, {"CONSUMED", consumed}});
    }

    // AVERAGE and CONSUMED of the reading of a value, as stored ("-" for NULL).
    std::pair<QString, QString> figures(const QString& type, double value)
    {
        // Takes the first row of the type with that value and fails the test when there is none.
        // QString::number prints 3.0 as "3" and 4.5 as "4.5".
        QSqlQuery q = conn().exec(QStringLiteral("SELECT AVERAGE, CONSUMED FROM CONSUMPTIONS WHERE TYPE = ? AND VALUE = ?"),
                                  {type, value});
        EXPECT_TRUE(q.next()) << value;
        const auto shown = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble()); };
        return {shown(q.value(0)), shown(q.value(1))};
    }

    QString totalAverage() const
    {
        const QLabel* label = page->totalAverageLabel();
        // A hidden label reads as empty, the page showing no total.
        return label->isHidden() ? QString() : label->text();
    }

    // The values of the grid's rows from the top.
    QList<double> gridValues() const
    {
        QList<double> values;
        // Reads the page's dataset rows in their order, which is the grid's order from the top.
        for (int r = 0; r < page->dataset().rowCount(); ++r)
            values << page->dataset().value(r, QStringLiteral("VALUE")).toDouble();
        return values;
    }

    // The configuration the test replaced, held until TearDown.
    std::unique_ptr<IniFile> m_config;
};

using Figures = std::pair<QString, QString>;

// 130 − 100 = 30 over 10 days gives 3, and 190 − 130 = 60 gives 6. The total 4.50 is 90 over the
// 20 days. The lowest reading has nothing below it and stays NULL. Only readings with an average
// are charted.
TEST_F(ConsumptionsPageTest, ReadingsTenDaysApart)
{
    openPage();
    chooseType(water);
    addReading(1, QStringLiteral("100"));
    addReading(11, QStringLiteral("130"));
    addReading(21, QStringLiteral("190"));
    EXPECT_EQ(figures(water, 100), Figures("-", "-"));
    EXPECT_EQ(figures(water, 130), Figures("3", "30"));
    EXPECT_EQ(figures(water, 190), Figures("6", "60"));
    EXPECT_EQ(totalAverage(), "Total average 4.50");
    EXPECT_EQ(page->chart()->points(), (QList<ChartPoint>{{130, 3, "2024-03-11"}, {190, 6, "2024-03-21"}}));
    EXPECT_EQ(page->chart()->title(), "Average consumption");
    // The grid by value, the largest first, showing the stored figures.
    EXPECT_EQ(gridValues(), (QList<double>{190, 130, 100}));
    EXPECT_EQ(page->dataset().value(0, QStringLiteral("AVERAGE")).toDouble(), 6.0);
}

TEST_F(ConsumptionsPageTest, AnotherValueOnTheSameDayHasNoAverageAndTheWalkGoesOn)
{
    openPage();
    chooseType(water);
    addReading(1, QStringLiteral("100"));
    addReading(11, QStringLiteral("130"));
    // 150 on the same day as 130 has CONSUMED 150 − 130 = 20 but no average over 0 days, so no
    // chart point. The total is 50 over 10 days.
    addReading(11, QStringLiteral("150"));
    EXPECT_EQ(figures(water, 130), Figures("3", "30"));
    EXPECT_EQ(figures(water, 150), Figures("-", "20"));
    EXPECT_EQ(totalAverage(), "Total average 5.00");
    EXPECT_EQ(page->chart()->points().size(), 1);
}

TEST_F(ConsumptionsPageTest, TheRecomputationIsPartOfTheSaveAndTheGridIsReadOnce)
{
    openPage();
    chooseType(water);
    addReading(1, QStringLiteral("100"));
    addReading(21, QStringLiteral("190"));
    // The 190 reading, whose figures change when a reading goes in below it.
    const qint64 highest = scalar(QStringLiteral("SELECT ID FROM CONSUMPTIONS WHERE VALUE = 190")).toLongLong();
    QList<CommitNotice> notices;
    QObject listening;
    // Records every commit notice the data module sends while the test runs.
    QObject::connect(&dm, &DataModule::committed, &listening, [&](const CommitNotice& n) { notices << n; });
    int reads = 0;
    {
        // Counts only the statements of this save; the block ends the counter before the notices
        // are delivered.
        StatementCounter counter(conn().handle());
        // A reading between the two: its own figures and those of the one above it change.
        addReading(11, QStringLiteral("130"));
        for (const QString& text : counter.texts())
            if (text.startsWith(QStringLiteral("SELECT * FROM CONSUMPTIONS")))
                ++reads;
    }
    // Delivers the notices queued by the save.
    CommitNotices::deliver();
    const qint64 added = scalar(QStringLiteral("SELECT ID FROM CONSUMPTIONS WHERE VALUE = 130")).toLongLong();
    // 190 − 130 = 60 over 10 days.
    EXPECT_EQ(figures(water, 190), Figures("6", "60"));
    // One notice holding both the added row and the 190 row: the recomputation was committed with
    // the save. The 100 row keeps its NULL figures and is not among them. The grid was read once.
    ASSERT_EQ(notices.size(), 1);
    ASSERT_TRUE(notices.first().wrote(QStringLiteral("CONSUMPTIONS")));
    EXPECT_EQ(notices.first().table(QStringLiteral("CONSUMPTIONS"))->rows, (QSet<qint64>{added, highest}));
    EXPECT_EQ(reads, 1);
}

// The water save falls between the power values and must leave every power cell as it was, while
// the water readings are recomputed.
TEST_F(ConsumptionsPageTest, ASavedWaterReadingLeavesEveryPowerReadingAsItWas)
{
    // Power readings with figures of their own, and water readings between them in value.
    storeReading(power, 1, 120, 1.25, 7.5);
    storeReading(power, 5, 160, 9.0, QVariant());
    const qint64 waterReading = storeReading(water, 2, 130);
    storeReading(water, 12, 150);
    // Every column of every power row joined into one text, so any changed cell shows.
    const auto powerRows = [&] {
        QStringList rows;
        QSqlQuery q = conn().exec(QStringLiteral("SELECT * FROM CONSUMPTIONS WHERE TYPE = ? ORDER BY ID"), {power});
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    };
    const QStringList before = powerRows();
    openPage();
    chooseType(water);
    // Reset clears the filter, so all four readings of both types are shown.
    click(QStringLiteral("btnResetConsumptionFilter"));
    EXPECT_EQ(page->dataset().rowCount(), 4);
    clickRow(waterReading);
    // Only a reminder is edited, yet the save still recomputes the water type.
    type(QStringLiteral("dbconsumptionreminder"), QStringLiteral("2024-04-02"));
    click(QStringLiteral("btnSaveConsumption"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT REMINDER FROM CONSUMPTIONS WHERE ID = ?"), {waterReading}).toString(),
              "2024-04-02");
    EXPECT_EQ(powerRows(), before);
    // 150 − 130 = 20 over the 10 days from the 2nd to the 12th.
    EXPECT_EQ(figures(water, 150), Figures("2", "20"));
}

TEST_F(ConsumptionsPageTest, NoTotalForOneReadingOrTwoEqualOnes)
{
    openPage();
    chooseType(water);
    addReading(1, QStringLiteral("100"));
    EXPECT_EQ(totalAverage(), "");
    EXPECT_TRUE(page->chart()->points().isEmpty());
    // A second 100 consumes nothing, so there is still no total and no figures.
    addReading(8, QStringLiteral("100"));
    EXPECT_EQ(totalAverage(), "");
    EXPECT_EQ(figures(water, 100), Figures("-", "-"));
    // 110 on the 9th: 10 over the 1 day since the 8th gives 10. The total is 10 over the 8 days
    // since the 1st, 1.25.
    addReading(9, QStringLiteral("110"));
    EXPECT_EQ(totalAverage(), "Total average 1.25");
    EXPECT_EQ(figures(water, 110), Figures("10", "10"));
}

// The page must show the stored figures as they are. The power reading lies outside the filter.
TEST_F(ConsumptionsPageTest, ChoosingATypeDrawsItsStoredFigures)
{
    storeReading(water, 1, 100);
    storeReading(water, 11, 130, 3.0, 30.0);
    storeReading(water, 21, 190, 6.0, 60.0);
    storeReading(power, 21, 999, 50.0, 899.0);
    openPage();
    chooseType(water);
    EXPECT_EQ(page->dataset().rowCount(), 3);
    EXPECT_EQ(gridValues(), (QList<double>{190, 130, 100}));
    EXPECT_EQ(page->chart()->points(), (QList<ChartPoint>{{130, 3, "2024-03-11"}, {190, 6, "2024-03-21"}}));
    EXPECT_EQ(totalAverage(), "Total average 4.50");
    // Nothing was written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMPTIONS WHERE MODIFIEDON IS NOT NULL")), 0);
}

TEST_F(ConsumptionsPageTest, DeleteRecomputesTheType)
{
    openPage();
    chooseType(water);
    addReading(1, QStringLiteral("100"));
    addReading(11, QStringLiteral("130"));
    addReading(21, QStringLiteral("190"));
    const qint64 middle = scalar(QStringLiteral("SELECT ID FROM CONSUMPTIONS WHERE VALUE = 130")).toLongLong();
    clickRow(middle);
    // The delete asks first, and the expectation answers Yes.
    dialogs.expect(Kind::Question, "Delete \"", Answer::Yes);
    click(QStringLiteral("btnDeleteConsumption"));
    // Without 130, 190 − 100 = 90 over 20 days gives 4.5.
    EXPECT_EQ(figures(water, 190), Figures("4.5", "90"));
    EXPECT_EQ(page->dataset().rowCount(), 2);
    EXPECT_EQ(page->dataset().value(0, QStringLiteral("CONSUMED")).toDouble(), 90.0);
    EXPECT_EQ(page->chart()->points(), (QList<ChartPoint>{{190, 4.5, "2024-03-21"}}));

    // Deleting the smallest reading clears the figures of the one that is now the smallest.
    const qint64 smallest = scalar(QStringLiteral("SELECT ID FROM CONSUMPTIONS WHERE VALUE = 100")).toLongLong();
    clickRow(smallest);
    dialogs.expect(Kind::Question, "Delete \"", Answer::Yes);
    click(QStringLiteral("btnDeleteConsumption"));
    // 190 is now the lowest reading, so its figures go back to NULL and no total remains.
    EXPECT_EQ(figures(water, 190), Figures("-", "-"));
    EXPECT_EQ(totalAverage(), "");
}

TEST_F(ConsumptionsPageTest, AFailedRecomputationWritesNothing)
{
    openPage();
    chooseType(water);
    addReading(1, QStringLiteral("100"));
    // The trigger refuses every write of a non-NULL AVERAGE. Saving 130 after 100 needs an average
    // of 3, so the recomputation fails.
    conn().exec(QStringLiteral("CREATE TRIGGER refuse_average BEFORE UPDATE OF AVERAGE ON CONSUMPTIONS "
                               "WHEN NEW.AVERAGE IS NOT NULL BEGIN SELECT RAISE(ABORT, 'average refused'); END"));
    click(QStringLiteral("btnNewConsumption"));
    type(QStringLiteral("dbconsumptiondate"), QStringLiteral("2024-03-11"));
    type(QStringLiteral("dbconsumptionvalue"), QStringLiteral("130"));
    dialogs.expect(Kind::Error, "average refused");
    click(QStringLiteral("btnSaveConsumption"));
    // Only the first reading is stored. The new row went with the failed recomputation, the editor
    // still holds it, and nothing is charted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMPTIONS")), 1);
    EXPECT_TRUE(page->newRecordInProgress());
    EXPECT_TRUE(page->chart()->points().isEmpty());
}

TEST_F(ConsumptionsPageTest, TheUnitPriceIsKeptPerType)
{
    openPage();
    chooseType(water);
    click(QStringLiteral("btnNewConsumption"));
    // A type with no kept price starts at 0, and the new reading takes the filter's type.
    EXPECT_EQ(page->editorText(QStringLiteral("UNITPRICE")), "0");
    EXPECT_EQ(page->editorText(QStringLiteral("TYPE")), water);
    type(QStringLiteral("dbconsumptionvalue"), QStringLiteral("100"));
    type(QStringLiteral("dbconsumptionunitprice"), QStringLiteral("2.5"));
    click(QStringLiteral("btnSaveConsumption"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT UNITPRICE FROM CONSUMPTIONS")).toDouble(), 2.5);
    // No date was typed, so the reading has the fixed today.
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"DATE\" FROM CONSUMPTIONS")).toString(), "2024-03-25");

    click(QStringLiteral("btnNewConsumption"));
    // The 2.5 saved for water is offered for the next water reading. Power has its own price,
    // still 0.
    EXPECT_EQ(page->editorText(QStringLiteral("UNITPRICE")), "2.5");
    click(QStringLiteral("btnCancelConsumption"));
    chooseType(power);
    click(QStringLiteral("btnNewConsumption"));
    EXPECT_EQ(page->editorText(QStringLiteral("UNITPRICE")), "0");
    click(QStringLiteral("btnCancelConsumption"));

    // A save refused for a missing value remembers nothing.
    click(QStringLiteral("btnNewConsumption"));
    // An empty value is refused as missing, and the 7 typed for power is not kept.
    type(QStringLiteral("dbconsumptionvalue"), QString());
    type(QStringLiteral("dbconsumptionunitprice"), QStringLiteral("7"));
    dialogs.expect(Kind::Warning, "Missing data!");
    click(QStringLiteral("btnSaveConsumption"));
    EXPECT_EQ(Config::instance().consumptionPrice(power), "0");
}

TEST_F(ConsumptionsPageTest, NewWaitsForAType)
{
    storeReading(water, 1, 100);
    openPage();
    // Without a type New is off, at rest as after a click on a stored row, and starts nothing.
    EXPECT_FALSE(enabled(QStringLiteral("btnNewConsumption")));
    page->dataset().first();
    page->rowClick();
    EXPECT_FALSE(enabled(QStringLiteral("btnNewConsumption")));
    // Its handler starts nothing either (the button's signal sent past the disabled button).
    emit page->findChild<QPushButton*>(QStringLiteral("btnNewConsumption"))->clicked();
    EXPECT_FALSE(page->newRecordInProgress());
    EXPECT_EQ(page->dataset().rowCount(), 1);

    chooseType(water);
    EXPECT_TRUE(enabled(QStringLiteral("btnNewConsumption")));
    // Reset empties the filter, which turns New off again.
    click(QStringLiteral("btnResetConsumptionFilter"));
    EXPECT_FALSE(enabled(QStringLiteral("btnNewConsumption")));
    EXPECT_TRUE(page->findChild<PickCombo*>(QStringLiteral("consumptionfilter"))->value().isEmpty());
}

// A type chosen with "+" beside the filter (one added to the list, or one the list has
// already) is chosen as one picked from the list: the page shows its readings and New starts a
// reading of it.
struct PlusTypeCase {
    // Used as the test's name and by PrintTo.
    const char* name;
    const char* answer; // typed into the input box of "+"
    int shownReadings;  // the readings of that type
};
// Lets gtest print a case by its name.
void PrintTo(const PlusTypeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConsumptionsPlusType : public ConsumptionsPageTest, public ::testing::WithParamInterface<PlusTypeCase> {};

TEST_P(ConsumptionsPlusType, NewStartsAReadingOfTheTypeChosenByPlus)
{
    const PlusTypeCase c = GetParam();
    const QString chosen = QString::fromLatin1(c.answer);
    storeReading(water, 1, 100);
    storeReading(power, 1, 500);
    openPage();
    ASSERT_FALSE(enabled(QStringLiteral("btnNewConsumption")));
    // The input box of "+" is answered with the case's type. The filter takes it as if picked and
    // shows that type's readings: none for the new Gas, the one stored for Power.
    dialogs.expectInput("Please add a new variable!", chosen);
    click(QStringLiteral("btnadd108"));
    EXPECT_EQ(page->findChild<PickCombo*>(QStringLiteral("consumptionfilter"))->value(), chosen);
    EXPECT_EQ(page->dataset().rowCount(), c.shownReadings);
    ASSERT_TRUE(enabled(QStringLiteral("btnNewConsumption")));

    // The new reading is stored with the chosen type and joins the shown readings.
    addReading(11, QStringLiteral("640"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TYPE FROM CONSUMPTIONS WHERE VALUE = 640")).toString(), chosen);
    EXPECT_EQ(page->dataset().rowCount(), c.shownReadings + 1);
}

// Test names come from each case's name.
INSTANTIATE_TEST_SUITE_P(Cases, ConsumptionsPlusType,
                         ::testing::Values(PlusTypeCase{"AddedToTheList", "Gas", 0},
                                           PlusTypeCase{"OneTheListHas", "Power", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsumptionsPageTest, TheCostCalculator)
{
    storeReading(water, 1, 100);
    openPage();
    chooseType(water);
    addReading(11, QStringLiteral("130"));
    const qint64 id = scalar(QStringLiteral("SELECT ID FROM CONSUMPTIONS WHERE VALUE = 130")).toLongLong();
    // The first save had no quantity consumed yet: no cost.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT COST FROM CONSUMPTIONS WHERE ID = ?"), {id}).isNull());
    clickRow(id);
    // 0.333 times the 30 consumed since the 100 reading gives 9.99.
    type(QStringLiteral("dbconsumptionunitprice"), QStringLiteral("0.333"));
    click(QStringLiteral("btncalcconsumptioncost"));
    EXPECT_EQ(page->editorText(QStringLiteral("COST")), "9.99");
    click(QStringLiteral("btnSaveConsumption"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COST FROM CONSUMPTIONS WHERE ID = ?"), {id}).toDouble(), 9.99);

    // Save computes a cost left empty from the unit price and the quantity consumed.
    clickRow(id);
    // With the cost emptied, Save computes 2 × 30 = 60.
    type(QStringLiteral("dbconsumptioncost"), QString());
    type(QStringLiteral("dbconsumptionunitprice"), QStringLiteral("2"));
    click(QStringLiteral("btnSaveConsumption"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COST FROM CONSUMPTIONS WHERE ID = ?"), {id}).toDouble(), 60.0);
}

// The type and the quantity consumed are set by the page, never typed: both are shown
// disabled, on a new reading and on a stored one, and typing into them changes nothing.
TEST_F(ConsumptionsPageTest, TheTypeAndTheQuantityConsumedAreShownDisabled)
{
    storeReading(water, 1, 100);
    const qint64 stored = storeReading(water, 11, 130, 3.0, 30.0);
    openPage();
    chooseType(water);
    // For both fields: disabled, left without focus after typing, and the shown type and quantity
    // unchanged.
    const auto typingChangesNothing = [&](const QString& shown) {
        for (const QString& name : {QStringLiteral("dbconsumptiontype"), QStringLiteral("dbconsumptionconsumed")}) {
            auto* edit = widget<QLineEdit>(name);
            EXPECT_FALSE(edit->isEnabled()) << name.toStdString();
            type(name, QStringLiteral("77"));
            EXPECT_FALSE(edit->hasFocus()) << name.toStdString();
        }
        EXPECT_EQ(text(QStringLiteral("dbconsumptiontype")), water);
        EXPECT_EQ(text(QStringLiteral("dbconsumptionconsumed")), shown);
    };
    clickRow(stored);
    typingChangesNothing(QStringLiteral("30"));
    // The row was only clicked, not edited, so Save stays off.
    EXPECT_FALSE(enabled(QStringLiteral("btnSaveConsumption")));

    click(QStringLiteral("btnNewConsumption"));
    ASSERT_TRUE(page->newRecordInProgress());
    // A new reading has no quantity consumed yet.
    typingChangesNothing(QString());
    type(QStringLiteral("dbconsumptionvalue"), QStringLiteral("150"));
    click(QStringLiteral("btnSaveConsumption"));
    // Exactly one water reading of 150: the typed 77 reached neither field.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMPTIONS WHERE TYPE = ? AND VALUE = 150"), {water}), 1);
}

} // namespace
