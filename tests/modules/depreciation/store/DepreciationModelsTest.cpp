// The depreciation models in the database: a model's rates by one bound statement, and a new
// model written whole or not at all.
#include "modules/depreciation/store/DepreciationModels.h"

#include "support/Builders.h"
#include "support/LoggedInDatabase.h"

namespace {

// Each test runs against a logged-in database, without a page.
class DepreciationModelsTest : public LoggedInDatabase {
protected:
    void addRate(const QString& model, int year, double rate)
    {
        Builders::insertRow(conn(), QStringLiteral("DEPRECIATION"),
                            {{"MODELID", model}, {"YEAR", year}, {"DEPRATE", rate}});
    }
    const QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
};

TEST_F(DepreciationModelsTest, RatesOfAModelWithAQuoteInItsName)
{
    // The quote in "O'Hara" makes the name reach the statement as a bound value, as the file's own
    // heading puts it.
    addRate(QStringLiteral("O'Hara"), 1, 0.2);
    addRate(QStringLiteral("O'Hara"), 2, 0.15);
    addRate(QStringLiteral("O'Hara"), 4, 0.1);
    addRate(QStringLiteral("O'Hara"), 2, 0.9); // a second row of year 2: the first counts
    addRate(QStringLiteral("Other"), 3, 0.5);
    // rates returns a Rates where index i holds the rate of year i + 1. Year 3 of O'Hara has no
    // row and reads as 0, and the "Other" row must not leak in.
    const Depreciation::Rates r = DepreciationModels::rates(conn(), QStringLiteral("O'Hara"));
    EXPECT_DOUBLE_EQ(r[0], 0.2);
    EXPECT_DOUBLE_EQ(r[1], 0.15);
    EXPECT_DOUBLE_EQ(r[2], 0); // missing year
    EXPECT_DOUBLE_EQ(r[3], 0.1);
    // Every slot past year 4, up to r.size(), stays 0. Streaming i names the failing index.
    for (std::size_t i = 4; i < r.size(); ++i)
        EXPECT_DOUBLE_EQ(r[i], 0) << i;
    EXPECT_TRUE(DepreciationModels::names(conn()).contains(QStringLiteral("O'Hara")));
}

TEST_F(DepreciationModelsTest, NewModelIsOneListValueAndTwentyZeroRates)
{
    using C = DepreciationModels::Created;
    // create reports its outcome as a Created value: Done, Exists, Empty or InOtherList.
    ASSERT_EQ(DepreciationModels::create(conn(), QStringLiteral("Test"), QStringLiteral("admin"), now), C::Done);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LIST WHERE TYPE = '29' AND VALUE = 'Test' AND ACTIVE = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPRECIATION WHERE MODELID = 'Test' AND DEPRATE = 0"), 20);
    // The 20 rates cover each year from 1 to 20 exactly once, with no repeats or gaps.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT \"YEAR\") FROM DEPRECIATION WHERE MODELID = 'Test' AND \"YEAR\" BETWEEN 1 AND 20"), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPRECIATION WHERE MODELID = 'Test' AND CREATEDBY = 'admin' AND MODIFIEDBY = 'admin' "
                    "AND CREATEDON LIKE '2024-05-06 07:08:09%'"),
              20);

    // Letter case makes another model; the same name and an empty one write nothing.
    EXPECT_EQ(DepreciationModels::create(conn(), QStringLiteral("test"), QStringLiteral("admin"), now), C::Done);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPRECIATION WHERE MODELID = 'test'"), 20);
    // Counts taken before the Exists and Empty calls. Comparing them afterwards shows neither
    // refusal wrote a row to either table.
    const int lists = count("SELECT COUNT(*) FROM LIST");
    const int rates = count("SELECT COUNT(*) FROM DEPRECIATION");
    EXPECT_EQ(DepreciationModels::create(conn(), QStringLiteral("Test"), QStringLiteral("admin"), now), C::Exists);
    EXPECT_EQ(DepreciationModels::create(conn(), QString(), QStringLiteral("admin"), now), C::Empty);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LIST"), lists);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPRECIATION"), rates);
}

TEST_F(DepreciationModelsTest, ANameOfAnotherListIsRefused)
{
    Builders::insertRow(conn(), QStringLiteral("LIST"), {{"TYPE", QStringLiteral("4")}, {"VALUE", QStringLiteral("Sedan X")}, {"ACTIVE", 1}});
    // The name is already an active value of list type 4, so the model is refused. The other
    // list's row stays as the only LIST row with that value.
    EXPECT_EQ(DepreciationModels::create(conn(), QStringLiteral("Sedan X"), QString(), now),
              DepreciationModels::Created::InOtherList);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPRECIATION WHERE MODELID = 'Sedan X'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LIST WHERE VALUE = 'Sedan X'"), 1);
}

TEST_F(DepreciationModelsTest, AFailureAfterTheListRowLeavesNothing)
{
    // The tenth rate row fails: the list value and the nine rows before go with it.
    conn().exec(QStringLiteral("CREATE TEMP TRIGGER fail_tenth BEFORE INSERT ON DEPRECIATION WHEN NEW.\"YEAR\" = 10 "
                               "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
    // The trigger's abort surfaces from create as an exception.
    EXPECT_ANY_THROW(DepreciationModels::create(conn(), QStringLiteral("Test"), QStringLiteral("admin"), now));
    // The connection leaves no transaction open after the failure, so later statements on it are
    // not caught in a half-finished write.
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count("SELECT COUNT(*) FROM LIST WHERE VALUE = 'Test'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPRECIATION WHERE MODELID = 'Test'"), 0);
}

} // namespace
