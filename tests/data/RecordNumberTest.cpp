/*
 * Tests how record numbers are padded, prefixed and drawn from the RECORDID setting.
 * formatRecordNumber and RecordCode are pure and are checked case by case. AutoRecordID and
 * drawRecordCounter read that setting, add one, write it back and return the new number. These
 * tests need a SETTINGS table on one or two connections to one file. They cover interleaved
 * connections, a draw blocked by another open transaction, a rollback, an empty value, and a value
 * that is no number.
 */
#include "data/AppError.h"
#include "data/Connection.h"
#include "data/RecordNumber.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// One padding case: the counter, the two lengths, the expected text, and a name used as the
// generated test name.
struct PaddingCase {
    const char* name;
    qint64 counter;
    int autoIdLength;
    int recordIdLength;
    const char* expected;
};

class RecordNumberPadding : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(RecordNumberPadding, PadsOnlyShortNumbers)
{
    const PaddingCase& c = GetParam();
    EXPECT_EQ(formatRecordNumber(c.counter, c.autoIdLength, c.recordIdLength),
              QString::fromLatin1(c.expected));
}

// A counter is padded with zeros to autoIdLength only while it has fewer digits than
// recordIdLength. For example, 12345 with lengths 8 and 6 has 5 digits, fewer than 6, so it
// becomes 00012345. 1234567 with the same lengths has 7 digits, so it stays as it is. A zero
// autoIdLength pads nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordNumberPadding,
    ::testing::Values(PaddingCase{"TwoDigits", 42, 6, 6, "000042"},
                      PaddingCase{"OneDigit", 1, 6, 6, "000001"},
                      PaddingCase{"FiveDigits", 99999, 6, 6, "099999"},
                      PaddingCase{"AtRecordIdLength", 123456, 6, 6, "123456"},
                      PaddingCase{"LongerNeverShortened", 1234567, 6, 6, "1234567"},
                      PaddingCase{"WiderThanAutoIdLength", 12345, 4, 6, "12345"},
                      PaddingCase{"EnoughDigits", 1234567, 8, 6, "1234567"},
                      PaddingCase{"PaddedToAutoIdLength", 12345, 8, 6, "00012345"},
                      PaddingCase{"RecordIdLengthReached", 42, 6, 2, "42"},
                      PaddingCase{"NoAutoIdLength", 42, 0, 6, "42"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordCode, PrefixBeforeNumber)
{
    EXPECT_EQ(RecordCode(QStringLiteral("TRP_"), QStringLiteral("000042")),
              QStringLiteral("TRP_000042"));
    EXPECT_EQ(RecordCode(QString(), QStringLiteral("7")), QStringLiteral("7"));
}

// A database file with only the SETTINGS table, opened by one or more connections.
class RecordCounter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("numbers.db3"));
        // The file is created empty before the first Connection opens it, so that connection finds
        // an existing database file.
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        m_a = std::make_unique<Connection>(m_path);
        m_a->exec(QStringLiteral("CREATE TABLE SETTINGS (PARAMETER VARCHAR, VALUE VARCHAR)"));
        m_a->exec(QStringLiteral("INSERT INTO SETTINGS VALUES ('DBVERSION','36')"));
    }

    // Adds the RECORDID row; tests that need no row at all skip this call.
    void setRecordId(const QVariant& value)
    {
        m_a->exec(QStringLiteral("INSERT INTO SETTINGS VALUES ('RECORDID', ?)"), {value});
    }

    QVariant storedRecordId() const
    {
        return m_a->scalar(
            QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'RECORDID'"));
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Connection> m_a;
};

TEST_F(RecordCounter, WritesBackAndFormatsTheNextNumber)
{
    setRecordId(QStringLiteral("41"));
    // The stored 41 is read, increased to 42, written back as text and padded to six digits.
    const std::optional<QString> id = AutoRecordID(*m_a, 6, 6);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, QStringLiteral("000042"));
    EXPECT_EQ(storedRecordId().toString(), QStringLiteral("42"));
    EXPECT_EQ(RecordCode(QStringLiteral("TRP_"), *id), QStringLiteral("TRP_000042"));
}

TEST_F(RecordCounter, TwoConnectionsInterleavedNeverShareANumber)
{
    setRecordId(QStringLiteral("0"));
    Connection b(m_path);
    std::set<qint64> seen;
    for (int i = 0; i < 10; ++i) {
        // Even draws go through m_a and odd draws through b. Each draw commits before the next, so
        // b must see m_a's write rather than a cached value.
        Connection& c = (i % 2 == 0) ? *m_a : b;
        Transaction tx(c);
        const std::optional<qint64> n = drawRecordCounter(c);
        tx.commit();
        ASSERT_TRUE(n.has_value());
        EXPECT_TRUE(seen.insert(*n).second) << "number handed out twice: " << *n;
    }
    EXPECT_EQ(seen.size(), 10u);
    // The ten numbers run without gaps from 1 to 10, one more than the stored 0.
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 10);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'RECORDID'"))
                  .toString(),
              QStringLiteral("10"));
}

TEST_F(RecordCounter, ADrawWhileAnotherOperationHoldsTheCounterFailsInsteadOfRepeating)
{
    setRecordId(QStringLiteral("41"));
    Connection b(m_path);
    {
        Transaction tx(*m_a);
        EXPECT_EQ(drawRecordCounter(*m_a), std::optional<qint64>(42));
        // The other installation cannot read the old value and hand out 42 again: it waits
        // for the lock and gives up with an error.
        EXPECT_THROW(drawRecordCounter(b), AppError);
        tx.commit();
    }
    // Once m_a has committed 42, b reads it and continues with 43.
    EXPECT_EQ(drawRecordCounter(b), std::optional<qint64>(43));
}

TEST_F(RecordCounter, RolledBackOperationReturnsItsNumber)
{
    setRecordId(QStringLiteral("41"));
    {
        Transaction tx(*m_a);
        EXPECT_EQ(drawRecordCounter(*m_a), std::optional<qint64>(42));
    }
    EXPECT_EQ(storedRecordId().toString(), QStringLiteral("41"));
}

TEST_F(RecordCounter, NoValueGivesNoNumberAndChangesNothing)
{
    EXPECT_FALSE(AutoRecordID(*m_a).has_value()); // no RECORDID row at all
    setRecordId(QStringLiteral("7"));
    // Without explicit lengths, 7 becomes 8 padded to six digits.
    ASSERT_EQ(AutoRecordID(*m_a), std::optional<QString>(QStringLiteral("000008")));

    for (const QVariant& empty : {QVariant(), QVariant(QStringLiteral(""))}) {
        m_a->exec(QStringLiteral("UPDATE SETTINGS SET VALUE = ? WHERE PARAMETER = 'RECORDID'"),
                  {empty});
        const QVariant before = storedRecordId();
        // total_changes() counts the rows this connection has changed so far. If it is unchanged
        // after the call, AutoRecordID wrote nothing for a NULL or empty value.
        const int written = m_a->scalar(QStringLiteral("SELECT total_changes()")).toInt();
        EXPECT_FALSE(AutoRecordID(*m_a).has_value());
        EXPECT_EQ(storedRecordId(), before);
        EXPECT_EQ(m_a->scalar(QStringLiteral("SELECT total_changes()")).toInt(), written);
        EXPECT_EQ(m_a->scalar(QStringLiteral("SELECT count(*) FROM SETTINGS")).toInt(), 2);
    }
}

TEST_F(RecordCounter, NoValueInsideAnOperationLeavesTheOperationUsable)
{
    setRecordId(QString());
    Transaction tx(*m_a);
    // With an empty value the draw returns no number, and the transaction must still accept more
    // writes and commit.
    EXPECT_FALSE(drawRecordCounter(*m_a).has_value());
    m_a->exec(QStringLiteral("INSERT INTO SETTINGS VALUES ('X', '1')"));
    EXPECT_NO_THROW(tx.commit());
    EXPECT_EQ(m_a->scalar(QStringLiteral("SELECT VALUE FROM SETTINGS WHERE PARAMETER = 'X'"))
                  .toString(),
              QStringLiteral("1"));
}

TEST_F(RecordCounter, ValueThatIsNoNumberIsAConversionErrorAndStays)
{
    setRecordId(QStringLiteral("12a"));
    try {
        drawRecordCounter(*m_a);
        FAIL() << "expected an error";
    } catch (const AppError& e) {
        // A value that does not parse raises AppError with the class name EConvertError. The
        // stored value is left as it was.
        EXPECT_EQ(e.className(), QStringLiteral("EConvertError"));
    }
    EXPECT_EQ(storedRecordId().toString(), QStringLiteral("12a"));
}

} // namespace
