/*
 * Checks that switching the language re-captions registered widgets from the .po files found in a
 * directory, leaves English where a code has no file, and also switches Qt's own texts, calendar
 * month names and per-language files. The caption registry and the installed config are
 * process-wide. SetUp writes a language list and a German catalogue into a temporary directory and
 * installs a fresh IniFile, keeping the previous config. TearDown applies English and puts that
 * config back, so each test starts and ends in English with the program's settings untouched.
 */
#include "data/Config.h"
#include "pages/record/DateEdit.h"
#include "shell/CaptionRegistry.h"
#include "shell/Language.h"
#include "strings/Catalogue.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The blank line between "de" and "hu" is expected to be skipped, so the list test gets
        // three codes, not four.
        TestFiles::writeAll(dir.filePath(QStringLiteral("language.txt")), "en\nde\n\nhu\n");
        // The German file holds a charset header, two entries keyed by catalogue id in msgctxt,
        // one entry without context that is matched by its English text "Logout", and a fuzzy
        // entry that the tests expect to be ignored.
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
        // Keeps what install hands back, so TearDown can reinstall it and the tests' settings
        // never reach the real config.
        previousConfig = Config::install(std::make_unique<IniFile>());
    }
    void TearDown() override
    {
        // Captions are held by the shared CaptionRegistry, so the language must be set back before
        // the next test registers widgets.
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
    // A directory without a language list yields an empty list rather than an error.
    EXPECT_TRUE(Language::available(dir.filePath(QStringLiteral("nowhere"))).isEmpty());
}

TEST_F(LanguageTest, SwitchingReCaptionsRegisteredButtonsAndGridTitlesAndBack)
{
    QPushButton btnExit;
    QPushButton btnLogout;
    QTableWidget table(0, 2);
    CaptionRegistry& registry = CaptionRegistry::instance();
    // Registering captions the widget at once in the language in force, which is why the English
    // texts are already there two lines later.
    registry.addProperty(&btnExit, "text", QStringLiteral("btnexit_1"));
    registry.addProperty(&btnLogout, "text", QStringLiteral("btnlogout_1"));
    registry.addHeader(&table, 0, QStringLiteral("title_2_1"));
    EXPECT_EQ(btnExit.text(), QStringLiteral("Exit"));
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QStringLiteral("Date"));
    // Remembered so the end of the test can show that applying a language writes nothing to the
    // config.
    const QString configured = Config::instance().read(ConfigKeys::Language);

    // True because de.po exists; "en" has no file in the directory, so going back at the end
    // returns false yet still restores the English captions.
    EXPECT_TRUE(Language::apply(QStringLiteral("de"), dir.path()));
    EXPECT_EQ(btnExit.text(), QStringLiteral("Beenden"));
    EXPECT_EQ(btnLogout.text(), QStringLiteral("Abmelden")) << "an entry without context translates by its text";
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QStringLiteral("Datum"));
    // The fuzzy "Fehlerchen" is skipped, so the built-in English text is returned.
    EXPECT_EQ(tr_("msg_1"), QStringLiteral("Error")) << "a fuzzy entry is not used";
    // "spkpanel_1" has no entry of its own in de.po; it is expected to get "Abmelden" from the
    // context-less entry, which works only if its English text is "Logout".
    EXPECT_EQ(tr_("spkpanel_1"), QStringLiteral("Abmelden"));

    EXPECT_FALSE(Language::apply(QStringLiteral("en"), dir.path()));
    EXPECT_EQ(btnExit.text(), QStringLiteral("Exit"));
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QStringLiteral("Date"));
    EXPECT_EQ(Config::instance().read(ConfigKeys::Language), configured) << "applying stores nothing";
}

TEST_F(LanguageTest, ACodeWithoutATranslationFileLeavesEnglish)
{
    QPushButton btnExit;
    CaptionRegistry::instance().addProperty(&btnExit, "text", QStringLiteral("btnexit_1"));
    // German is put in force first, so each refused code below must actively revert the caption to
    // English, not merely leave it as it was.
    ASSERT_TRUE(Language::apply(QStringLiteral("de"), dir.path()));
    // "hu" is listed but has no .po file; the other codes reach outside or around the directory or
    // are empty. Each is expected to return false and fall back to English.
    for (const char* code : {"hu", "../de", "de/../de", ""}) {
        EXPECT_FALSE(Language::apply(QString::fromLatin1(code), dir.path())) << code;
        EXPECT_EQ(btnExit.text(), QStringLiteral("Exit")) << code;
    }
}

TEST_F(LanguageTest, ADestroyedWidgetLeavesTheRegistry)
{
    CaptionRegistry& registry = CaptionRegistry::instance();
    // The registry is a singleton that other tests also fill, so its size is compared relative to
    // this starting count.
    const int before = registry.size();
    {
        QPushButton gone;
        QTableWidget goneTable(0, 1);
        registry.addProperty(&gone, "text", QStringLiteral("btnexit_1"));
        registry.addHeader(&goneTable, 0, QStringLiteral("title_2_1"));
        EXPECT_EQ(registry.size(), before + 2);
    }
    // Both entries are gone once their widgets are destroyed at the end of the block.
    EXPECT_EQ(registry.size(), before);
    // Applying afterwards still works with those entries removed.
    EXPECT_TRUE(Language::apply(QStringLiteral("de"), dir.path()));
}

// Qt's own texts (here a message box's standard button) follow a language with a translation;
// a code without one leaves them English, as it leaves the program's.
TEST_F(LanguageTest, QtsOwnTextsFollowTheLanguage)
{
    const QDir qtTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Qt's German .qm file ships separately, so without it the test cannot observe a switch and is
    // skipped.
    if (!qtTranslations.exists(QStringLiteral("qtbase_de.qm")))
        GTEST_SKIP() << "Qt's German translation is not installed (qt6-translations-l10n)";
    const struct {
        const char* code;
        const char* cancel;
    } cases[] = {{"de", "Abbrechen"}, {"hu", "Cancel"}, {"de", "Abbrechen"}, {"en", "Cancel"}};
    for (const auto& c : cases) {
        Language::apply(QString::fromLatin1(c.code), dir.path());
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8(c.cancel)) << c.code;
    }
}

// The calendars name the months in the language in force, also a calendar made before the
// switch; the default locale, and so the numbers' separator, stays as it was.
TEST_F(LanguageTest, CalendarsNameTheMonthsInTheLanguageAndNumbersKeepTheirSeparator)
{
    // Captured before any switch; each case compares the decimal point against it.
    const QLocale before;
    DateEdit own;
    own.setStoredValue(QStringLiteral("2024-03-05"));
    std::unique_ptr<QDateEdit> plain(DateEdit::withCalendar(QStringLiteral("plain")));
    plain->setDate(QDate(2024, 3, 5));
    // The month button of the calendar popup that the widget opens.
    const auto monthShown = [](QWidget* opener, const std::function<void()>& open) {
        QString month;
        QTimer look;
        look.setSingleShot(true);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            auto* button = popup ? popup->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")) : nullptr;
            month = button ? button->text() : QStringLiteral("<no calendar>");
            if (popup)
                popup->close();
        });
        look.start(0);
        opener->show();
        open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !month.isEmpty(); }, 5000)) << "no calendar opened";
        return month;
    };
    // The program's DateEdit opens its calendar from its own tool button, not from the edit.
    const auto ownPopup = [&] { QTest::mouseClick(own.findChild<QToolButton*>(), Qt::LeftButton); };
    // A press on the drop-down arrow at the right end of the edit.
    const auto plainPopup = [&] {
        QTest::mouseClick(plain.get(), Qt::LeftButton, {}, QPoint(plain->width() - 4, plain->height() / 2));
    };
    const struct {
        const char* code;
        bool own;
        const char* march;
    } cases[] = {{"de", true, "März"}, {"de", false, "März"}, {"en", true, "March"}, {"en", false, "March"}};
    for (const auto& c : cases) {
        Language::apply(QString::fromLatin1(c.code), dir.path());
        const QString month = c.own ? monthShown(&own, ownPopup) : monthShown(plain.get(), plainPopup);
        EXPECT_EQ(month, QString::fromUtf8(c.march)) << c.code << (c.own ? " own" : " plain");
        // Only the translation changes, not the default locale, so for example "," stays "," in
        // German.
        EXPECT_EQ(QLocale().decimalPoint(), before.decimalPoint()) << c.code;
        // The stored ISO text of the own edit is not re-formatted by a language switch.
        EXPECT_EQ(own.text(), QStringLiteral("2024-03-05")) << c.code;
    }
}

// A file drawn per language is the language's own where there is one, else the English one.
TEST_F(LanguageTest, AFileDrawnPerLanguageIsTheLanguagesOwnWhereThereIsOne)
{
    // English files sit at the top of "doc" and German ones in "doc/de"; "hu" has no subfolder, so
    // it expects the top-level file.
    const QDir doc(dir.filePath(QStringLiteral("doc")));
    ASSERT_TRUE(doc.mkpath(QStringLiteral("de")));
    TestFiles::writeAll(doc.filePath(QStringLiteral("guide.png")), "en");
    TestFiles::writeAll(doc.filePath(QStringLiteral("de/guide.png")), "de");
    const struct {
        const char* code;
        const char* file;
    } cases[] = {{"de", "de/guide.png"}, {"en", "guide.png"}, {"hu", "guide.png"}};
    for (const auto& c : cases) {
        Language::apply(QString::fromLatin1(c.code), dir.path());
        EXPECT_EQ(Language::file(doc.path(), QStringLiteral("guide.png")), doc.filePath(QLatin1String(c.file))) << c.code;
    }
}
