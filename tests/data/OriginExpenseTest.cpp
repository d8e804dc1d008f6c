// The writer of expenses that other modules make for their records: one row with its origin,
// the caller's columns, NULL for empty pickers and the audit stamp, inside the caller's
// operation, heard by the commit notice like any write.
#include "data/AppError.h"
#include "data/CommitWatch.h"
#include "data/DataModule.h"
#include "data/OriginExpense.h"
#include "support/Builders.h"
#include "support/CommitNotices.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The apostrophe stays in the vehicle id, so every read back of VEHICLEID compares a value that
// holds a quote character.
const QString van = QStringLiteral("O'Neil's van");
const QDateTime moment(QDate(2024, 5, 2), QTime(9, 30, 15, 250));

// Each test gets its own temporary database with one vehicle and one active dealer, so the PAIDTO
// of leasing() names a partner that exists.
class OriginExpenseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // m_db is declared before m_dm, so the file exists when open() runs here, and it is
        // destroyed only after the module that uses it.
        m_dm.open(m_db.path());
        Builders::addVehicle(c(), {.idName = van});
        Builders::insertRow(c(), QStringLiteral("PARTNER"),
                            {{"NAME", QStringLiteral("Dealer D'Arcy")}, {"DEALER", 1}, {"ACTIVE", 1}});
    }

    Connection& c() { return m_dm.connection(); }
    // The column name is spliced into the text while the id is bound, so only the fixed names of
    // these tests may reach it.
    QVariant column(qint64 id, const char* name)
    {
        return c().scalar(QStringLiteral("SELECT \"%1\" FROM EXPENSE WHERE ID = ?").arg(QLatin1String(name)), {id});
    }
    int expenses() { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM EXPENSE")).toInt(); }

    // The baseline expense that each test starts from: TYPE is a null QString, REFERENCE an empty
    // but non-null one, and CLOSED a bool.
    static OriginExpense leasing()
    {
        OriginExpense e;
        e.mid = OriginExpense::LeasingPayment;
        e.sid = 41;
        e.vehicle = van;
        e.values = {{"DATE", QDate(2024, 5, 1)}, {"NAME", QStringLiteral("Leasing")}, {"TOTAL", 250.5},
                    {"PAIDTO", QStringLiteral("Dealer D'Arcy")}, {"TYPE", QString()}, {"REFERENCE", QStringLiteral("")},
                    {"CLOSED", true}};
        return e;
    }

    TempDatabase m_db;
    DataModule m_dm;
};

TEST_F(OriginExpenseTest, OneRowWithItsOriginTheCallersColumnsAndTheStamp)
{
    // The same user and moment are passed once and are expected in both the created and the
    // modified stamps.
    const qint64 id = OriginExpense::insert(c(), leasing(), QStringLiteral("admin"), moment);
    ASSERT_GT(id, 0);
    EXPECT_EQ(expenses(), 1);
    // MID holds the value of OriginExpense::LeasingPayment, which the test expects to be 2.
    EXPECT_EQ(column(id, "MID").toInt(), 2);
    EXPECT_EQ(column(id, "SID").toLongLong(), 41);
    EXPECT_EQ(column(id, "VEHICLEID").toString(), van);
    // A QDate value is expected back as yyyy-MM-dd text.
    EXPECT_EQ(column(id, "DATE").toString(), "2024-05-01");
    EXPECT_EQ(column(id, "NAME").toString(), "Leasing");
    EXPECT_EQ(column(id, "TOTAL").toDouble(), 250.5);
    EXPECT_EQ(column(id, "PAIDTO").toString(), "Dealer D'Arcy");
    EXPECT_EQ(column(id, "CLOSED").toInt(), 1);
    // An empty picker is NULL; an empty text elsewhere stays the text it is.
    EXPECT_TRUE(column(id, "TYPE").isNull());
    EXPECT_EQ(column(id, "REFERENCE").toString(), "");
    EXPECT_FALSE(column(id, "REFERENCE").isNull());
    // What the caller does not give stays empty.
    for (const char* untouched : {"NET", "TAX", "DISCOUNT", "ODOMETER", "SOURCE", "ACCOUNT", "DRIVER"})
        EXPECT_TRUE(column(id, untouched).isNull()) << untouched;
    for (const char* who : {"CREATEDBY", "MODIFIEDBY"})
        EXPECT_EQ(column(id, who).toString(), "admin") << who;
    for (const char* when : {"CREATEDON", "MODIFIEDON"})
        EXPECT_EQ(column(id, when).toString(), "2024-05-02 09:30:15.250") << when;
}

TEST_F(OriginExpenseTest, TheRowGoesWithTheCallersOperation)
{
    {
        // The Transaction lives only inside these braces, and leaving them without commit() undoes
        // both the reading and the expense, so both counts below are zero.
        Transaction tx(c());
        Builders::addReading(c(), {.vehicle = van, .odometer = 1000}); // the caller's own write
        OriginExpense::insert(c(), leasing(), QStringLiteral("admin"), moment);
        // The caller's operation fails afterwards: no commit.
    }
    EXPECT_EQ(expenses(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM ODOREADING")).toInt(), 0);

    Transaction tx(c());
    const qint64 id = OriginExpense::insert(c(), leasing(), QStringLiteral("admin"), moment);
    // The transaction is still open after the insert, so the writer neither committed nor ended
    // the caller's transaction.
    EXPECT_TRUE(c().inTransaction()); // joined, not committed by the writer
    tx.commit();
    EXPECT_EQ(column(id, "NAME").toString(), "Leasing");
}

TEST_F(OriginExpenseTest, ARefusalOfTheDatabaseWritesNothing)
{
    OriginExpense e = leasing();
    // Replacing PAIDTO with a name that has no partner row makes the insert throw AppError, and
    // the count shows that nothing was kept.
    e.values.insert(QStringLiteral("PAIDTO"), QStringLiteral("Nobody")); // no such partner
    EXPECT_THROW(OriginExpense::insert(c(), e, QStringLiteral("admin"), moment), AppError);
    EXPECT_EQ(expenses(), 0);
}

TEST_F(OriginExpenseTest, ColumnsTheTableLacksOrTheWriterFillsAreRefused)
{
    // Names the writer sets itself are refused in any letter case, as is ID and a name the table
    // lacks, with each case starting from a fresh leasing().
    for (const char* column : {"NOSUCHCOLUMN", "MID", "sid", "VehicleId", "CREATEDON", "ID"}) {
        OriginExpense e = leasing();
        e.values.insert(QLatin1String(column), 1);
        EXPECT_THROW(OriginExpense::insert(c(), e, QStringLiteral("admin"), moment), AppError) << column;
    }
    // A column name in any case is the table's.
    OriginExpense e = leasing();
    e.values.insert(QStringLiteral("note"), QStringLiteral("first instalment"));
    // An empty QString as the user leaves the CREATEDBY stamp NULL.
    const qint64 id = OriginExpense::insert(c(), e, QString(), moment);
    EXPECT_EQ(column(id, "NOTE").toString(), "first instalment");
    EXPECT_TRUE(column(id, "CREATEDBY").isNull()); // no user: NULL
    EXPECT_EQ(expenses(), 1);
}

TEST_F(OriginExpenseTest, TheCommitNoticeHearsTheRowAndItsVehicle)
{
    std::vector<CommitNotice> heard;
    // The watch is given only EXPENSE, and each notice it hears is collected in heard.
    CommitWatch watch(m_dm, {QStringLiteral("EXPENSE")}, [&](const CommitNotice& n) { heard.push_back(n); });
    const qint64 id = OriginExpense::insert(c(), leasing(), QStringLiteral("admin"), moment);
    // Notices are checked only after this delivery step, and exactly one is expected for the
    // single insert.
    CommitNotices::deliver();
    ASSERT_EQ(heard.size(), 1u);
    const CommitNotice::Table* table = heard.front().table(QStringLiteral("EXPENSE"));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->rows.contains(id));
    // The notice carries the vehicle id as well as the row id, so a watcher that filters on this
    // van sees the write.
    EXPECT_TRUE(heard.front().touches({QStringLiteral("EXPENSE")}, van));
}

TEST_F(OriginExpenseTest, TheSourceTextOfAnOriginCode)
{
    EXPECT_EQ(OriginExpense::sourceText(c(), 7).value_or(QVariant()).toString(), "accident");
    EXPECT_EQ(OriginExpense::sourceText(c(), 1).value_or(QVariant()).toString(), "vehicle purchase");
    // An unknown code and a null QVariant both give an empty optional, not an empty text.
    EXPECT_FALSE(OriginExpense::sourceText(c(), 999).has_value());
    EXPECT_FALSE(OriginExpense::sourceText(c(), QVariant()).has_value());
}

} // namespace
