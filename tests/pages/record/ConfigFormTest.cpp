// Configuration fields: stored values shown without writing them back, good values written as
// their controls change and heard by the followers of their key, bad numbers refused with
// nothing written.
#include "data/Config.h"
#include "data/ConfigNotice.h"
#include "data/DisplayFormats.h"
#include "pages/record/ConfigForm.h"
#include "support/ScriptedDialogs.h"
#include "support/UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using Kind = Dialogs::Kind;

// Every test starts on a new, empty IniFile installed as the Config, with '.' as the decimal
// separator. TearDown puts back both the previous Config and the previous formats.
class ConfigFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // install hands back the Config it replaces, and TearDown reinstalls it.
        previousConfig = Config::install(std::make_unique<IniFile>());
        savedFormats = DisplayFormats::current();
        DisplayFormats formats = savedFormats;
        // Pinning '.' makes "12.5" a number and "7,5" not one, whatever separator the machine is
        // set to.
        formats.decimalSeparator = QLatin1Char('.');
        DisplayFormats::setCurrent(formats);
    }
    void TearDown() override
    {
        // The form is destroyed first, while the Config it was built on is still installed.
        form.reset();
        DisplayFormats::setCurrent(savedFormats);
        Config::install(std::move(previousConfig));
    }

    // Any earlier form is replaced, so a test may build more than once.
    ConfigForm& build(QList<ConfigFieldDecl> fields)
    {
        form = std::make_unique<ConfigForm>(std::move(fields));
        form->show();
        return *form;
    }
    QLineEdit* edit(const QString& name) const { return form->control<QLineEdit>(name); }
    // The keys the configuration file holds in a section.
    static QStringList stored(const QString& section = QStringLiteral("Settings"))
    {
        // An empty list means nothing has been written to that section.
        return Config::instance().file().readKeys(section);
    }

    // expect queues the dialog a step must show. pending counts the queued dialogs not yet shown,
    // so 0 means each expected dialog appeared.
    ScriptedDialogs dialogs;
    std::unique_ptr<ConfigForm> form;
    std::unique_ptr<IniFile> previousConfig;
    DisplayFormats savedFormats;
};

TEST_F(ConfigFormTest, ANumberFieldRefusesLettersAndWritesNothing)
{
    build({ConfigField::number(ConfigKeys::LimitYellow, "limit2", "reminder_limit_2").atMost(100)});
    int heard = 0;
    QObject follower;
    ConfigNotice::follow(ConfigKeys::LimitYellow, &follower, [&] { ++heard; });

    // Typing alone refuses nothing and writes nothing; the check runs when the field is left,
    // which editingFinished stands for.
    UserInput::type(form.get(), "limit2", "abc");
    EXPECT_TRUE(stored().isEmpty());
    // The expected warning is queued before the emit that raises it.
    dialogs.expect(Kind::Warning, "is not a number: \"abc\"");
    emit edit("limit2")->editingFinished();

    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(heard, 0);
    // With nothing stored, reading gives 75.0, the value the key falls back to.
    EXPECT_EQ(Config::instance().read(ConfigKeys::LimitYellow), 75.0);
    EXPECT_EQ(edit("limit2")->text(), "abc"); // kept for the user to correct
}

// Text pasted into a number field and the field left: what cannot be taken is refused with the
// reason, and nothing is written.
TEST_F(ConfigFormTest, NumberFieldsRefuseWhatTheyCannotTake)
{
    struct Case {
        ConfigFieldDecl field;
        const char* pasted;
        const char* refusal;
    };
    // Worked refusals: 120 is over atMost(100). "7,5" fails because the separator is '.', and an
    // empty text is no number either. DefaultReminderDay takes whole numbers only, so 2.5 is
    // refused, and -3 breaks atLeast(0). 1e12 parses but exceeds 2147483647, the largest 32-bit
    // int.
    const Case cases[] = {
        {ConfigField::number(ConfigKeys::LimitRed, "limit3", "reminder_limit_3").atMost(100), "120",
         "takes at most 100: \"120\""},
        {ConfigField::number(ConfigKeys::LimitRed, "limit3", "reminder_limit_3"), "7,5", "is not a number: \"7,5\""},
        {ConfigField::number(ConfigKeys::LimitRed, "limit3", "reminder_limit_3"), "", "is not a number: \"\""},
        {ConfigField::number(ConfigKeys::DefaultReminderDay, "defreminderday", ""), "2.5",
         "takes whole numbers: \"2.5\""},
        {ConfigField::number(ConfigKeys::DefaultReminderDay, "defreminderday", "").atLeast(0), "-3",
         "takes 0 or more: \"-3\""},
        {ConfigField::number(ConfigKeys::DefaultReminderDay, "defreminderday", ""), "1e12",
         "takes at most 2147483647: \"1e12\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        // Each case gets a new empty file and a new form, so a write left by one case cannot be
        // mistaken for another's.
        Config::install(std::make_unique<IniFile>());
        build({c.field});
        // setText stands for pasting, so no per-key typing is involved; leaving the field is then
        // emitted by hand.
        edit(c.field.objectName)->setText(QString::fromUtf8(c.pasted));
        dialogs.expect(Kind::Warning, QString::fromUtf8(c.refusal));
        emit edit(c.field.objectName)->editingFinished();
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_TRUE(stored().isEmpty()) << stored().join(',').toStdString();
    }
}

// Each kind of field writes its value through Config as the control changes, and the followers
// of that key, and only of that key, hear of it.
TEST_F(ConfigFormTest, GoodValuesAreWrittenAndTheFollowersOfTheirKeyHearIt)
{
    build({
        ConfigField::check(ConfigKeys::Vf2, "Vf2", "main_vf2"),
        ConfigField::number(ConfigKeys::LimitRed, "limit3", "reminder_limit_3").atMost(100),
        ConfigField::number(ConfigKeys::DefaultReminderDay, "defreminderday", ""),
        ConfigField::number(ConfigKeys::DefaultDecimalValue, "defdecimal", ""),
        ConfigField::text(ConfigKeys::CurrencyUnit, "currencyunit", ""),
        ConfigField::pick(ConfigKeys::DefaultDateSeparatorFormat, "cbdateseparator", "",
                          {"/", ".", "-"}),
        ConfigField::pick(ConfigKeys::ToolbarStyle, "toolbarstyle", "", {"a", "b", "c"}),
    });
    std::map<std::string, int> heard;
    QObject follower;
    // The key's name is copied into the callback, and heard counts notices per key name.
    const auto follow = [&](auto key) {
        const std::string name(key.info().name);
        ConfigNotice::follow(key, &follower, [&heard, name] { ++heard[name]; });
    };
    follow(ConfigKeys::Vf2);
    follow(ConfigKeys::LimitRed);
    follow(ConfigKeys::DefaultReminderDay);
    follow(ConfigKeys::DefaultDecimalValue);
    follow(ConfigKeys::CurrencyUnit);
    follow(ConfigKeys::DefaultDateSeparatorFormat);
    follow(ConfigKeys::ToolbarStyle);
    // LimitYellow is followed but has no field, so hearing it would show a notice reaching the
    // wrong key.
    follow(ConfigKeys::LimitYellow); // in no field

    form->control<QCheckBox>("Vf2")->click();
    UserInput::type(form.get(), "limit3", "12.5");
    UserInput::type(form.get(), "defreminderday", "30");
    UserInput::type(form.get(), "defdecimal", "3");
    UserInput::type(form.get(), "currencyunit", "USD");
    // Index 1 of {"/", ".", "-"} is ".", and that text is what gets stored.
    form->control<QComboBox>("cbdateseparator")->setCurrentIndex(1);
    // For this pick, the index 2 is read back, not the text "c".
    form->control<QComboBox>("toolbarstyle")->setCurrentIndex(2);

    const Config& config = Config::instance();
    EXPECT_TRUE(config.read(ConfigKeys::Vf2));
    EXPECT_EQ(config.read(ConfigKeys::LimitRed), 12.5);
    EXPECT_EQ(config.read(ConfigKeys::DefaultReminderDay), 30);
    // DefaultDecimalValue reads back as the text "3", not as a number.
    EXPECT_EQ(config.read(ConfigKeys::DefaultDecimalValue), "3");
    EXPECT_EQ(config.read(ConfigKeys::CurrencyUnit), "USD");
    EXPECT_EQ(config.read(ConfigKeys::DefaultDateSeparatorFormat), ".");
    EXPECT_EQ(config.read(ConfigKeys::ToolbarStyle), 2);
    // At least once, because the number of notices a single change sends is not fixed here.
    for (const char* key : {"Vf2", "LimitRed", "DefaultReminderDay", "DefaultDecimalValue", "CurrencyUnit",
                            "DefaultDateSeparatorFormat", "ToolbarStyle"})
        EXPECT_GE(heard[key], 1) << key;
    EXPECT_EQ(heard["LimitYellow"], 0);
    EXPECT_EQ(dialogs.shown().size(), 0u);
}

TEST_F(ConfigFormTest, StoredValuesAreShownWithoutWritingThemBack)
{
    // Written straight into the file, bypassing Config::write, to stand for values stored in an
    // earlier run.
    Config::instance().file().writeString(QStringLiteral("Settings"), QStringLiteral("LimitYellow"), QStringLiteral("40"));
    Config::instance().file().writeString(QStringLiteral("Settings"), QStringLiteral("DefaultDateSeparatorFormat"),
                                          QStringLiteral("-"));
    build({
        ConfigField::number(ConfigKeys::LimitYellow, "limit2", "reminder_limit_2"),
        ConfigField::number(ConfigKeys::LimitRed, "limit3", "reminder_limit_3"),
        ConfigField::check(ConfigKeys::Vs10, "Vs10", "main_vs10"),
        ConfigField::pick(ConfigKeys::DefaultDateSeparatorFormat, "cbdateseparator", "",
                          {"/", ".", "-"}),
    });

    EXPECT_EQ(edit("limit2")->text(), "40");
    // LimitRed is not stored; the field shows 25, the key's default.
    EXPECT_EQ(edit("limit3")->text(), "25"); // the key's default
    EXPECT_TRUE(form->control<QCheckBox>("Vs10")->isChecked());
    EXPECT_EQ(form->control<QComboBox>("cbdateseparator")->currentText(), "-");
    // Only the two keys written beforehand are in the file, so showing values and defaults wrote
    // nothing.
    EXPECT_EQ(stored(), QStringList({"LimitYellow", "DefaultDateSeparatorFormat"}));
}

// A key written elsewhere shows at once; the field's own write leaves the text as typed.
TEST_F(ConfigFormTest, AFieldShowsAKeyWrittenElsewhereButNotItsOwnWriteBack)
{
    build({ConfigField::number(ConfigKeys::LimitYellow, "limit2", "reminder_limit_2")});

    // A write made through Config reaches the field at once.
    Config::instance().write(ConfigKeys::LimitYellow, 30.0);
    EXPECT_EQ(edit("limit2")->text(), "30");

    // The typed "7.50" stays as typed, not redrawn as "7.5", while the stored value is 7.5.
    UserInput::type(form.get(), "limit2", "7.50");
    EXPECT_EQ(edit("limit2")->text(), "7.50");
    EXPECT_EQ(Config::instance().read(ConfigKeys::LimitYellow), 7.5);
}

TEST_F(ConfigFormTest, ASecretIsTypedMaskedAndStoredEncoded)
{
    build({ConfigField::text(ConfigKeys::EmailSMTPPassword, "esmtppassword", "")});
    EXPECT_EQ(edit("esmtppassword")->echoMode(), QLineEdit::Password);

    UserInput::type(form.get(), "esmtppassword", "s3cret");

    // The raw text in the Email section must differ from what was typed, while Config::read gives
    // back the typed text.
    const QString raw = Config::instance().file().readString(QStringLiteral("Email"), QStringLiteral("EmailSMTPPassword"), {});
    EXPECT_FALSE(raw.isEmpty());
    EXPECT_NE(raw, "s3cret");
    EXPECT_EQ(Config::instance().read(ConfigKeys::EmailSMTPPassword), "s3cret");
}

} // namespace
