// A grid's columns fit their values once the first stored rows arrive, whichever way they come
// (the first save on an empty page, the first rows of another vehicle); a New's empty row is no
// value to fit to. A value saved later that is wider than its column widens it.
#include "pages/record/RecordPageFixture.h"


namespace {

class GridFit : public RecordPageFixture {
protected:
    // True when every shown column is as wide as its title and values need.
    static ::testing::AssertionResult fits(RecordGrid* grid, const QString& column)
    {
        const int c = grid->dataset().columnIndex(column);
        // QAbstractItemView offers the content's width; QTableView keeps it protected.
        const QAbstractItemView* view = grid;
        const int needed = std::max(view->sizeHintForColumn(c), grid->horizontalHeader()->sectionSizeHint(c));
        if (grid->columnWidth(c) >= needed)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << column.toStdString() << " is " << grid->columnWidth(c) << " wide, "
                                             << needed << " needed";
    }

    void addLongAccident()
    {
        click("btnNewAccident");
        pick("dbaccidentdriver", "Anna Driver");
        type("dbaccidentlocation", longLocation);
        click("btnSaveAccident");
    }

    const QString longLocation = QStringLiteral("On the bridge over the northern river, lane two");
};

TEST_F(GridFit, TheFirstSaveOnAnEmptyPage)
{
    makePage();
    ASSERT_EQ(page->dataset().rowCount(), 0);
    addLongAccident();
    ASSERT_EQ(count("ACCIDENT"), 1);
    EXPECT_TRUE(fits(page->grid(), "LOCATION"));
    EXPECT_TRUE(fits(page->grid(), "DRIVER"));
}

TEST_F(GridFit, TheFirstRowsOfAnotherVehicle)
{
    addAccident({{"LOCATION", "Yard"}});
    insert("VEHICLE", {{"IDNAME", "CAR2"}, {"ACTIVE", 1}});
    makePage();
    Session::instance().setCurrentVehicle(QStringLiteral("CAR2"));
    page->filterByVehicle(QStringLiteral("CAR2"));
    ASSERT_EQ(page->dataset().rowCount(), 0);
    addLongAccident();
    EXPECT_TRUE(fits(page->grid(), "LOCATION"));
}

TEST_F(GridFit, AWiderValueSavedLater)
{
    addAccident({{"LOCATION", "Yard"}});
    makePage();
    addLongAccident();
    EXPECT_TRUE(fits(page->grid(), "LOCATION"));
    // A narrower value shrinks nothing.
    const int wide = page->grid()->columnWidth(page->dataset().columnIndex("LOCATION"));
    click("btnNewAccident");
    pick("dbaccidentdriver", "Anna Driver");
    type("dbaccidentlocation", "Gate");
    click("btnSaveAccident");
    EXPECT_EQ(page->grid()->columnWidth(page->dataset().columnIndex("LOCATION")), wide);
}

} // namespace
