// The functions of the bounded handles that make one long value out of short ones. printf() and
// format(): every text SQLite's own makes comes out the same; a width or precision that makes a
// text longer than the limit, or a text that comes out longer, fails at once as a value too big
// instead of repeating a character for seconds and giving NULL. The aggregates that join values
// (group_concat(), json_group_array(), json_group_object()), also as window functions: every
// value SQLite's own make comes out the same, and one longer than the limit fails as it grows,
// also where the handle's own limit is SQLite's gigabyte.
#include "data/BoundedFunctions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// Small, so that the texts near it are quick to make under the sanitizers too.
constexpr int limit = 100000;

class BoundedFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(":memory:", &bounded), SQLITE_OK);
        sqlite3_limit(bounded, SQLITE_LIMIT_LENGTH, limit);
        ASSERT_TRUE(BoundedFunctions::install(bounded, limit));
    }
    void TearDown() override
    {
        sqlite3_close(plain);
        sqlite3_close(bounded);
    }
    // The first column of the statement's one row as quote() shows it, or the failure's words.
    static QString result(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        const QByteArray quoted = QByteArray("SELECT quote(") + sql + ")";
        if (sqlite3_prepare_v2(db, quoted.constData(), -1, &statement, nullptr) != SQLITE_OK)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        const int rc = sqlite3_step(statement);
        const QString text = rc == SQLITE_ROW
            ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))
            : QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        return text;
    }

    // Every row of the statement, its columns as quote() shows them, or the failure's words.
    static QString rows(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        QStringList lines;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList columns;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const int type = sqlite3_column_type(statement, c);
                const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
                columns << (type == SQLITE_NULL ? QStringLiteral("NULL") : QString::number(type) + QLatin1Char(':') + text);
            }
            lines << columns.join(QLatin1Char('|'));
        }
        if (rc != SQLITE_DONE)
            lines << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        return lines.join(QLatin1Char('\n'));
    }

    sqlite3* plain = nullptr;
    sqlite3* bounded = nullptr;
};

TEST_F(BoundedFunctionsTest, TheTextsAreSqlitesOwn)
{
    const char* calls[] = {
        "printf('%d apples, %5.2f kg, %-6s|', 12, 3.14159, 'red')",
        "format('%q and %Q and %w', 'it''s', NULL, 'a\"b')",
        "printf('%.*c|%*d|%-*d|', 5, 'x', 6, 42, 4, 7)",
        "printf('%%, %c, %s', 'yes', 3)",
        "printf('%!.3g %,d %05d %+d % d %x %X %o', 1.0, 1234567, 42, 5, 5, 255, 255, 8)",
        "printf('%lld %s', 9223372036854775807)",
        "printf('no arguments')",
        "printf(NULL, 1)",
        "printf()",
        "printf('%s', x'414243')",
        "printf('%.3s|%10.3s', 'abcdef', 'abcdef')",
        "printf('%.*c', 99999, 'y') = printf('%.*c', 99999, 'y')",
        "printf('%.200000s', 'short')",
    };
    for (const char* call : calls)
        EXPECT_EQ(result(bounded, call), result(plain, call)) << call;
}

TEST_F(BoundedFunctionsTest, ATextLongerThanTheLimitFailsAtOnce)
{
    const char* calls[] = {
        "printf('%.*c', 2000000000, 'x')",
        "format('%.*c', 100001, 'x')",
        "printf('%.2000000000c', 'x')",
        "printf('%200000d', 1)",
        "printf('%*s', -200000, 'x')",
        "printf('%.*d', 300000, 1)",
        "printf('%s%s', printf('%.*c', 60000, 'x'), printf('%.*c', 60000, 'x'))",
        "printf('%d %.*c', 1, 200000, 'x')",
    };
    const QString tooBig = QStringLiteral("error: ") + QString::fromLatin1(BoundedFunctions::tooLongMessage(limit));
    for (const char* call : calls) {
        EXPECT_EQ(result(bounded, call), tooBig) << call;
        EXPECT_EQ(sqlite3_extended_errcode(bounded), SQLITE_TOOBIG) << call;
    }
}

// The rows both handles join: numbers, texts with quotes, backslashes and control characters,
// empty texts, NULLs, JSON, in an order and in two groups.
const char* const joinedRows =
    "CREATE TABLE t(i INTEGER, g INTEGER, x, s);"
    "INSERT INTO t VALUES (1, 0, 1, ';'), (2, 1, 2.5, ';'), (3, 0, 'a\"b\\c', ''), (4, 1, NULL, '--'),"
    " (5, 0, '', NULL), (6, 1, char(9, 10, 1) || 'x', ';'), (7, 0, 'z', ' | '), (8, 1, -0.0, ',');";

TEST_F(BoundedFunctionsTest, TheJoinedValuesAreSqlitesOwn)
{
    ASSERT_EQ(sqlite3_exec(plain, joinedRows, nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(bounded, joinedRows, nullptr, nullptr, nullptr), SQLITE_OK);
    const char* statements[] = {
        "SELECT group_concat(x) FROM t",
        "SELECT group_concat(x, s), group_concat(x, NULL), group_concat(x, '') FROM t",
        "SELECT g, group_concat(x, '/'), group_concat(DISTINCT g) FROM t GROUP BY g",
        "SELECT group_concat(x) FROM t WHERE x IS NULL",
        "SELECT group_concat(x) FROM t WHERE 0",
        "SELECT group_concat('') FROM t WHERE i = 1",
        "SELECT typeof(group_concat(i)), group_concat(x'41', x'2c') FROM t",
        "SELECT json_group_array(x), json_group_array(i) FROM t",
        "SELECT json_group_array(json_object('i', i, 'x', x)), json_group_array(json(' [1, 2] ')) FROM t",
        "SELECT json_group_array(x) FROM t WHERE 0",
        "SELECT json_array(json_group_array(i)), json_type(json_group_array(i)) FROM t",
        "SELECT json_group_object(s, x), json_group_object(i, x) FROM t",
        "SELECT json_group_object(x, i) FROM t",
        "SELECT json_group_object(s, json_array(i, x)) FROM t",
        "SELECT json_group_object(i, x) FROM t WHERE 0",
        "SELECT json_group_array(x'00') FROM t",
        // SQLite 3.40's own loses the separator beside an empty text once its frame moves on.
        "SELECT i, group_concat(nullif(x, ''), s) OVER (ORDER BY i ROWS BETWEEN 1 PRECEDING AND 1 FOLLOWING) FROM t",
        "SELECT i, group_concat(nullif(x, '')) OVER (ORDER BY i ROWS BETWEEN CURRENT ROW AND 2 FOLLOWING) FROM t",
        "SELECT i, group_concat(x, s) OVER (PARTITION BY g ORDER BY i) FROM t",
        "SELECT i, json_group_array(x) OVER (ORDER BY i ROWS BETWEEN 2 PRECEDING AND CURRENT ROW) FROM t",
        "SELECT i, json_group_object(s, i) OVER (ORDER BY i ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM t",
        "SELECT i, json_group_array(x) OVER (ORDER BY i ROWS BETWEEN 1 FOLLOWING AND 2 FOLLOWING) FROM t",
    };
    for (const char* sql : statements)
        EXPECT_EQ(rows(bounded, sql).toStdString(), rows(plain, sql).toStdString()) << sql;
}

// Each stops at the first value that passes the limit, also on a handle that keeps SQLite's own
// limit for what it reads (as ExecSQL's); below it they join as SQLite's do.
TEST_F(BoundedFunctionsTest, AJoinedValueLongerThanTheLimitFailsAsItGrows)
{
    sqlite3* reading = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &reading), SQLITE_OK);
    ASSERT_TRUE(BoundedFunctions::install(reading, limit));
    const std::string tooBig = "error: " + BoundedFunctions::tooLongMessage(limit).toStdString();
    // 300 rows of 1,000 characters: three times the limit.
    const auto over = [](const char* call) {
        return QByteArray("SELECT length(") + call
            + ") FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
              "SELECT i, printf('%.1000c', 'x') AS v FROM n)";
    };
    const char* calls[] = {"group_concat(v)", "group_concat(v, '')", "json_group_array(v)", "json_group_object(i, v)"};
    for (sqlite3* db : {bounded, reading}) {
        for (const char* call : calls) {
            EXPECT_EQ(rows(db, over(call).constData()).toStdString(), tooBig) << call;
            const QByteArray window = QByteArray("SELECT max(length(w)) FROM (SELECT ") + call
                + " OVER (ORDER BY i) AS w FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                  "WHERE i < 300) SELECT i, printf('%.1000c', 'x') AS v FROM n))";
            EXPECT_EQ(rows(db, window.constData()).toStdString(), tooBig) << call;
        }
        const char* withinLimit = "SELECT length(json_group_array(printf('%.1000c', 'x'))) FROM "
                                  "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90) SELECT i FROM n)";
        EXPECT_EQ(rows(db, withinLimit).toStdString(), rows(plain, withinLimit).toStdString());
    }
    sqlite3_close(reading);
}

} // namespace

