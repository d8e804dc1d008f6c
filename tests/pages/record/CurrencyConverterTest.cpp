// The currency converter: bound currencies, the stored direction only, the DefaultDecimal mask,
// and "Use" leaving the calling page with a changed record.
#include "pages/record/RecordPageFixture.h"

#include "pages/record/CurrencyConverter.h"

#include <QLabel>

namespace {

// Two rates are stored: EUR to USD at 0.5 with a note, and GBP to USD with no ratio at all.
class CurrencyConverterTest : public RecordPageFixture {
protected:
    void SetUp() override
    {
        RecordPageFixture::SetUp();
        insert("EXCHANGE", {{"CURRENCYFROM", "EUR"}, {"CURRENCYTO", "USD"}, {"RATIO", 0.5}, {"NOTE", "bank rate"}});
        insert("EXCHANGE", {{"CURRENCYFROM", "GBP"}, {"CURRENCYTO", "USD"}, {"RATIO", QVariant()}});
    }

    // Looks a control up by object name. A missing one is recorded as a failure naming it.
    template <class W>
    W* part(CurrencyConverter& dialog, const char* name)
    {
        W* w = dialog.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void fill(CurrencyConverter& dialog, const QString& amount, const QString& from, const QString& to)
    {
        part<QLineEdit>(dialog, "paidcost")->setText(amount);
        auto* paid = part<QComboBox>(dialog, "paidcurrency");
        const int index = paid->findText(from);
        // A currency that has no stored row of its own is added to the list, so that reversed or
        // unknown pairs can be tried.
        if (index >= 0) {
            paid->setCurrentIndex(index);
        } else {
            paid->addItem(from); // a currency without a ratio row of its own
            paid->setCurrentIndex(paid->count() - 1);
        }
        part<QLineEdit>(dialog, "convertcurrency")->setText(to);
    }
};

// The paid list holds the source currencies of the stored rows, EUR and GBP, and the target starts
// as EUR.
TEST_F(CurrencyConverterTest, OpensWithTheDefaultCurrencyAndTheStoredPaidCurrencies)
{
    CurrencyConverter dialog(dm, nullptr);
    EXPECT_EQ(dialog.objectName(), "Texchangefrm");
    EXPECT_EQ(dialog.windowTitle(), "Exchange");
    EXPECT_EQ(part<QLineEdit>(dialog, "convertcurrency")->text(), "EUR");
    EXPECT_EQ(part<QLabel>(dialog, "lbresult")->text(), "...");
    EXPECT_EQ(part<QLabel>(dialog, "exchangenote")->text(), "...");
    EXPECT_FALSE(part<QPushButton>(dialog, "btnexchangeuse")->isEnabled());
    auto* paid = part<QComboBox>(dialog, "paidcurrency");
    ASSERT_EQ(paid->count(), 2);
    EXPECT_EQ(paid->itemText(0), "EUR");
    EXPECT_EQ(paid->itemText(1), "GBP");
}

TEST_F(CurrencyConverterTest, NoRatioForThePair)
{
    struct Case {
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"USD", "EUR"},            // only the stored direction counts
        {"EUR", "usd"},            // exact text comparison
        {"GBP", "USD"},            // a row without a ratio
        {"EUR", "USD' OR '1'='1"}, // typed text is a value, never SQL
    };
    // Each pair gets a new dialog, so no result from an earlier case is carried over.
    for (const Case& c : cases) {
        CurrencyConverter dialog(dm, nullptr);
        fill(dialog, "10", c.from, c.to);
        part<QPushButton>(dialog, "btnexchangeconvert")->click();
        EXPECT_EQ(part<QLabel>(dialog, "lbresult")->text(), "No currency ratio!") << c.from << "->" << c.to;
        EXPECT_EQ(part<QLineEdit>(dialog, "convertcost")->text(), "");
        EXPECT_FALSE(part<QPushButton>(dialog, "btnexchangeuse")->isEnabled());
    }
}

TEST_F(CurrencyConverterTest, ConvertsWithTheMaskAndUseWritesIntoTheCallingRecord)
{
    // The record starts at cost 1.0 and is only selected, not being edited, which is why Save is
    // off.
    const qint64 stored = addAccident({{"COST", 1.0}});
    makePage();
    clickRow(stored);
    EXPECT_FALSE(enabled("btnSaveAccident"));

    // The callback is how "Use" reaches the calling page: it puts the amount into the COST editor.
    CurrencyConverter dialog(dm, [&](const QString& amount) { page->setEditorText("COST", amount); });
    fill(dialog, "10", "EUR", "USD");
    part<QPushButton>(dialog, "btnexchangeconvert")->click();
    // 10 EUR at a ratio of 0.5 gives 5, shown with two decimals as "5.00".
    EXPECT_EQ(part<QLineEdit>(dialog, "convertcost")->text(), "5.00");
    EXPECT_EQ(part<QLabel>(dialog, "lbresult")->text(), "1 EUR = 0.5 USD");
    EXPECT_EQ(part<QLabel>(dialog, "exchangenote")->text(), "bank rate");
    ASSERT_TRUE(part<QPushButton>(dialog, "btnexchangeuse")->isEnabled());
    part<QPushButton>(dialog, "btnexchangeuse")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    EXPECT_EQ(page->editorText("COST"), "5.00");
    EXPECT_EQ(page->dataset().field("COST").toDouble(), 5.0);
    EXPECT_TRUE(enabled("btnSaveAccident")); // the caller is left in edit state
    // The database still holds 1.0 until the page itself saves.
    EXPECT_EQ(scalar("SELECT COST FROM ACCIDENT WHERE ID = ?", {stored}).toDouble(), 1.0);
    click("btnSaveAccident");
    EXPECT_EQ(scalar("SELECT COST FROM ACCIDENT WHERE ID = ?", {stored}).toDouble(), 5.0);
}

TEST_F(CurrencyConverterTest, AnAmountThatIsNoNumberIsRefused)
{
    CurrencyConverter dialog(dm, nullptr);
    fill(dialog, "ten", "EUR", "USD");
    // A text set beforehand shows that a refused amount leaves the earlier result as it was.
    part<QLineEdit>(dialog, "convertcost")->setText("kept");
    dialogs.expect(Dialogs::Kind::Warning, "\"Cost\" is not a number: \"ten\"");
    part<QPushButton>(dialog, "btnexchangeconvert")->click();
    EXPECT_EQ(part<QLineEdit>(dialog, "convertcost")->text(), "kept");
    EXPECT_FALSE(part<QPushButton>(dialog, "btnexchangeuse")->isEnabled());
}

TEST_F(CurrencyConverterTest, CancelWritesNothing)
{
    bool used = false;
    CurrencyConverter dialog(dm, [&](const QString&) { used = true; });
    fill(dialog, "10", "EUR", "USD");
    part<QPushButton>(dialog, "btnexchangeconvert")->click();
    part<QPushButton>(dialog, "btnexchangecancel")->click();
    // Cancel rejects the dialog and never calls the callback, even after a successful conversion.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(used);
}

} // namespace
