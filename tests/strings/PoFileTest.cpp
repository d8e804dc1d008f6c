#include "strings/PoFile.h"

#include <gtest/gtest.h>

TEST(PoFileTest, ReadsContextsMultiLineStringsAndEscapes)
{
    const std::vector<PoEntry> entries = PoFile::parse(QStringLiteral(
        "# header\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\n"
        "#: main.msg_1\n"
        "msgctxt \"msg_1\"\n"
        "msgid \"Error\"\n"
        "msgstr \"Fehler\"\n"
        "\n"
        "msgctxt \"msg_240\"\n"
        "msgid \"\"\n"
        "\"You are about to leave \"\n"
        "\"a record\"\n"
        "msgstr \"\"\n"
        "\"Sie verlassen \\\"einen\\\" \"\n"
        "\"Datensatz\\nohne Speichern \\\\ jetzt\"\n"
        "\n"
        "#, fuzzy\n"
        "msgid \"Save\"\n"
        "msgstr \"Sichern\"\n"
        "msgid \"Delete\"\n"
        "msgstr \"L\u00f6schen\"\n"
        "#~ msgid \"Old\"\n"
        "#~ msgstr \"Alt\"\n"
        "msgid \"One file\"\n"
        "msgid_plural \"%n files\"\n"
        "msgstr[0] \"Eine Datei\"\n"
        "msgstr[1] \"%n Dateien\"\n"));

    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].context, QStringLiteral("msg_1"));
    EXPECT_EQ(entries[0].msgid, QStringLiteral("Error"));
    EXPECT_EQ(entries[0].msgstr, QStringLiteral("Fehler"));
    EXPECT_FALSE(entries[0].fuzzy);

    EXPECT_EQ(entries[1].msgid, QStringLiteral("You are about to leave a record"));
    EXPECT_EQ(entries[1].msgstr, QStringLiteral("Sie verlassen \"einen\" Datensatz\nohne Speichern \\ jetzt"));

    EXPECT_TRUE(entries[2].context.isEmpty());
    EXPECT_EQ(entries[2].msgid, QStringLiteral("Save"));
    EXPECT_TRUE(entries[2].fuzzy);

    EXPECT_EQ(entries[3].msgstr, QStringLiteral("L\u00f6schen"));
    EXPECT_FALSE(entries[3].fuzzy) << "the flag of one entry does not carry to the next";

    EXPECT_EQ(entries[4].msgid, QStringLiteral("One file"));
    EXPECT_EQ(entries[4].msgstr, QStringLiteral("Eine Datei"));
}

TEST(PoFileTest, AMissingFileGivesNoEntries)
{
    EXPECT_TRUE(PoFile::load(QStringLiteral("/nonexistent/de.po")).empty());
}
