// Names and statements in SQL text: the one quoting of identifiers, names checked against the
// schema, and the reading call that refuses a statement that writes.
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/SqlIdentifier.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// m_db is declared before m_conn, and members are built in declaration order, so the temporary
// file exists before the Connection opens its path.
class SqlTextTest : public ::testing::Test {
protected:
    TempDatabase m_db;
    Connection m_conn{m_db.path()};

    // Counts NAMES rows through scalar, outside the reading call under test.
    int names() { return m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM NAMES")).toInt(); }
};

TEST_F(SqlTextTest, QuotingMakesOneIdentifierOfAnyName)
{
    // Each name with its expected form: the name is wrapped in double quotes and each inner quote
    // is doubled, so 'a"b' becomes '"a""b"'. Text that tries to close the name stays inside one
    // identifier, and the empty name becomes a pair of quotes.
    const struct {
        const char* name;
        const char* quoted;
    } cases[] = {
        {"FUEL", "\"FUEL\""},
        {"GROUP", "\"GROUP\""},
        {"a\"b", "\"a\"\"b\""},
        {"x\"; DROP TABLE FUEL; --", "\"x\"\"; DROP TABLE FUEL; --\""},
        {"", "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqlIdentifier::quoted(QString::fromUtf8(c.name)), QString::fromUtf8(c.quoted)) << c.name;

    // A quoted name that SQL reads as a word still names the column.
    m_conn.exec(QStringLiteral("CREATE TABLE T (%1 TEXT)").arg(SqlIdentifier::quoted(QStringLiteral("GROUP"))));
    m_conn.exec(QStringLiteral("INSERT INTO T VALUES ('g')"));
    EXPECT_EQ(m_conn.scalar(QStringLiteral("SELECT %1 FROM T").arg(SqlIdentifier::quoted(QStringLiteral("GROUP")))).toString(),
              "g");
}

TEST_F(SqlTextTest, ChosenNamesAreTakenOnlyWhenTheSchemaHasThem)
{
    // The lookups match names regardless of case and return the schema's own spelling, quoted:
    // "fuel" gives "FUEL" and "odometer" gives "ODOMETER".
    EXPECT_EQ(SqlIdentifier::table(m_conn, QStringLiteral("fuel")), "\"FUEL\"");
    EXPECT_EQ(SqlIdentifier::column(m_conn, QStringLiteral("Fuel"), QStringLiteral("odometer")), "\"ODOMETER\"");
    const struct {
        const char* table;
        const char* column; // nullptr: the table alone
    } refused[] = {
        {"NOSUCHTABLE", nullptr},
        {"FUEL\"; DROP TABLE FUEL; --", nullptr},
        {"FUEL", "NOSUCHCOLUMN"},
        {"FUEL", "ODOMETER FROM FUEL; --"},
        {"NOSUCHTABLE", "ID"},
    };
    // Each refused entry must throw an AppError of class InvalidArgument. A normal return is
    // reported as a failure, along with the names that were taken.
    for (const auto& r : refused) {
        try {
            if (r.column)
                SqlIdentifier::column(m_conn, QString::fromUtf8(r.table), QString::fromUtf8(r.column));
            else
                SqlIdentifier::table(m_conn, QString::fromUtf8(r.table));
            ADD_FAILURE() << "taken: " << r.table << " " << (r.column ? r.column : "");
        } catch (const AppError& e) {
            EXPECT_EQ(e.className(), ErrorClass::InvalidArgument);
        }
    }
    // The FUEL table must still exist after the names carrying DROP TABLE were refused.
    EXPECT_EQ(m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'FUEL'")).toInt(), 1);
}

TEST_F(SqlTextTest, TheReadingCallRefusesWhatWouldWrite)
{
    // NAMES is created and filled through exec, because query is the reading call that refuses
    // writes.
    m_conn.exec(QStringLiteral("CREATE TABLE NAMES (ID INTEGER PRIMARY KEY, NAME TEXT)"));
    m_conn.exec(QStringLiteral("INSERT INTO NAMES (NAME) VALUES (?)"), {QStringLiteral("Van")});
    QSqlQuery q = m_conn.query(QStringLiteral("SELECT NAME FROM NAMES WHERE NAME = ?"), {QStringLiteral("Van")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Van");
    // Releases the open result before the refused statements run.
    q.finish();

    // Three plain writes, two statements where the second deletes, a CREATE, and an empty text.
    // query must refuse each one with a DatabaseError.
    const char* writing[] = {
        "INSERT INTO NAMES (NAME) VALUES ('Car')",
        "UPDATE NAMES SET NAME = 'Car'",
        "DELETE FROM NAMES",
        "SELECT 1; DELETE FROM NAMES",
        "CREATE TABLE X (A)",
        "",
    };
    for (const char* sql : writing) {
        try {
            m_conn.query(QString::fromUtf8(sql));
            ADD_FAILURE() << "ran: " << sql;
        } catch (const AppError& e) {
            EXPECT_EQ(e.className(), ErrorClass::DatabaseError) << sql;
        }
    }
    // None of the refused statements may have changed the table: it still holds its single row,
    // "Van".
    EXPECT_EQ(names(), 1);
    EXPECT_EQ(m_conn.scalar(QStringLiteral("SELECT NAME FROM NAMES")).toString(), "Van");
}

} // namespace
