#include "strings/Catalogue.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

TEST(CatalogueTest, TheBuiltInCatalogueReadsWithoutProblems)
{
    EXPECT_TRUE(Catalogue::problems().isEmpty()) << Catalogue::problems().join(u'\n').toStdString();
    EXPECT_GT(Catalogue::ids().size(), 100);
}

TEST(CatalogueTest, TextsAreTheSystemsOwnExactly)
{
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
    EXPECT_EQ(tr_("msg_99999"), QStringLiteral("msg_99999"));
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
    static const QRegularExpression use(QStringLiteral(R"(\btr_\(\s*"([A-Za-z0-9_]+)\"\s*\))"));
    QStringList missing;
    QDirIterator it(QStringLiteral(TROVADEX_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = use.globalMatch(text); m.hasNext();) {
            const QString id = m.next().captured(1);
            if (!Catalogue::contains(id))
                missing.append(id + QStringLiteral(" in ") + it.fileName());
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}
