/*
 * Tests an encoder that turns bytes into characters of a 64-character alphabet, six bits per
 * character, and its text wrappers EncodeText and DecodeText, which work on the UTF-8 bytes of a
 * string. The tests check the alphabet, the output length, where each bit lands, that decoding
 * stops at a character outside the alphabet, and round trips of text and random bytes.
 */
#include "data/TextEncoder.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cstring>

namespace {

// Gives c's index in the alphabet, or -1 if it is absent. The c test is needed because strchr also
// finds the terminating NUL, so '\0' would otherwise return 64.
int positionOf(char c)
{
    const char* p = std::strchr(TextEncoder::EncoderAlphabet, c);
    return p && c ? int(p - TextEncoder::EncoderAlphabet) : -1;
}

} // namespace

TEST(TextEncoderTest, AlphabetHas64DistinctCharactersSafeInIniAndSql)
{
    const QByteArray alphabet(TextEncoder::EncoderAlphabet);
    // Sixty-four symbols are exactly the values of one six-bit group.
    ASSERT_EQ(alphabet.size(), 64);
    for (int i = 0; i < 64; ++i) {
        const char c = alphabet[i];
        EXPECT_EQ(alphabet.indexOf(c), i) << "repeated character " << c;
        // Only letters, digits, '-' and '_' pass, so no quote, '=', space or '#' can appear in an
        // encoded value.
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
            << "unsafe character " << c;
    }
}

TEST(TextEncoderTest, EmptyInputGivesEmptyOutputBothWays)
{
    EXPECT_TRUE(EncodeText(QString()).isEmpty());
    EXPECT_TRUE(DecodeText(QString()).isEmpty());
}

TEST(TextEncoderTest, OutputLengthIsCeilingOfEightNOverSix)
{
    // Each byte adds eight bits, cut into six-bit groups, with the last group rounded up and no
    // padding added: 4 bytes are 32 bits, which need 6 characters; 7 bytes are 56 bits, which need
    // 10.
    const struct {
        int bytes;
        int chars;
    } cases[] = {{1, 2}, {2, 3}, {3, 4}, {4, 6}, {5, 7}, {6, 8}, {7, 10}, {30, 40}};
    for (const auto& c : cases)
        EXPECT_EQ(TextEncoder::encodeBytes(QByteArray(c.bytes, 'x')).size(), c.chars) << c.bytes << " bytes";
}

TEST(TextEncoderTest, OneByteGivesTwoCharactersTheSecondCarryingTheLowTwoBits)
{
    // The first character holds the byte's high six bits. The second holds the low two bits at the
    // top of its group, with zeros below: 0xC3 = 11000011 gives 110000 (48), then 11 followed by
    // 0000 (48).
    for (const unsigned char byte : {0x00, 0x01, 0x41, 0x7F, 0x80, 0xC3, 0xFE, 0xFF}) {
        const QByteArray encoded = TextEncoder::encodeBytes(QByteArray(1, char(byte)));
        ASSERT_EQ(encoded.size(), 2);
        EXPECT_EQ(positionOf(encoded[0]), byte >> 2) << int(byte);
        EXPECT_EQ(positionOf(encoded[1]), (byte & 0x03) << 4) << int(byte);
    }
}

TEST(TextEncoderTest, ThreeBytesGiveFourSixBitGroupsInOrder)
{
    // Bits are read most significant first and run across byte boundaries, so the groups cut
    // straight through the three bytes.
    const QByteArray encoded = TextEncoder::encodeBytes(QByteArray("\x12\x34\x56", 3));
    ASSERT_EQ(encoded.size(), 4);
    // 00010010 00110100 01010110 -> 000100 100011 010001 010110
    EXPECT_EQ(positionOf(encoded[0]), 0b000100);
    EXPECT_EQ(positionOf(encoded[1]), 0b100011);
    EXPECT_EQ(positionOf(encoded[2]), 0b010001);
    EXPECT_EQ(positionOf(encoded[3]), 0b010110);
}

TEST(TextEncoderTest, ACharacterOutsideTheAlphabetEndsTheDecoding)
{
    // "abc" encodes to 4 characters. The first two carry 12 bits, enough for 'a' only, so a
    // foreign character at index 2 leaves just "a" and the 4 spare bits are dropped.
    const QByteArray encoded = TextEncoder::encodeBytes("abc");
    for (const char foreign : {'=', '\'', ' ', '#', '\0'}) {
        QByteArray damaged = encoded;
        damaged[2] = foreign;
        EXPECT_EQ(TextEncoder::decodeBytes(damaged), QByteArray("a")) << "foreign " << int(foreign);
    }
    // The same holds at text level: é is outside the alphabet, so decoding ends there and "xyz" is
    // never read.
    EXPECT_EQ(DecodeText(QString::fromLatin1(encoded.left(2)) + QStringLiteral("\u00e9xyz")), QStringLiteral("a"));
}

TEST(TextEncoderTest, NonAsciiTextComesBackUnchanged)
{
    const QString texts[] = {QStringLiteral("Gépjármű nyilvántartás"), QStringLiteral("Ünlü şoför"),
                             QStringLiteral("/home/user/Trovadex data/database/Trovadex.db3"),
                             QStringLiteral("汽车 🚗"), QStringLiteral("a'b;c=d\ne")};
    for (const QString& t : texts) {
        const QString encoded = EncodeText(t);
        // (n·8 + 5)/6 is the integer ceiling of 8n/6, where n counts UTF-8 bytes, not QChars. For
        // example, the emoji takes 4 bytes but 2 QChars.
        EXPECT_EQ(encoded.size(), (t.toUtf8().size() * 8 + 5) / 6);
        EXPECT_EQ(DecodeText(encoded), t);
    }
}

TEST(TextEncoderTest, RandomBytesRoundTrip)
{
    // A fixed seed makes every run draw the same bytes. Lengths 0 to 63 include the empty array.
    QRandomGenerator random(20240917);
    for (int n = 0; n < 200; ++n) {
        QByteArray bytes(int(random.bounded(0, 64)), '\0');
        for (char& b : bytes)
            b = char(random.bounded(256));
        const QByteArray encoded = TextEncoder::encodeBytes(bytes);
        // Every character of the output must lie inside the alphabet.
        for (const char c : encoded)
            ASSERT_GE(positionOf(c), 0);
        ASSERT_EQ(TextEncoder::decodeBytes(encoded), bytes) << bytes.toHex().toStdString();
    }
}

TEST(TextEncoderTest, SameInputGivesSameOutput)
{
    // Encoding is deterministic with no random part, yet a change to one letter still changes the
    // output.
    EXPECT_EQ(EncodeText(QStringLiteral("secret")), EncodeText(QStringLiteral("secret")));
    EXPECT_NE(EncodeText(QStringLiteral("secret")), EncodeText(QStringLiteral("secreT")));
}
