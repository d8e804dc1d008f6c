// How the record page shows numbers: amounts with the decimals of money, other numbers as
// typed, right-aligned in the grid and the edits, number edits only as wide as a number, grid
// columns as wide as their titles and values.
#include "pages/record/RecordPageFixture.h"

#include "data/ConfigKeys.h"
#include "pages/record/NumberDisplay.h"

namespace {

class NumberDisplayTest : public RecordPageFixture {
protected:
    QModelIndex cell(const char* column)
    {
        Dataset& ds = page->dataset();
        return page->grid()->model()->index(ds.currentRow(), ds.columnIndex(QLatin1String(column)));
    }
    // A cell with no alignment role counts as not right-aligned, so columns left at the default,
    // such as LOCATION and DATE, return false. Only the AlignRight bit is tested, so vertical
    // flags set alongside it do not matter.
    bool rightAligned(const QModelIndex& index)
    {
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        return alignment.isValid() && (alignment.value<Qt::Alignment>() & Qt::AlignRight);
    }
};

TEST_F(NumberDisplayTest, AmountsShowTheDecimalsOfMoneyAndOtherNumbersWhatWasTyped)
{
    const struct {
        const char* mask;
        char separator;
        const char* cost;
        const char* odometer;
    } cases[] = {
        {"0.00", '.', "46.50", "12500.5"},
        {"0.000", '.', "46.500", "12500.5"},
        {"0", '.', "47", "12500.5"}, // rounded half away from zero
        {"0.00", ',', "46,50", "12500,5"},
    };
    const qint64 stored = addAccident({{"COST", 46.5}, {"ODOMETER", 12500.5}, {"LOCATION", "Main street"}});
    for (const auto& c : cases) {
        setConfig(ConfigKeys::DefaultDecimal, QString::fromLatin1(c.mask));
        setDecimalSeparator(QLatin1Char(c.separator));
        // The page is rebuilt for each case so it reads the new mask and separator, and the same
        // stored row is selected again by its ID. COST is money and follows the mask, so 46.5
        // shows as 47 under "0". ODOMETER is plain and keeps 12500.5 under every mask, with only
        // its separator changing.
        makePage();
        clickRow(stored);
        EXPECT_EQ(cell("COST").data().toString(), c.cost) << c.mask;
        EXPECT_EQ(cell("ODOMETER").data().toString(), c.odometer) << c.mask;
        EXPECT_EQ(page->editorText("COST"), c.cost) << c.mask;
        EXPECT_EQ(page->editorText("ODOMETER"), c.odometer) << c.mask;
    }
    // Shown with the mask, stored as it was: a save of another field does not round the amount.
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0"));
    makePage();
    clickRow(stored);
    type("dbaccidentlocation", "Side street");
    click("btnSaveAccident");
    EXPECT_EQ(scalar("SELECT COST FROM ACCIDENT WHERE ID = ?", {stored}).toDouble(), 46.5);
}

TEST_F(NumberDisplayTest, NumbersStandRightAlignedAndNumberEditsAreNarrow)
{
    addAccident({{"COST", 46.5}, {"ODOMETER", 12500}, {"LOCATION", "Main street"}});
    makePage();
    // The resize makes the page far wider than 300 pixels, so a maximum width below 300 shows that
    // the edits are capped rather than stretched with the page.
    page->resize(1200, 700);
    EXPECT_TRUE(rightAligned(cell("COST")));
    EXPECT_TRUE(rightAligned(cell("ODOMETER")));
    EXPECT_TRUE(rightAligned(cell("ID")));
    EXPECT_FALSE(rightAligned(cell("LOCATION")));
    EXPECT_FALSE(rightAligned(cell("DATE")));

    auto* odometer = widget<QLineEdit>("dbaccidentodometer");
    EXPECT_TRUE(odometer->alignment() & Qt::AlignRight);
    EXPECT_FALSE(widget<QLineEdit>("dbaccidentlocation")->alignment() & Qt::AlignRight);
    // Room for a long number, not for the width of the page.
    EXPECT_GE(odometer->maximumWidth(), odometer->fontMetrics().horizontalAdvance("12345678901,50"));
    EXPECT_LT(odometer->maximumWidth(), 300);
    // DATE is fetched through editor() rather than by widget name. It must fit the sample date
    // text under the same 300-pixel cap.
    QWidget* date = page->editor("DATE");
    EXPECT_GE(date->maximumWidth(), date->fontMetrics().horizontalAdvance("2024-12-28"));
    EXPECT_LT(date->maximumWidth(), 300);
}

TEST_F(NumberDisplayTest, GridColumnsFitTheirTitlesAndValues)
{
    const QString location = QStringLiteral("A location whose name is rather long for a grid");
    addAccident({{"LOCATION", location}});
    makePage();
    RecordGrid* grid = page->grid();
    const int column = page->dataset().columnIndex("LOCATION");
    EXPECT_GE(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(location));

    const QString title = QStringLiteral("Distance per Unit of the whole trip");
    const int odometer = page->dataset().columnIndex("ODOMETER");
    // The title is set after the page is built, and the column must widen to the new title in the
    // header's font. Column widths therefore follow later title changes, not only the first
    // layout.
    grid->gridModel()->setColumnTitle("ODOMETER", title);
    EXPECT_GE(grid->columnWidth(odometer), grid->horizontalHeader()->fontMetrics().horizontalAdvance(title));
}

// The kind depends on both the name and the declared type. CONSUMPTION is Computed as DOUBLE but
// Plain as INTEGER, and PURCHASEPRICE is Money even as INTEGER, so neither the name nor the type
// decides alone.
TEST(NumberKind, ByTheColumnsNameAndDeclaredType)
{
    using Kind = NumberDisplay::Kind;
    const struct {
        const char* column;
        const char* type;
        Kind kind;
    } cases[] = {
        {"COST", "DOUBLE", Kind::Money},          {"UNITPRICE", "DOUBLE", Kind::Money},
        {"PURCHASEPRICE", "INTEGER", Kind::Money}, {"REGFEE", "DOUBLE", Kind::Money},
        {"CONSUMPTION", "DOUBLE", Kind::Computed}, {"DISTANCEPERUNIT", "DOUBLE", Kind::Computed},
        {"CONSUMPTION", "INTEGER", Kind::Plain}, // the vehicle's consumption method
        {"ODOMETER", "DOUBLE", Kind::Plain},       {"QUANTITY", "DOUBLE", Kind::Plain},
        {"YEAR", "INTEGER", Kind::Plain},          {"ID", "INTEGER", Kind::Plain},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberDisplay::ofColumn(QLatin1String(c.column), QLatin1String(c.type)), c.kind)
            << c.column << " " << c.type;
}

} // namespace
