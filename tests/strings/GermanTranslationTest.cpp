// The German translation that ships in "languages/": every text of the catalogue has its German
// text, each keeps the placeholders, line breaks and edge spaces of its English text, and a
// text the translation lacks stays English.
#include "shell/Language.h"
#include "strings/Catalogue.h"
#include "strings/PoFile.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString shippedDir = QStringLiteral(TROVADEX_SOURCE_DIR "/languages");

std::vector<PoEntry> german()
{
    return PoFile::load(shippedDir + QStringLiteral("/de.po"));
}

// The placeholders of a text (%1, %2, ...), sorted.
QStringList placeholders(const QString& text)
{
    // The pattern is static, so it is compiled only once across calls. It matches a percent sign
    // followed by one or more digits, so "%12" is one marker and "%n" is not matched.
    static const QRegularExpression marker(QStringLiteral("%\\d+"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    // Sorting makes the comparison ignore order, since German may move placeholders: "%2 von %1"
    // and "%1 of %2" both give [%1, %2]. Repeats are kept, so "%1 %1" still differs from "%1".
    found.sort();
    return found;
}

} // namespace

// The list is built from the same source-tree directory the other tests read, so de.po must sit
// where Language::available looks for it.
TEST(GermanTranslationTest, TheLanguageListOffersIt)
{
    EXPECT_TRUE(Language::available(shippedDir).contains(QStringLiteral("de")));
}

TEST(GermanTranslationTest, EveryTextOfTheCatalogueHasItsGermanText)
{
    const std::vector<PoEntry> entries = german();
    ASSERT_FALSE(entries.empty()) << "languages/de.po is missing or empty";
    // byId maps each catalogue id, carried in the entry's msgctxt, to its singular German text.
    // pluralsById maps it to the German plural forms.
    QHash<QString, QString> byId;
    QHash<QString, QStringList> pluralsById;
    QStringList problems;
    for (const PoEntry& e : entries) {
        // The plurals are stored before the id checks run, so an entry with a problem still has
        // its forms checked below.
        pluralsById.insert(e.context, e.plurals);
        // The three id problems form an else-if chain, so each entry reports at most one of them.
        // The fuzzy flag is checked on its own and can add a second report.
        if (e.context.isEmpty())
            problems << QStringLiteral("an entry without its id: ") + e.msgid;
        else if (!Catalogue::contains(e.context))
            problems << QStringLiteral("not in the catalogue: ") + e.context;
        else if (byId.contains(e.context))
            problems << QStringLiteral("twice: ") + e.context;
        if (e.fuzzy)
            problems << QStringLiteral("fuzzy: ") + e.context;
        // QHash::insert replaces an existing key, so when an id appears twice, the last entry's
        // text is the one checked in the second pass.
        byId.insert(e.context, e.msgstr);
    }
    // This pass runs from the catalogue side, so it catches ids that have no entry in the file,
    // which the first pass cannot see.
    for (const QString& id : Catalogue::ids()) {
        const QString english = Catalogue::english(id);
        // Ids whose English text is empty need no German text. They are the same ids left out of
        // the translatable count further down.
        if (english.isEmpty())
            continue;
        // QHash::value gives an empty string for an absent key, so a missing entry and an empty
        // msgstr both report "no German text".
        const QString text = byId.value(id);
        if (text.isEmpty()) {
            problems << QStringLiteral("no German text: ") + id;
            continue;
        }
        if (placeholders(text) != placeholders(english))
            problems << QStringLiteral("placeholders differ: ") + id;
        if (text.count(u'\n') != english.count(u'\n'))
            problems << QStringLiteral("line breaks differ: ") + id;
        // Only a literal space at either edge is compared. This matters for texts that are joined
        // to others, such as msg_121, where the expected "Quelle: " keeps its trailing space.
        if (text.startsWith(u' ') != english.startsWith(u' ') || text.endsWith(u' ') != english.endsWith(u' '))
            problems << QStringLiteral("edge spaces differ: ") + id;
        // A text that names a count has German's two forms (one, other), each with the
        // English placeholders.
        const QString englishPlural = Catalogue::plural(id, 2);
        const QStringList forms = pluralsById.value(id);
        // The id counts as having a plural when the English text for a count of 2 differs from the
        // singular. For example, "%1 file" against "%1 files" requires exactly two German forms,
        // while an id whose two English texts are equal must have none.
        if (englishPlural != english && forms.size() != 2)
            problems << QStringLiteral("not both plural forms: ") + id;
        if (englishPlural == english && !forms.isEmpty())
            problems << QStringLiteral("plural forms for a text without: ") + id;
        // Each German form is compared with the placeholders of the English singular, so "%1
        // Datei" and "%1 Dateien" must both carry %1.
        for (const QString& form : forms)
            if (placeholders(form) != placeholders(english))
                problems << QStringLiteral("placeholders of a plural form differ: ") + id;
    }
    // All problems are collected and reported in one message, so a single run lists every faulty
    // id instead of stopping at the first.
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

    // Loaded as the program loads it, every text is German.
    int translatable = 0;
    for (const QString& id : Catalogue::ids())
        translatable += Catalogue::english(id).isEmpty() ? 0 : 1;
    // setTranslation's return is expected to equal the number of ids with English text. This means
    // every translatable id must be taken up from the loaded entries.
    EXPECT_EQ(Catalogue::setTranslation(entries), translatable);
    EXPECT_EQ(tr_("msg_123"), QStringLiteral("Möchten Sie das Programm wirklich beenden?"));
    // A single arg call with four strings fills %1 to %4 in one pass. The expected text shows
    // where the German wording places each of them.
    EXPECT_EQ(tr_("input_number").arg(QStringLiteral("Menge"), QStringLiteral("x"), QStringLiteral(","),
                                      QStringLiteral("1,5")),
              QStringLiteral("„Menge“ ist keine Zahl: „x“ kann nicht übernommen werden.\nGeben Sie Ziffern mit „,“ als "
                             "Dezimaltrennzeichen ein (zum Beispiel 1,5), ohne Leerzeichen oder Buchstaben."));
    EXPECT_EQ(tr_("msg_121"), QStringLiteral("Quelle: ")) << "a trailing space is kept";
    // clearTranslation returns the catalogue to English, which the next line confirms. The other
    // tests call the same static Catalogue functions, so this reset lets them start from English.
    Catalogue::clearTranslation();
    EXPECT_EQ(tr_("msg_123"), QStringLiteral("Are you sure to quit?"));
}

TEST(GermanTranslationTest, ATextTheTranslationLacksStaysEnglish)
{
    // This is a non-const copy, so that entries can be removed from it.
    std::vector<PoEntry> entries = german();
    ASSERT_FALSE(entries.empty());
    const QSet<QString> dropped{QStringLiteral("msg_123"), QStringLiteral("spktab_1")};
    // std::erase_if drops every entry whose context is one of the two ids, leaving the rest of the
    // German file intact.
    std::erase_if(entries, [&](const PoEntry& e) { return dropped.contains(e.context); });
    // A stale entry whose id has gone from the catalogue does no harm either.
    entries.push_back(PoEntry{QStringLiteral("no_such_id"), QStringLiteral("Gone"), QStringLiteral("Weg")});
    // Only part of the file is installed here, plus one entry whose id the catalogue does not
    // know.
    Catalogue::setTranslation(entries);
    // The two dropped ids fall back to their English text.
    EXPECT_EQ(tr_("msg_123"), QStringLiteral("Are you sure to quit?"));
    EXPECT_EQ(tr_("spktab_1"), QStringLiteral("Application"));
    // A kept id is still German, so the fallback works per id and not for the whole translation.
    EXPECT_EQ(tr_("spktab_2"), QStringLiteral("Allgemein"));
    // An id the catalogue lacks comes back as the id itself, even though an entry with that
    // context was loaded.
    EXPECT_EQ(tr_("no_such_id"), QStringLiteral("no_such_id"));
    Catalogue::clearTranslation();
}
