/*
 * Checks the built-in catalogue that maps ids to English texts, lookups through tr_ and trn_, and
 * parsing of the catalogue's tab-separated format with its escapes and error reports. It also
 * covers plural choice once a .po translation is set, and the catalogue's state is cleared again
 * at the end of that test. A final test scans the source tree so that every id used in code has an
 * entry.
 */
#include "strings/Catalogue.h"
#include "strings/PoFile.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

TEST(CatalogueTest, TheBuiltInCatalogueReadsWithoutProblems)
{
    // Parse problems of the built-in catalogue are joined into the failure message, so a failure
    // shows all of them.
    EXPECT_TRUE(Catalogue::problems().isEmpty()) << Catalogue::problems().join(u'\n').toStdString();
    // More than 100 ids shows the catalogue was actually loaded.
    EXPECT_GT(Catalogue::ids().size(), 100);
}

TEST(CatalogueTest, TextsAreTheSystemsOwnExactly)
{
    // The cases include "errmsg_10", whose text is empty, yet the id is still contained.
    const struct {
        const char* id;
        const char* text;
    } cases[] = {
        {"msg_1", "Error"},
        {"msg_240", "You are about to leave a record WITHOUT SAVING! Please note, that all unsaved modifications "
                    "of the given record will be CANCELLED!"},
        {"msg_252", "Remaining backup (%)"},
        {"errmsg_1", "ERROR"},
        {"errmsg_9", "Possible solution: you should give an existing value which is coming from another table! "
                     "Probably the linked data is incorrect. Try to find and eliminate the reason of the different "
                     "entries."},
        {"errmsg_10", ""},
        {"spktab_5", "Calculators & Reports"},
        {"spkpanel_14", "Maintenance"},
        {"mbtn54_1", "Movements"},
        {"title_2_1", "Date"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Catalogue::contains(QString::fromLatin1(c.id))) << c.id;
        EXPECT_EQ(tr_(c.id), QString::fromUtf8(c.text)) << c.id;
    }
}

TEST(CatalogueTest, AMissingIdShowsItself)
{
    EXPECT_FALSE(Catalogue::contains(QStringLiteral("msg_99999")));
    // An unknown id is returned as its own text, so it stays visible on screen.
    EXPECT_EQ(tr_("msg_99999"), QStringLiteral("msg_99999"));
}

TEST(CatalogueTest, ParseReadsThePluralAfterASecondTab)
{
    // Each line is the id, a tab, the text and, after an optional second tab, the plural. An
    // escaped \t inside a text is a tab character and does not separate the plural.
    const Catalogue::Parsed p = Catalogue::parse(QStringLiteral("n_1\t%1 row\t%1 rows\n"
                                                                "n_2\tno plural\n"
                                                                "n_3\tA\\tB\tAs\\tBs\n"));
    EXPECT_TRUE(p.problems.isEmpty());
    EXPECT_EQ(p.texts.value(QStringLiteral("n_1")), QStringLiteral("%1 row"));
    EXPECT_EQ(p.plurals.value(QStringLiteral("n_1")), QStringLiteral("%1 rows"));
    EXPECT_FALSE(p.plurals.contains(QStringLiteral("n_2")));
    EXPECT_EQ(p.texts.value(QStringLiteral("n_3")), QStringLiteral("A\tB"));
    EXPECT_EQ(p.plurals.value(QStringLiteral("n_3")), QStringLiteral("As\tBs"));
}

// A count picks its form: English's singular for one only, a translation's forms by its rule.
TEST(CatalogueTest, ACountPicksTheFormOfItsLanguage)
{
    // English uses the singular only for 1, so 0 and 21 take the plural.
    const struct {
        quint64 count;
        const char* english;
        const char* translated; // by a rule of three forms
    } cases[] = {{0, "0 rows have been refused", "0 zero"},
                 {1, "1 row has been refused", "1 one"},
                 {2, "2 rows have been refused", "2 many"},
                 {21, "21 rows have been refused", "21 many"}};
    for (const auto& c : cases)
        EXPECT_EQ(trn_("imp_done_refused", c.count).arg(c.count), QString::fromUtf8(c.english)) << c.count;

    // The rule maps 0 to form 0, 1 to form 1 and anything else to form 2; for example 21 fails
    // n==0 and n==1 and gets form 2, "many".
    Catalogue::setTranslation(PoFile::parse(QStringLiteral(
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Plural-Forms: nplurals=3; plural=n==0 ? 0 : n==1 ? 1 : 2;\\n\"\n"
        "\n"
        "msgctxt \"imp_done_refused\"\n"
        "msgid \"%1 row has been refused\"\n"
        "msgid_plural \"%1 rows have been refused\"\n"
        "msgstr[0] \"%1 zero\"\n"
        "msgstr[1] \"%1 one\"\n"
        "msgstr[2] \"%1 many\"\n"
        "\n"
        "msgctxt \"imp_done_added\"\n"
        "msgid \"%1 row has been added to the vehicle\"\n"
        "msgid_plural \"%1 rows have been added to the vehicle\"\n"
        "msgstr[0] \"%1 only one form of three\"\n"
        "\n"
        "msgctxt \"msg_1\"\n"
        "msgid \"Error\"\n"
        "msgstr \"Fehler\"\n")));
    for (const auto& c : cases)
        EXPECT_EQ(trn_("imp_done_refused", c.count).arg(c.count), QString::fromUtf8(c.translated)) << c.count;
    // A translation that lacks forms of its rule is left out: English stays.
    EXPECT_EQ(trn_("imp_done_added", 1).arg(1), QStringLiteral("1 row has been added to the vehicle"));
    // This entry has one msgstr where its rule needs three, so it is dropped and both counts fall
    // back to English.
    EXPECT_EQ(trn_("imp_done_added", 4).arg(4), QStringLiteral("4 rows have been added to the vehicle"));
    // A text without plural forms is the same for every count.
    EXPECT_EQ(trn_("msg_1", 3), QStringLiteral("Fehler"));
    // The translation is process-wide, so it must be cleared here or later tests would see German.
    Catalogue::clearTranslation();
    EXPECT_EQ(trn_("imp_done_refused", 1).arg(1), QStringLiteral("1 row has been refused"));
}

TEST(CatalogueTest, ParseReadsEntriesAndReportsBadLines)
{
    const Catalogue::Parsed p = Catalogue::parse(QStringLiteral("# comment\n"
                                                                "\n"
                                                                "a_1\t lead and trail \n"
                                                                "a_2\tline\\nbreak, tab\\tand \\\\n\r\n"
                                                                "a_3\t\n"
                                                                "no tab here\n"
                                                                "a_1\tagain\n"
                                                                " a_4\tspaced id\n"));
    // The order lists ids by their first appearance only, with the rejected lines left out.
    EXPECT_EQ(p.order, QStringList({QStringLiteral("a_1"), QStringLiteral("a_2"), QStringLiteral("a_3")}));
    EXPECT_EQ(p.texts.value(QStringLiteral("a_1")), QStringLiteral(" lead and trail "));
    EXPECT_EQ(p.texts.value(QStringLiteral("a_2")), QStringLiteral("line\nbreak, tab\tand \\n"));
    EXPECT_EQ(p.texts.value(QStringLiteral("a_3")), QString());
    ASSERT_EQ(p.problems.size(), 3);
    EXPECT_TRUE(p.problems[0].startsWith(QStringLiteral("line 6:")));
    EXPECT_TRUE(p.problems[1].contains(QStringLiteral("a_1 appears again")));
    EXPECT_TRUE(p.problems[2].startsWith(QStringLiteral("line 8:")));
}

// Every id that the code looks up with tr_("...") is in the catalogue, so no id shows on
// screen in place of its text.
TEST(CatalogueTest, EveryIdUsedInTheCodeIsInTheCatalogue)
{
    // Matches tr_( or trn_( followed by a quoted id and then a comma or closing parenthesis; the
    // id is in capture group 1.
    static const QRegularExpression use(QStringLiteral(R"(\btrn?_\(\s*"([A-Za-z0-9_]+)\"\s*[,)])"));
    QStringList missing;
    QDirIterator it(QStringLiteral(TROVADEX_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // Unreadable files are skipped rather than failing the scan.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = use.globalMatch(text); m.hasNext();) {
            const QString id = m.next().captured(1);
            if (!Catalogue::contains(id))
                missing.append(id + QStringLiteral(" in ") + it.fileName());
        }
    }
    // Each missing id is listed with the file name it was found in.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}
