// The service's "Available Parts" tab offscreen: the batches loaded for the service's vehicle,
// "Add part" writing the part line and lowering the batch, a service closed before or while the
// quantity is typed refused alike, and the last units taken by another installation meanwhile
// refused: nothing written, and a part line being edited keeps its edit.
#include "modules/service/ServiceBatchTab.h"
#include "modules/service/ServiceLabourTab.h"
#include "modules/service/ServiceLinePages.h"
#include "modules/service/ServicePage.h"

#include "pages/record/RecordGrid.h"
#include "shell/Session.h"
#include "support/PageTest.h"
#include "support/StatementCounter.h"
#include "support/WriteWatch.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

const QString batchVan = QStringLiteral("Van");

class ServiceBatchTabTest : public PageTest<ServicePage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(batchVan);
        Builders::addVehicle(conn(), {.idName = batchVan});
    }
    qint64 addService(bool closed = false)
    {
        return Builders::insertRow(conn(), QStringLiteral("SERVICE"),
                                   {{"VEHICLEID", batchVan}, {"NAME", "Brakes"}, {"DATE", "2024-03-01"},
                                    {"ODOMETER", 42000}, {"CLOSED", closed ? 1 : 0}});
    }
    qint64 addBatch(double inStock)
    {
        const qint64 id = Builders::addBatch(conn(), {.partNumber = "PAD", .inStock = inStock});
        conn().exec(QStringLiteral("UPDATE PARTINVENTORY SET USEUP = '*', UNITPRICE = 12.5 WHERE ID = ?"), {id});
        return id;
    }
    ServiceBatchTab* tab() { return page->findChild<ServiceBatchTab*>(); }
    void chooseBatch(qint64 service, qint64 batch)
    {
        clickRow(service);
        click("btnLoadParts");
        UserInput::clickRow(tab()->grid(), batch);
    }
};

TEST_F(ServiceBatchTabTest, AddPartWritesTheLineAndLowersTheBatch)
{
    const qint64 service = addService();
    const qint64 batch = addBatch(5);
    openPage();
    chooseBatch(service, batch);
    dialogs.expectInput("How many part would you like to add to the service?", "4");
    dialogs.expect(Kind::Information, "Part has been successfully added!");
    click("btnAddPart");
    EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {batch}).toDouble(), 1.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED WHERE SID = ? AND PIID = ? AND QUANTITY = 4 AND TOTALPRICE = 50 "
                    "AND VEHICLEID = ? AND FUEL = 0 AND CREATEDBY IS NOT NULL AND CREATEDON IS NOT NULL",
                    {service, batch, batchVan}),
              1);
    // The service's part list shows the new line.
    QCoreApplication::processEvents();
    ASSERT_EQ(page->partLines()->dataset().rowCount(), 1);
    EXPECT_EQ(page->partLines()->dataset().value(0, QStringLiteral("PIID")).toLongLong(), batch);
    // Its sum follows: 4 x 12.5, then 1 more.
    EXPECT_EQ(widget<QLineEdit>("totalcost4")->text(), QStringLiteral("50"));
    dialogs.expectInput("How many part would you like to add to the service?", "1");
    dialogs.expect(Kind::Information, "Part has been successfully added!");
    click("btnAddPart");
    QCoreApplication::processEvents();
    EXPECT_EQ(page->partLines()->dataset().rowCount(), 2);
    EXPECT_EQ(widget<QLineEdit>("totalcost4")->text(), QStringLiteral("62.5"));
}

// Closed before the click, the page refuses before asking the quantity; closed by another
// installation while the quantity is typed, the line's own read of the service inside the
// transaction refuses with the same message, before the batch is lowered. Nothing is written.
TEST_F(ServiceBatchTabTest, AServiceClosedBeforeOrMeanwhileTakesNoPart)
{
    for (const bool meanwhile : {false, true}) {
        SCOPED_TRACE(meanwhile ? "closed meanwhile" : "closed before");
        const qint64 service = addService(!meanwhile);
        const qint64 batch = addBatch(5);
        openPage();
        chooseBatch(service, batch);
        WriteWatch watch(conn(), db.path());
        if (meanwhile) {
            dialogs.expectInput("How many part would you like to add to the service?", "2").then([&] {
                watch.installation().exec(QStringLiteral("UPDATE SERVICE SET CLOSED = 1 WHERE ID = ?"), {service});
            });
        }
        dialogs.expect(Kind::Warning, "This service has already been closed, so part can not be added!");
        click("btnAddPart");
        EXPECT_EQ(dialogs.pending(), 0u);
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Service"));
        EXPECT_EQ(watch.rowsWritten(), 0);
        EXPECT_FALSE(watch.committed());
        EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED"), 0);
        EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {batch}).toDouble(), 5.0);
    }
}

TEST_F(ServiceBatchTabTest, StockTakenMeanwhileIsRefused)
{
    const qint64 service = addService();
    const qint64 batch = addBatch(2);
    openPage();
    chooseBatch(service, batch);
    {
        Connection other(db.path());
        other.exec(QStringLiteral("UPDATE PARTINVENTORY SET INSTOCK = 0 WHERE ID = ?"), {batch});
    }
    // A part line of the service being edited meanwhile.
    const qint64 line = Builders::insertRow(conn(), QStringLiteral("PARTUSED"),
                                            {{"SID", service}, {"VEHICLEID", batchVan}, {"NAME", "Pad"}, {"FUEL", 0}});
    ServicePartLines* lines = page->findChild<ServicePartLines*>();
    lines->dataset().refresh();
    UserInput::clickRow(lines->grid(), line);
    lines->setEditorText(QStringLiteral("UNITPRICE"), QStringLiteral("9"));
    ASSERT_TRUE(lines->hasUnsavedEdits());
    dialogs.expectInput("How many part would you like to add to the service?", "2");
    dialogs.expect(Kind::Error, "There is no enough parts in stock!");
    // The shortfall is found before anything is written: no transaction at all.
    StatementCounter statements(conn().handle());
    const WriteWatch watch(conn(), db.path());
    click("btnAddPart");
    for (const QString& text : statements.texts())
        EXPECT_FALSE(text.startsWith(QStringLiteral("BEGIN"), Qt::CaseInsensitive)) << statements.listing().toStdString();
    EXPECT_EQ(watch.rowsWritten(), 0);
    EXPECT_FALSE(watch.committed());
    EXPECT_TRUE(lines->hasUnsavedEdits());
    EXPECT_EQ(lines->editorText(QStringLiteral("UNITPRICE")), QStringLiteral("9"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED"), 1);
    EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {batch}).toDouble(), 0.0);
}

// "Add labor task to the Service": after the question, a labour line of the task; No adds none.
TEST_F(ServiceBatchTabTest, AddLabourWritesALineOfTheTask)
{
    const qint64 service = addService();
    const qint64 task = Builders::insertRow(conn(), QStringLiteral("SERVICEITEM"),
                                            {{"CODE", "LT_1"}, {"NAME", "Brake work"}, {"TASKTYPE", 3},
                                             {"ACTIVE", 1}, {"STDHOUR", 1.5}, {"STDLABRPRICE", 40},
                                             {"TOTALLABPRICE", 60}});
    Builders::insertRow(conn(), QStringLiteral("SERVICEITEM"),
                        {{"CODE", "SI_1"}, {"NAME", "Oil"}, {"TASKTYPE", 1}, {"ACTIVE", 1}});
    openPage();
    clickRow(service);
    click("btnLoadLaborTasks");
    auto* tasks = page->findChild<ServiceLabourTab*>();
    EXPECT_EQ(tasks->dataset().rowCount(), 1);
    UserInput::clickRow(tasks->grid(), task);
    dialogs.expect(Kind::Question, "Are you sure to add this labor to the service?", Answer::No);
    click("btnAddLaborTask");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LABORUSED"), 0);
    dialogs.expect(Kind::Question, "Are you sure to add this labor to the service?", Answer::Yes);
    dialogs.expect(Kind::Information, "Labor has been successfully added!");
    click("btnAddLaborTask");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LABORUSED WHERE SID = ? AND PIID = ? AND CODE = 'LT_1' AND STDHOUR = 1.5 "
                    "AND TOTALLABPRICE = 60 AND VEHICLEID = ?", {service, task, batchVan}),
              1);
    QCoreApplication::processEvents();
    ASSERT_EQ(page->labourLines()->dataset().rowCount(), 1);
    EXPECT_EQ(page->labourLines()->dataset().value(0, QStringLiteral("CODE")).toString(), QStringLiteral("LT_1"));
}

} // namespace
