#include "data/Config.h"
#include "shell/CaptionRegistry.h"
#include "shell/Language.h"
#include "strings/Catalogue.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TestFiles::writeAll(dir.filePath(QStringLiteral("language.txt")), "en\nde\n\nhu\n");
        TestFiles::writeAll(dir.filePath(QStringLiteral("de.po")),
                  "msgid \"\"\n"
                  "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                  "\n"
                  "msgctxt \"btnexit_1\"\n"
                  "msgid \"Exit\"\n"
                  "msgstr \"Beenden\"\n"
                  "\n"
                  "msgctxt \"title_2_1\"\n"
                  "msgid \"Date\"\n"
                  "msgstr \"Datum\"\n"
                  "\n"
                  "msgid \"Logout\"\n"
                  "msgstr \"Abmelden\"\n"
                  "\n"
                  "#, fuzzy\n"
                  "msgctxt \"msg_1\"\n"
                  "msgid \"Error\"\n"
                  "msgstr \"Fehlerchen\"\n");
        previousConfig = Config::install(std::make_unique<IniFile>());
    }
    void TearDown() override
    {
        Language::apply(QStringLiteral("en"), dir.path());
        Config::install(std::move(previousConfig));
    }

    QTemporaryDir dir;
    std::unique_ptr<IniFile> previousConfig;
};

} // namespace

TEST_F(LanguageTest, TheListHoldsTheCodesOfTheLanguageFile)
{
    EXPECT_EQ(Language::available(dir.path()),
              QStringList({QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("hu")}));
    EXPECT_TRUE(Language::available(dir.filePath(QStringLiteral("nowhere"))).isEmpty());
}

TEST_F(LanguageTest, SwitchingReCaptionsRegisteredButtonsAndGridTitlesAndBack)
{
    QPushButton btnExit;
    QPushButton btnLogout;
    QStandardItemModel grid(0, 3);
    QTableWidget table(0, 2);
    CaptionRegistry& registry = CaptionRegistry::instance();
    registry.addProperty(&btnExit, "text", QStringLiteral("btnexit_1"));
    registry.addProperty(&btnLogout, "text", QStringLiteral("btnlogout_1"));
    registry.addHeader(&grid, 1, Qt::Horizontal, QStringLiteral("title_2_1"));
    registry.addHeader(&table, 0, QStringLiteral("title_2_1"));
    EXPECT_EQ(btnExit.text(), QStringLiteral("Exit"));
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Date"));

    EXPECT_TRUE(Language::select(QStringLiteral("de"), dir.path()));
    EXPECT_EQ(btnExit.text(), QStringLiteral("Beenden"));
    EXPECT_EQ(btnLogout.text(), QStringLiteral("Abmelden")) << "an entry without context translates by its text";
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Datum"));
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QStringLiteral("Datum"));
    EXPECT_EQ(tr_("msg_1"), QStringLiteral("Error")) << "a fuzzy entry is not used";
    EXPECT_EQ(tr_("spkpanel_1"), QStringLiteral("Abmelden"));
    EXPECT_EQ(Config::instance().read(ConfigKeys::Language), QStringLiteral("de"));
    EXPECT_EQ(Language::current(), QStringLiteral("de"));

    EXPECT_FALSE(Language::apply(QStringLiteral("en"), dir.path()));
    EXPECT_EQ(btnExit.text(), QStringLiteral("Exit"));
    EXPECT_EQ(grid.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Date"));
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QStringLiteral("Date"));
    EXPECT_EQ(Config::instance().read(ConfigKeys::Language), QStringLiteral("de")) << "apply alone stores nothing";
}

TEST_F(LanguageTest, ACodeWithoutATranslationFileLeavesEnglish)
{
    QPushButton btnExit;
    CaptionRegistry::instance().addProperty(&btnExit, "text", QStringLiteral("btnexit_1"));
    ASSERT_TRUE(Language::apply(QStringLiteral("de"), dir.path()));
    for (const char* code : {"hu", "../de", "de/../de", ""}) {
        EXPECT_FALSE(Language::apply(QString::fromLatin1(code), dir.path())) << code;
        EXPECT_EQ(btnExit.text(), QStringLiteral("Exit")) << code;
    }
}

TEST_F(LanguageTest, ADestroyedWidgetLeavesTheRegistry)
{
    CaptionRegistry& registry = CaptionRegistry::instance();
    const int before = registry.size();
    {
        QPushButton gone;
        QStandardItemModel goneModel(0, 1);
        registry.addProperty(&gone, "text", QStringLiteral("btnexit_1"));
        registry.addHeader(&goneModel, 0, Qt::Horizontal, QStringLiteral("title_2_1"));
        EXPECT_EQ(registry.size(), before + 2);
    }
    EXPECT_EQ(registry.size(), before);
    EXPECT_TRUE(Language::apply(QStringLiteral("de"), dir.path()));
}
