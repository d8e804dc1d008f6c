/*
 * Gettext PO text is parsed with PoFile::parse, and the tests check the entries it returns. These
 * checks cover contexts, quoted lines joined across several lines, decoded escapes, the fuzzy
 * flag, and that the header entry and obsolete "#~" entries are skipped. A second test checks that
 * a plural entry keeps all its msgstr[i] forms along with the header's Plural-Forms rule, while a
 * plain entry gets neither. A missing file passed to PoFile::load yields no entries.
 */
#include "strings/PoFile.h"

#include <gtest/gtest.h>

TEST(PoFileTest, ReadsContextsMultiLineStringsAndEscapes)
{
    // The text holds a header entry with an empty msgid, five real entries and one obsolete entry.
    // Only the five real entries are expected back.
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

    // Adjacent quoted lines are joined with nothing between them, so the trailing space inside
    // "leave " supplies the word gap.
    EXPECT_EQ(entries[1].msgid, QStringLiteral("You are about to leave a record"));
    EXPECT_EQ(entries[1].msgstr, QStringLiteral("Sie verlassen \"einen\" Datensatz\nohne Speichern \\ jetzt"));

    // An entry without msgctxt gets an empty context.
    EXPECT_TRUE(entries[2].context.isEmpty());
    EXPECT_EQ(entries[2].msgid, QStringLiteral("Save"));
    EXPECT_TRUE(entries[2].fuzzy);

    EXPECT_EQ(entries[3].msgstr, QStringLiteral("L\u00f6schen"));
    EXPECT_FALSE(entries[3].fuzzy) << "the flag of one entry does not carry to the next";

    EXPECT_EQ(entries[4].msgid, QStringLiteral("One file"));
    // For a plural entry, msgstr holds the first form, msgstr[0].
    EXPECT_EQ(entries[4].msgstr, QStringLiteral("Eine Datei"));
}

TEST(PoFileTest, APluralEntryKeepsItsFormsAndTheHeadersRule)
{
    const std::vector<PoEntry> entries = PoFile::parse(QStringLiteral(
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Language: pl\\n\"\n"
        "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 ? 1 : 2);\\n\"\n"
        "\n"
        "msgctxt \"n_1\"\n"
        "msgid \"%1 file\"\n"
        "msgid_plural \"%1 files\"\n"
        "msgstr[0] \"%1 plik\"\n"
        "msgstr[1] \"%1 \"\n"
        "\"pliki\"\n"
        "msgstr[2] \"%1 plik\u00f3w\"\n"
        "\n"
        "msgctxt \"n_2\"\n"
        "msgid \"Plain\"\n"
        "msgstr \"Zwykły\"\n"));
    ASSERT_EQ(entries.size(), 2u);
    // msgstr[1] is written across two quoted lines, "%1 " and "pliki", which are joined into one
    // form.
    EXPECT_EQ(entries[0].plurals,
              QStringList({QStringLiteral("%1 plik"), QStringLiteral("%1 pliki"), QStringLiteral("%1 plik\u00f3w")}));
    EXPECT_EQ(entries[0].msgstr, QStringLiteral("%1 plik"));
    // The rule is the Plural-Forms value from the header, without the key and without the trailing
    // "\n" escape.
    EXPECT_EQ(entries[0].pluralForms, QStringLiteral("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 ? 1 : 2);"));
    EXPECT_TRUE(entries[1].plurals.isEmpty());
    // A singular entry gets no forms and no rule, even though the header declares one.
    EXPECT_TRUE(entries[1].pluralForms.isEmpty());
}

TEST(PoFileTest, AMissingFileGivesNoEntries)
{
    EXPECT_TRUE(PoFile::load(QStringLiteral("/nonexistent/de.po")).empty());
}
