// The file kept in a row: bytes and path written by one statement that leaves every other
// column (the audit stamps too) as it was, cleared the same way, and refused as a conflict when
// another user changed the row's file or deleted the row since it was read.
#include "data/AppError.h"
#include "data/StoredFile.h"
#include "support/Builders.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

const StoredFileColumns documentFile{QStringLiteral("DOCUMENT"), QStringLiteral("FILE"), QStringLiteral("PATH")};

class StoredFileTest : public ::testing::Test {
protected:
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params); }
    // Every column but the file's two, as one text.
    QString otherColumns(qint64 id)
    {
        return scalar(QStringLiteral("SELECT quote(VEHICLEID) || NAME || ACTIVE || CREATEDBY || MODIFIEDON || "
                                     "quote(MODIFIEDBY) || quote(CREATEDON) FROM DOCUMENT WHERE ID = ?"),
                      {id})
            .toString();
    }

    TempDatabase file;
    Connection db{file.path()};
};

TEST_F(StoredFileTest, WritesTheBytesAndThePathAndNothingElse)
{
    const qint64 id = Builders::addDocument(db, {.name = QStringLiteral("Licence")});
    const qint64 other = Builders::addDocument(db, {.name = QStringLiteral("Other")});
    const QString before = otherColumns(id);
    QByteArray bytes(70000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 256); // zero bytes inside, not a text
    StoredFile::write(db, documentFile, id, bytes, QStringLiteral("/home/u/scan.pdf"), QVariant());
    EXPECT_EQ(scalar(QStringLiteral("SELECT FILE FROM DOCUMENT WHERE ID = ?"), {id}).toByteArray(), bytes);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PATH FROM DOCUMENT WHERE ID = ?"), {id}).toString(), "/home/u/scan.pdf");
    EXPECT_EQ(otherColumns(id), before);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT FILE FROM DOCUMENT WHERE ID = ?"), {other}).isNull());

    // A second file in its place, found by the path it had, then cleared.
    StoredFile::write(db, documentFile, id, QByteArray("new"), QStringLiteral("/tmp/b.txt"),
                      QStringLiteral("/home/u/scan.pdf"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FILE FROM DOCUMENT WHERE ID = ?"), {id}).toByteArray(), "new");
    StoredFile::clear(db, documentFile, id, QStringLiteral("/tmp/b.txt"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FILE IS NULL AND PATH IS NULL FROM DOCUMENT WHERE ID = ?"), {id}).toInt(), 1);
    EXPECT_EQ(otherColumns(id), before);
}

TEST_F(StoredFileTest, AnEmptyFileIsKeptAsAnEmptyFile)
{
    // Reading an empty file gives an empty or a null array; neither removes a stored file.
    for (const QByteArray& empty : {QByteArray(""), QByteArray()}) {
        const qint64 id = Builders::addDocument(db, {.file = QByteArray("kept"), .path = QStringLiteral("/old.pdf")});
        StoredFile::write(db, documentFile, id, empty, QStringLiteral("/tmp/empty"), QStringLiteral("/old.pdf"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(FILE) || length(FILE) || PATH FROM DOCUMENT WHERE ID = ?"), {id})
                      .toString(),
                  "blob0/tmp/empty")
            << (empty.isNull() ? "null" : "empty");
    }
}

TEST_F(StoredFileTest, AnotherUsersChangeOfTheFileOrDeleteIsAConflict)
{
    const qint64 id =
        Builders::addDocument(db, {.file = QByteArray("theirs"), .path = QStringLiteral("/theirs.txt")});
    // Read while the row had no file; another user attached one since.
    try {
        StoredFile::write(db, documentFile, id, QByteArray("mine"), QStringLiteral("/mine.txt"), QVariant());
        FAIL() << "no conflict";
    } catch (const AppError& e) {
        EXPECT_EQ(e.className(), ErrorClass::EditConflict);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT FILE FROM DOCUMENT WHERE ID = ?"), {id}).toByteArray(), "theirs");

    db.exec(QStringLiteral("DELETE FROM DOCUMENT WHERE ID = ?"), {id});
    EXPECT_THROW(StoredFile::clear(db, documentFile, id, QStringLiteral("/theirs.txt")), AppError);
}

TEST_F(StoredFileTest, JoinsTheCallersTransaction)
{
    const qint64 id = Builders::addDocument(db, {});
    {
        Transaction tx(db);
        StoredFile::write(db, documentFile, id, QByteArray("bytes"), QStringLiteral("/a"), QVariant());
        // Not committed: the caller's operation failed after it.
    }
    EXPECT_TRUE(scalar(QStringLiteral("SELECT FILE FROM DOCUMENT WHERE ID = ?"), {id}).isNull());
}

TEST_F(StoredFileTest, BytesBeyondWhatTheDatabaseTakesAreRefusedBeforeAnyWrite)
{
    const qint64 id = Builders::addDocument(db, {});
    // A connection that takes values of at most 1000 bytes.
    const int before = sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, 1000);
    EXPECT_EQ(StoredFile::largestValue(db), 1000);
    try {
        StoredFile::write(db, documentFile, id, QByteArray(1001, 'x'), QStringLiteral("/big"), QVariant());
        ADD_FAILURE() << "not refused";
    } catch (const AppError& e) {
        EXPECT_EQ(e.className(), ErrorClass::InOutError);
        EXPECT_TRUE(e.message().contains(QStringLiteral("/big")));
    }
    sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, before);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT FILE IS NULL FROM DOCUMENT WHERE ID = ?"), {id}).toBool());
}

} // namespace
