/*
 * Turns bytes into characters of a 64-character alphabet and back, six bits per character, using a
 * reverse lookup table built at compile time. The two QString functions wrap these for text, going
 * through UTF-8.
 */
#include "data/TextEncoder.h"

#include <array>

namespace {

// Position of every byte value in the alphabet, -1 for bytes outside it.
constexpr std::array<int, 256> positions()
{
    std::array<int, 256> table{};
    for (int& p : table)
        p = -1;
    // A repeated character keeps its first position; the static_assert below then fails the build.
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(TextEncoder::EncoderAlphabet[i]);
        if (table[c] < 0)
            table[c] = i;
    }
    return table;
}

constexpr std::array<int, 256> Positions = positions();

static_assert(sizeof(TextEncoder::EncoderAlphabet) == 65, "the alphabet has 64 characters");
static_assert([] {
    for (int i = 0; i < 64; ++i)
        if (Positions[static_cast<unsigned char>(TextEncoder::EncoderAlphabet[i])] != i)
            return false;
    return true;
}(), "the alphabet's characters are distinct");

} // namespace

namespace TextEncoder {

QByteArray encodeBytes(QByteArrayView bytes)
{
    QByteArray out;
    // This is ceil(8n/6) characters: for n = 1, (8 + 5) / 6 = 2.
    out.reserve((bytes.size() * 8 + 5) / 6);
    unsigned acc = 0;
    int bits = 0;
    for (const char ch : bytes) {
        acc = (acc << 8) | static_cast<unsigned char>(ch);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.append(EncoderAlphabet[(acc >> bits) & 0x3F]);
        }
        acc &= (1u << bits) - 1;
    }
    // Leftover bits (2 or 4) are padded with zero bits on the right. One byte gives one 6-bit
    // character plus its last 2 bits shifted up by 4, so two characters in all.
    if (bits > 0)
        out.append(EncoderAlphabet[(acc << (6 - bits)) & 0x3F]);
    return out;
}

QByteArray decodeBytes(QByteArrayView encoded)
{
    QByteArray out;
    out.reserve(encoded.size() * 6 / 8);
    unsigned acc = 0;
    int bits = 0;
    for (const char ch : encoded) {
        const int p = Positions[static_cast<unsigned char>(ch)];
        if (p < 0)
            break;
        acc = (acc << 6) | unsigned(p);
        bits += 6;
        // Each 8 gathered bits make a byte. Two characters (12 bits) give one byte, and the 4
        // leftover bits are dropped at the end, which undoes the padding of encodeBytes.
        if (bits >= 8) {
            bits -= 8;
            out.append(static_cast<char>((acc >> bits) & 0xFF));
        }
        acc &= (1u << bits) - 1;
    }
    return out;
}

} // namespace TextEncoder

QString EncodeText(const QString& text)
{
    return QString::fromLatin1(TextEncoder::encodeBytes(text.toUtf8()));
}

QString DecodeText(const QString& encoded)
{
    // Characters beyond Latin-1 are outside the alphabet; '?' stops the decoding there too.
    return QString::fromUtf8(TextEncoder::decodeBytes(encoded.toLatin1()));
}
