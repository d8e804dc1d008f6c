// The Windows-1252 decoder and the text reader that falls back to it.
#include "rules/Windows1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252Test, EveryByteDecodesAsTheEncodingDefines)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain ASCII", QStringLiteral("plain ASCII")},
        {"caf\xE9", QStringLiteral("caf\u00E9")},
        {"\x80 12", QStringLiteral("\u20AC 12")},
        {"\x93quoted\x94 \x96 \x85", QStringLiteral("\u201Cquoted\u201D \u2013 \u2026")},
        {"\x8A\x9A\x9F\x8C\x9C", QStringLiteral("\u0160\u0161\u0178\u0152\u0153")},
        {"\xFF\xA0", QStringLiteral("\u00FF\u00A0")},
        // Unassigned bytes stay as the control of the same value, so nothing is dropped.
        {"a\x81" "b\x9D", QStringLiteral("a\u0081b\u009D")},
        {QByteArray("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Windows1252::decode(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(Windows1252Test, TextIsUtf8WhenItIsValidUtf8AndWindows1252Otherwise)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"caf\xC3\xA9;\xE2\x82\xAC", QStringLiteral("caf\u00E9;\u20AC")},
        {"\xEF\xBB\xBFID;NAME", QStringLiteral("ID;NAME")},
        {"\xEF\xBB\xBF" "caf\xE9", QStringLiteral("caf\u00E9")},
        // One byte that is not UTF-8 makes the whole file Windows-1252.
        {"caf\xC3\xA9 \x80", QStringLiteral("caf\u00C3\u00A9 \u20AC")},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Windows1252::decodeText(c.bytes), c.text) << c.bytes.toHex().constData();
}

} // namespace
