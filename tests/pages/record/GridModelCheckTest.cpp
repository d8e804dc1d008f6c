// The record grid's model under Qt's model tester while a page is worked as a user works it,
// and the row colours painted from settings read once per refresh of the grid.
#include "pages/record/RecordPageFixture.h"
#include "pages/record/RowColouring.h"
#include "support/ModelCheck.h"

#include <QHeaderView>

namespace {

class GridModelCheck : public RecordPageFixture {
protected:
    // The background of every cell shown, as the grid paints them.
    void paintEveryCell()
    {
        const QAbstractItemModel* model = page->grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                model->data(model->index(r, c), Qt::BackgroundRole);
    }
    QColor background(qint64 id) const
    {
        const QAbstractItemModel* model = page->grid()->model();
        return model->data(model->index(page->dataset().findId(id), 0), Qt::BackgroundRole).value<QColor>();
    }
};

TEST_F(GridModelCheck, TheGridModelKeepsTheRulesOfAnItemModelThroughAPagesWork)
{
    setConfig(ConfigKeys::ColouredGrid, true);
    for (int i = 0; i < 30; ++i)
        addAccident({{"LOCATION", QStringLiteral("Road %1").arg(i)}, {"CLOSED", i % 3 == 0 ? 1 : 0}});
    makePage();
    ModelCheck check(page->grid()->model());

    click("btnNewAccident");
    pick("dbaccidentdriver", "Anna Driver");
    type("dbaccidentlocation", "Yard");
    click("btnSaveAccident");
    ASSERT_EQ(count("ACCIDENT"), 31);
    page->grid()->titleClick(page->dataset().columnIndex("LOCATION"));
    page->grid()->titleClick(page->dataset().columnIndex("LOCATION"));
    widget<QRadioButton>("active18")->click();
    widget<QRadioButton>("all18")->click();
    paintEveryCell();
    dialogs.expect(Dialogs::Kind::Question, "Delete", Dialogs::Answer::Yes);
    click("btnDeleteAccident");
    ASSERT_EQ(count("ACCIDENT"), 30);
    click("btnRefreshAccident");
    page->grid()->gridModel()->setColumnTitle("LOCATION", "Where");
    page->dataset().close();

    EXPECT_TRUE(check.complaints().isEmpty()) << check.complaints().join(QLatin1Char('\n')).toStdString();
}

TEST_F(GridModelCheck, TheSettingsRowsArePaintedByAreReadOncePerRefresh)
{
    fixToday(QDate(2024, 3, 10));
    setConfig(ConfigKeys::ColouredGrid, true);
    setConfig(ConfigKeys::DefaultReminderDay, 5);
    for (int i = 0; i < 20; ++i)
        addAccident({{"DATEREPAIRED", "2024-03-20"}});
    const qint64 due = addAccident({{"DATEREPAIRED", "2024-03-12"}});
    makePage();
    page->dataset().locateId(page->dataset().id(0) == due ? page->dataset().id(1) : page->dataset().id(0));
    paintEveryCell();
    EXPECT_EQ(background(due), RowColouring::toColor(RowColouring::DueSoon));

    // Every cell painted again and again: the settings are not read again.
    const int first = page->paintReadings;
    EXPECT_GE(first, 1);
    for (int i = 0; i < 3; ++i)
        paintEveryCell();
    EXPECT_EQ(page->paintReadings, first);

    // A changed setting paints the rows anew, read once.
    setConfig(ConfigKeys::DefaultReminderDay, 1);
    paintEveryCell();
    paintEveryCell();
    EXPECT_EQ(page->paintReadings, first + 1);
    EXPECT_EQ(background(due), RowColouring::toColor(RowColouring::Ok));

    // Rows read again are painted by the settings read again.
    click("btnRefreshAccident");
    const int refreshed = page->paintReadings;
    paintEveryCell();
    EXPECT_GT(std::max(refreshed, page->paintReadings), first + 1);
    paintEveryCell();
    const int afterRefresh = page->paintReadings;
    paintEveryCell();
    EXPECT_EQ(page->paintReadings, afterRefresh);

    // Without colours nothing more is read.
    setConfig(ConfigKeys::ColouredGrid, false);
    paintEveryCell();
    EXPECT_FALSE(background(due).isValid());
    EXPECT_EQ(page->paintReadings, afterRefresh);
}

} // namespace
