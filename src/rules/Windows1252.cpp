/*
 * Turns bytes into text. decode maps each byte to one UTF-16 unit, using the table for 0x80 to
 * 0x9F; decodeText tries UTF-8 first and falls back to decode.
 */
#include "rules/Windows1252.h"

#include <QStringDecoder>

#include <array>

namespace Windows1252 {

namespace {

// 0x80 to 0x9F; 0 marks a byte the encoding leaves unassigned.
constexpr std::array<char16_t, 32> high = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        char16_t unit = byte;
        // A 0 entry keeps the byte's own value as the unit, so every byte gives exactly one
        // character.
        if (byte >= 0x80 && byte <= 0x9F && high[byte - 0x80] != 0)
            unit = high[byte - 0x80];
        text.append(QChar(unit));
    }
    return text;
}

QString decodeText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Any invalid sequence sets the error flag, and then the whole input, with the mark already
    // dropped, is read as Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decode(bytes);
}

} // namespace Windows1252
