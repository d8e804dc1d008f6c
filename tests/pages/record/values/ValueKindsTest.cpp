// Every value kind through every binder it serves: made, showing a stored value, read back in
// stored form, and refusing a typed text it cannot take. Numbers are typed with a decimal comma
// here, so that a kind reading with a fixed separator fails.
#include "data/Config.h"
#include "data/DisplayFormats.h"
#include "pages/record/ConfigForm.h"
#include "pages/record/PickCombo.h"
#include "pages/record/values/PlainValues.h"
#include "pages/record/values/ValueKind.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Kind = Dialogs::Kind;

// One value kind under test, with the stored value it shows, the text it shows that value as, a
// typed text and the stored value that text reads back as, and an optional text the kind refuses
// together with a piece of the refusal message.
struct KindCase {
    const char* name;
    ValueKindPtr kind;
    QVariant stored;       // shown ...
    QString shown;         // ... as this text, and read back as `stored`
    QString typed;         // a text put in as the user types it ...
    QVariant typedValue;   // ... read as this stored value
    const char* refused;   // a text the kind refuses (nullptr: it refuses nothing) ...
    const char* refusal;   // ... with this in its message
};

// Formats a day with the short date format in force when it is called, so the expected date texts
// follow whatever SetUp installed.
QString shortDate(const QDate& day)
{
    return day.toString(DisplayFormats::current().shortDateFormat);
}

// The cases, made once the decimal comma is in force.
std::vector<KindCase> kindCases()
{
    // These are computed inside kindCases rather than at namespace scope, because the dd.MM.yyyy
    // format only holds after SetUp; for example, 2024-03-01 becomes "01.03.2024".
    const QString march1 = shortDate(QDate(2024, 3, 1));
    const QString may31 = shortDate(QDate(2024, 5, 31));
    return {
        {"text", Values::text(), "Oil", "Oil", "", QVariant(), nullptr, nullptr},
        {"number", Values::number(), 12.5, "12,5", "7,25", 7.25, "7.5x", "is not a number: \"7.5x\""},
        {"empty number", Values::number(), QVariant(), "", "", QVariant(), "abc", "is not a number: \"abc\""},
        {"needed number", Values::number({.required = true}), 3.0, "3", "0", 0.0, "", "is not a number: \"\""},
        {"bounded number", Values::number({.minimum = 0, .maximum = 100, .whole = true}), 40.0, "40", "100", 100.0,
         "120", "takes at most 100: \"120\""},
        {"whole number", Values::number({.whole = true}), 4.0, "4", "-2", -2.0, "2,5", "takes whole numbers: \"2,5\""},
        {"memo", Values::memo(), "two\nlines", "two\nlines", "", QVariant(), nullptr, nullptr},
        {"date", Values::date(), "2024-03-01", march1, may31, "2024-05-31", "31-31-31", "is not a date: \"31-31-31\""},
        {"check", Values::check(), 1, "1", "", 0, nullptr, nullptr},
        {"pick", Values::pick(), "Diesel", "Diesel", "", QVariant(), nullptr, nullptr},
        {"items by position", Values::items({"a", "b", "c"}, false, true), 2, "c", "b", 1, nullptr, nullptr},
        {"items by text", Values::items({"/", ".", "-"}, false, false), ".", ".", "-", "-", nullptr, nullptr},
    };
}

// Puts a decimal comma and dd.MM.yyyy in force for each test and restores the previous formats
// afterwards, so other tests are not affected.
class ValueKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The formats are copied, not referenced, so TearDown can put back exactly what was
        // current before.
        saved = DisplayFormats::current();
        DisplayFormats formats = saved;
        formats.decimalSeparator = QLatin1Char(',');
        formats.shortDateFormat = QStringLiteral("dd.MM.yyyy");
        DisplayFormats::setCurrent(formats);
    }
    void TearDown() override { DisplayFormats::setCurrent(saved); }

    DisplayFormats saved;
    // Warnings raised by the kinds go to these scripted dialogs, so a test can state which warning
    // it expects and then check that it was consumed.
    ScriptedDialogs dialogs;
    // Owns every widget the kinds make, which is why the loops create widgets without freeing
    // them.
    QWidget parent;
};

// The kind itself: make, show, read back, a typed text, a refusal, enabling.
TEST_F(ValueKindsTest, EachKindMakesShowsReadsAndRefuses)
{
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        // make must parent the widget to the given parent, which the next check confirms.
        QWidget* widget = c.kind->make(&parent);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parent(), &parent);
        // The pick case stores "Diesel", so the combo is given items that include it before the
        // value is shown.
        if (auto* pick = qobject_cast<PickCombo*>(widget))
            pick->setItems({"Diesel", "Petrol"});

        c.kind->show(widget, c.stored);
        EXPECT_EQ(c.kind->text(widget), c.shown);
        // "Amount" is the caption passed to read; the refusal message must contain it, as checked
        // below.
        ValueRead read = c.kind->read(widget, {"Amount"});
        ASSERT_TRUE(read.ok()) << read.refusal.toStdString();
        ASSERT_TRUE(read.value.has_value());
        EXPECT_EQ(*read.value, c.stored);

        c.kind->setText(widget, c.typed);
        read = c.kind->read(widget, {"Amount"});
        ASSERT_TRUE(read.ok()) << read.refusal.toStdString();
        // value_or("none") separates a read that produced no value from one that produced a null
        // QVariant. Typing "" into the empty-number or text case must give a present, null value,
        // not an absent one.
        EXPECT_EQ(read.value.value_or(QVariant("none")), c.typedValue);

        if (c.refused) {
            c.kind->setText(widget, QString::fromUtf8(c.refused));
            read = c.kind->read(widget, {"Amount"});
            EXPECT_FALSE(read.ok());
            // A refused read carries a message but no value, so a caller cannot write a half-read
            // value.
            EXPECT_FALSE(read.value.has_value());
            EXPECT_TRUE(read.refusal.contains(QString::fromUtf8(c.refusal))) << read.refusal.toStdString();
            EXPECT_TRUE(read.refusal.contains("Amount")) << read.refusal.toStdString();
        }

        // Enabling is checked in both directions, so a kind that only ever disables its widget
        // fails the test.
        c.kind->enable(widget, false);
        EXPECT_FALSE(widget->isEnabled());
        c.kind->enable(widget, true);
        EXPECT_TRUE(widget->isEnabled());
    }
}

// Kinds that only show: nothing is read from them, nothing is refused.
TEST_F(ValueKindsTest, ShownOnlyKindsGiveNothingToTake)
{
    // Even after a value is shown, these kinds read as ok with no value: there is nothing to save,
    // and nothing is refused.
    for (const ValueKindPtr& kind : {Values::readOnly(), Values::picture()}) {
        QWidget* widget = kind->make(&parent);
        kind->show(widget, "shown");
        const ValueRead read = kind->read(widget, {"Shown"});
        EXPECT_FALSE(kind->editable());
        EXPECT_TRUE(read.ok());
        EXPECT_FALSE(read.value.has_value());
    }
    // The read-only kind still reports its shown text through text(), even though read() gives
    // nothing.
    QWidget* readOnly = Values::readOnly()->make(&parent);
    Values::readOnly()->show(readOnly, "shown");
    EXPECT_EQ(Values::readOnly()->text(readOnly), "shown");
}

// Radio buttons stand for their values; none is checked for a value none holds.
TEST_F(ValueKindsTest, RadiosReadTheCheckedButtonsValue)
{
    // Each radio pairs a stored value with a label; showing 2 checks the "heavy" button.
    const ValueKindPtr kind = Values::radios({{1, "light", ""}, {2, "heavy", ""}});
    QWidget* widget = kind->make(&parent);
    kind->show(widget, 2);
    EXPECT_EQ(kind->read(widget, {}).value, QVariant(2));
    // 7 matches no radio, so no button stays checked and the read value is a present but null
    // QVariant.
    kind->show(widget, 7);
    EXPECT_EQ(kind->read(widget, {}).value, QVariant());
    EXPECT_TRUE(kind->captionInside());
}

// The plain values of a page's inputs: the same kinds by object name, a refusal told at the
// input with its caption, and clearing.
TEST_F(ValueKindsTest, PlainValuesReadByNameAndRefuseAtTheInput)
{
    // The same cases run again through PlainValues, which looks each kind up by the object name
    // "input" rather than by widget.
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        PlainValues inputs;
        // The test supplies no caption other than this second argument, yet the warning checked
        // below must contain "Amount of payment".
        QWidget* widget = inputs.add("input", "tire_cost_total", c.kind, &parent);
        EXPECT_EQ(widget->objectName(), "input");
        EXPECT_EQ(inputs.widget("input"), widget);
        if (auto* pick = qobject_cast<PickCombo*>(widget))
            pick->setItems({"Diesel", "Petrol"});

        inputs.show("input", c.stored);
        EXPECT_EQ(inputs.text("input"), c.shown);
        EXPECT_EQ(inputs.value("input"), std::optional<QVariant>(c.stored));
        // setText followed by value must give the same stored value the bare kind read gave for
        // this text.
        inputs.setText("input", c.typed);
        EXPECT_EQ(inputs.value("input"), std::optional<QVariant>(c.typedValue));

        if (c.refused) {
            inputs.setText("input", QString::fromUtf8(c.refused));
            // The expectation is set before value() is called, because value() raises the warning
            // itself and then returns nullopt.
            dialogs.expect(Kind::Warning, QString::fromUtf8(c.refusal));
            EXPECT_EQ(inputs.value("input"), std::nullopt);
            EXPECT_EQ(dialogs.pending(), 0u);
            ASSERT_FALSE(dialogs.shown().empty());
            EXPECT_TRUE(dialogs.shown().back().text.contains("Amount of payment")) << dialogs.shown().back().text.toStdString();
        }
        // clear must leave the widget blank for its kind, whichever case filled it.
        inputs.clear();
        EXPECT_TRUE(c.kind->isBlank(widget));
    }
}

// number() reports success through its return value and writes the result to the optional passed
// in.
TEST_F(ValueKindsTest, PlainValuesReadNumbersAndRefuseNamelessInputs)
{
    PlainValues inputs;
    inputs.add("odometer", "tires_odometer", Values::number({.required = true}), &parent);
    inputs.add("cost", "tires_cost", Values::number(), &parent);
    // Starts at 1.0, so the check below shows that an empty input resets the optional instead of
    // leaving the old value.
    std::optional<double> value = 1.0;
    inputs.setText("cost", "");
    EXPECT_TRUE(inputs.number("cost", value));
    EXPECT_FALSE(value.has_value()); // an empty optional number is no number, and no refusal
    // The blank inside "12 500,5" makes the text unreadable as a number; without it, "12500,5"
    // reads as 12500.5.
    inputs.setText("odometer", "12 500,5");
    dialogs.expect(Kind::Warning, "is not a number");
    EXPECT_FALSE(inputs.number("odometer", value));
    inputs.setText("odometer", "12500,5");
    EXPECT_TRUE(inputs.number("odometer", value));
    EXPECT_EQ(value, 12500.5);
    // Asking for a name that was never added throws instead of returning an empty value.
    EXPECT_THROW(inputs.value("missing"), std::exception);
}

// The configuration form binds the same kinds to keys: the stored value shown, a good value
// written as the control changes, a number it cannot take refused on leaving and not written.
class ConfigValuesTest : public ValueKindsTest {
protected:
    // Installs a fresh, empty IniFile as the configuration and keeps the one it replaces so
    // TearDown can reinstall it.
    void SetUp() override
    {
        ValueKindsTest::SetUp();
        previousConfig = Config::install(std::make_unique<IniFile>());
    }
    void TearDown() override
    {
        // The form is destroyed first, while the configuration it was built against is still
        // installed.
        form.reset();
        Config::install(std::move(previousConfig));
        ValueKindsTest::TearDown();
    }

    std::unique_ptr<ConfigForm> form;
    std::unique_ptr<IniFile> previousConfig;
};

TEST_F(ConfigValuesTest, EachKindShowsWritesAndRefusesItsKey)
{
    Config& config = Config::instance();
    struct ConfigCase {
        ConfigFieldDecl field;
        std::function<void()> store;
        QString shown;
        QString typed;
        std::function<QVariant()> read;
        QVariant written;
        const char* refused;
        const char* refusal;
    };
    const ConfigCase cases[] = {
        {ConfigField::check(ConfigKeys::Vf2, "Vf2", "main_vf2"), [&] { config.write(ConfigKeys::Vf2, true); }, "1", "",
         [&] { return QVariant(config.read(ConfigKeys::Vf2)); }, false, nullptr, nullptr},
        {ConfigField::number(ConfigKeys::LimitRed, "limit3", "reminder_limit_3").atMost(100),
         [&] { config.write(ConfigKeys::LimitRed, 12.5); }, "12,5", "7,25",
         [&] { return QVariant(config.read(ConfigKeys::LimitRed)); }, 7.25, "120", "takes at most 100"},
        {ConfigField::number(ConfigKeys::DefaultReminderDay, "defreminderday", ""),
         [&] { config.write(ConfigKeys::DefaultReminderDay, 14); }, "14", "30",
         [&] { return QVariant(config.read(ConfigKeys::DefaultReminderDay)); }, 30, "2,5", "takes whole numbers"},
        {ConfigField::text(ConfigKeys::CurrencyUnit, "currencyunit", ""),
         [&] { config.write(ConfigKeys::CurrencyUnit, QStringLiteral("EUR")); }, "EUR", "CHF",
         [&] { return QVariant(config.read(ConfigKeys::CurrencyUnit)); }, "CHF", nullptr, nullptr},
        {ConfigField::pick(ConfigKeys::DefaultDateSeparatorFormat, "cbdateseparator", "", {"/", ".", "-"}),
         [&] { config.write(ConfigKeys::DefaultDateSeparatorFormat, QStringLiteral(".")); }, ".", "-",
         [&] { return QVariant(config.read(ConfigKeys::DefaultDateSeparatorFormat)); }, "-", nullptr, nullptr},
        {ConfigField::pick(ConfigKeys::ToolbarStyle, "toolbarstyle", "", {"a", "b", "c"}),
         [&] { config.write(ConfigKeys::ToolbarStyle, 2); }, "c", "b",
         [&] { return QVariant(config.read(ConfigKeys::ToolbarStyle)); }, 1, nullptr, nullptr},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.field.objectName.toStdString());
        // Every case gets a fresh IniFile, so no key written by an earlier case can leak into the
        // next one.
        Config::install(std::make_unique<IniFile>());
        // The value is stored before the form is built, so the form shows it as soon as it is
        // created; "12.5" appears as "12,5" under the decimal comma.
        c.store();
        form = std::make_unique<ConfigForm>(QList<ConfigFieldDecl>{c.field});
        QWidget* control = form->control(c.field.objectName);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(c.field.value->text(control), c.shown);

        // The key is written as soon as the control's text changes, with no Save step. The pick
        // keys differ: the separator is stored as its text ("-"), while the toolbar style is
        // stored as its position ("b" is 1).
        c.field.value->setText(control, c.typed);
        EXPECT_EQ(c.read(), c.written);

        // Only the number cases refuse. The reminder-day field asks for no whole numbers, yet
        // "2,5" is still expected to be refused as not whole.
        if (c.refused) {
            auto* edit = qobject_cast<QLineEdit*>(control);
            ASSERT_NE(edit, nullptr);
            // Setting the text alone writes nothing and raises no warning; the refusal comes only
            // when editingFinished is emitted below.
            edit->setText(QString::fromUtf8(c.refused));
            EXPECT_EQ(c.read(), c.written); // not written
            dialogs.expect(Kind::Warning, QString::fromUtf8(c.refusal));
            emit edit->editingFinished();
            EXPECT_EQ(dialogs.pending(), 0u);
            EXPECT_EQ(c.read(), c.written);
        }
    }
}

} // namespace
