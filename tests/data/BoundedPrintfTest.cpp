// printf() and format() of the bounded handles: every text SQLite's own makes comes out the
// same; a width or precision that makes a text longer than the limit, or a text that comes out
// longer, fails at once as a value too big instead of repeating a character for seconds and
// giving NULL.
#include "data/BoundedPrintf.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// Small, so that the texts near it are quick to make under the sanitizers too.
constexpr int limit = 100000;

class BoundedPrintfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(":memory:", &bounded), SQLITE_OK);
        sqlite3_limit(bounded, SQLITE_LIMIT_LENGTH, limit);
        ASSERT_TRUE(BoundedPrintf::install(bounded, limit));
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

    sqlite3* plain = nullptr;
    sqlite3* bounded = nullptr;
};

TEST_F(BoundedPrintfTest, TheTextsAreSqlitesOwn)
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

TEST_F(BoundedPrintfTest, ATextLongerThanTheLimitFailsAtOnce)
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
    for (const char* call : calls)
        EXPECT_EQ(result(bounded, call), QStringLiteral("error: string or blob too big")) << call;
}

} // namespace
