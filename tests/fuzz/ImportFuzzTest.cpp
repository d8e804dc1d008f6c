// The import's fuzz entry over the fixtures and a few thousand inputs made from them by seeded
// random changes (bytes flipped, cut, repeated, quotes and delimiters thrown in).
#include "fuzz/ImportFuzzEntry.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<QByteArray> fixtures()
{
    std::vector<QByteArray> files;
    const QDir dir(QStringLiteral(TROVADEX_FIXTURES "/import"));
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.push_back(file.readAll());
    }
    return files;
}

int run(const QByteArray& bytes)
{
    // A copy of exactly its size, so that a read past the end meets no terminating zero.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    return importFuzzEntry(copy.data(), copy.size());
}

TEST(ImportFuzzTest, FixturesAndSeededChangesNeverCrash)
{
    const std::vector<QByteArray> files = fixtures();
    ASSERT_EQ(files.size(), 6u);
    for (const QByteArray& file : files)
        EXPECT_GT(run(file), 4);

    std::mt19937 random(20261212);
    const char inserts[] = {'"', ';', ',', '\n', '\r', '\0', '\xEF', '\xBB', '\xBF', '\x80', '\xC3'};
    int records = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes = files[random() % files.size()];
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < changes && !bytes.isEmpty(); ++k) {
            const qsizetype at = static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size()));
            switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                bytes.insert(at, inserts[random() % sizeof(inserts)]);
                break;
            case 2:
                bytes.truncate(at);
                break;
            default:
                bytes.insert(at, bytes.mid(at, static_cast<qsizetype>(random() % 40)));
                break;
            }
        }
        records += run(bytes);
    }
    EXPECT_GT(records, 3000);
    EXPECT_EQ(run(QByteArray()), 0);
}

} // namespace
