// The edit panels of a service's part and labour lines offscreen: the "=" calculators, the
// company tax put into a taxable line, Save under the service's closed lock, the stock
// warning before a part line's Delete (the batch keeps its stock), the labour rate of the
// chosen worker, and Main and Refresh of the service asking about unsaved part-line edits.
#include "modules/service/ServiceLinePages.h"
#include "modules/service/ServicePage.h"

#include "data/Config.h"
#include "pages/record/PickCombo.h"
#include "shell/Session.h"
#include "support/PageTest.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

namespace {

const QString lineVan = QStringLiteral("Van");

class ServiceLinePagesTest : public PageTest<ServicePage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(lineVan);
        Builders::addVehicle(conn(), {.idName = lineVan});
        service = Builders::insertRow(conn(), QStringLiteral("SERVICE"),
                                      {{"VEHICLEID", lineVan}, {"NAME", "Brakes"}, {"DATE", "2024-03-01"},
                                       {"ODOMETER", 42000}, {"CLOSED", 0}});
        batch = Builders::addBatch(conn(), {.partNumber = "PAD", .inStock = 3});
        partLine = Builders::insertRow(conn(), QStringLiteral("PARTUSED"),
                                       {{"SID", service}, {"PIID", batch}, {"VEHICLEID", lineVan}, {"PARTNUMBER", "PAD"},
                                        {"NAME", "Pad"}, {"QUANTITY", 3}, {"FUEL", 0}, {"PARTKIT", 0}});
        labourLine = Builders::insertRow(conn(), QStringLiteral("LABORUSED"),
                                         {{"SID", service}, {"VEHICLEID", lineVan}, {"CODE", "LT_1"}, {"NAME", "Brake work"}});
    }
    ServicePartLines* parts() { return page->findChild<ServicePartLines*>(); }
    ServiceLabourLines* labour() { return page->findChild<ServiceLabourLines*>(); }
    void openOnService()
    {
        openPage();
        clickRow(service);
    }
    void clickPartLine() { UserInput::clickRow(parts()->grid(), partLine); }
    void clickLabourLine() { UserInput::clickRow(labour()->grid(), labourLine); }
    QString text(const QString& edit) { return widget<QLineEdit>(edit)->text(); }

    qint64 service = 0;
    qint64 batch = 0;
    qint64 partLine = 0;
    qint64 labourLine = 0;
};

// 100 taxable at 27 sells at 127, three of them make 381, shown in the DefaultDecimal pattern;
// Save stores both and the sum follows.
TEST_F(ServiceLinePagesTest, PartCalculatorsAndSave)
{
    setConfig(ConfigKeys::CompanyPartTax, 27.0);
    openOnService();
    clickPartLine();
    type("dbservicepartdefaultprice", "100");
    widget<QCheckBox>("dbserviceparttaxable")->click();
    EXPECT_EQ(text("dbserviceparttaxpercent"), QStringLiteral("27"));
    click("btncalcservicecost2");
    EXPECT_EQ(text("dbservicepartsellingprice"), QStringLiteral("127.00"));
    click("btncalcservicecost3");
    EXPECT_EQ(text("dbserviceparttotal"), QStringLiteral("381.00"));
    ASSERT_TRUE(enabled("btnSaveServicePart"));
    click("btnSaveServicePart");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED WHERE ID = ? AND SELLINGPRICE = 127 AND TOTALPRICE = 381 "
                    "AND TAXABLE = 1 AND TAXPERCENT = 27 AND VEHICLEID = ?", {partLine, lineVan}),
              1);
    EXPECT_FALSE(enabled("btnSaveServicePart"));
    EXPECT_EQ(text("totalcost4"), QStringLiteral("381"));
}

// Not taxable: the selling price is the default price as typed; in warranty the total is 0;
// with no price at all the total is left as it is.
TEST_F(ServiceLinePagesTest, PartTotalInWarrantyAndWithoutPrices)
{
    openOnService();
    clickPartLine();
    type("dbserviceparttotal", "9");
    click("btncalcservicecost3");
    EXPECT_EQ(text("dbserviceparttotal"), QStringLiteral("9"));
    type("dbservicepartdefaultprice", "12.5");
    click("btncalcservicecost2");
    EXPECT_EQ(text("dbservicepartsellingprice"), QStringLiteral("12.5"));
    click("btncalcservicecost3");
    EXPECT_EQ(text("dbserviceparttotal"), QStringLiteral("37.50"));
    widget<QCheckBox>("dbservicepartinwarranty")->click();
    click("btncalcservicecost3");
    EXPECT_EQ(text("dbserviceparttotal"), QStringLiteral("0"));
}

// Rate 40 x 1.5 is 60.00; in warranty 0.
TEST_F(ServiceLinePagesTest, LabourCalculator)
{
    openOnService();
    clickLabourLine();
    type("dbservicelaborrate", "40");
    type("dbservicelaborbillable", "1.5");
    click("btncalcservicecost1");
    EXPECT_EQ(text("dbservicelabortotal"), QStringLiteral("60.00"));
    widget<QCheckBox>("dbservicelaborinwarranty")->click();
    click("btncalcservicecost1");
    EXPECT_EQ(text("dbservicelabortotal"), QStringLiteral("0"));
    click("btnSaveServiceLabor");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LABORUSED WHERE ID = ? AND TOTALLABPRICE = 0 AND INWARRANTY = 1",
                    {labourLine}),
              1);
}

// The pattern is the configured one, with the configured decimal separator.
TEST_F(ServiceLinePagesTest, CalculatorsShowTheConfiguredPattern)
{
    setConfig(ConfigKeys::DefaultDecimal, QStringLiteral("0.000"));
    setDecimalSeparator(QLatin1Char(','));
    openOnService();
    clickLabourLine();
    type("dbservicelaborrate", "40");
    type("dbservicelaborbillable", "1,5");
    click("btncalcservicecost1");
    EXPECT_EQ(text("dbservicelabortotal"), QStringLiteral("60,000"));
    clickPartLine();
    type("dbservicepartdefaultprice", "35");
    click("btncalcservicecost3");
    EXPECT_EQ(text("dbserviceparttotal"), QStringLiteral("105,000"));
}

// "Done by" lists garages or technicians; a chosen name with a rate puts it in and totals.
TEST_F(ServiceLinePagesTest, DoneByFillsNamesAndTakesTheRate)
{
    Builders::insertRow(conn(), QStringLiteral("PARTNER"),
                        {{"NAME", "Fast Garage"}, {"GARAGE", 1}, {"ACTIVE", 1}, {"LABORRATE", 50}});
    Builders::insertRow(conn(), QStringLiteral("PARTNER"), {{"NAME", "Shop"}, {"GARAGE", 0}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), QStringLiteral("PEOPLE"),
                        {{"FULLNAME", "Tom Tech"}, {"TECHNICIAN", 1}, {"ACTIVE", 1}, {"LABORRATE", 30}});
    openOnService();
    clickLabourLine();
    type("dbservicelaborbillable", "2");
    QTest::mouseClick(widget<QRadioButton>("dbservicelabordoneby1"), Qt::LeftButton);
    auto* names = widget<PickCombo>("dbservicelabordonebyname");
    EXPECT_EQ(names->items(), QStringList{QStringLiteral("Fast Garage")});
    pick("dbservicelabordonebyname", "Fast Garage");
    EXPECT_EQ(text("dbservicelaborrate"), QStringLiteral("50"));
    EXPECT_EQ(text("dbservicelabortotal"), QStringLiteral("100.00"));
    QTest::mouseClick(widget<QRadioButton>("dbservicelabordoneby2"), Qt::LeftButton);
    EXPECT_EQ(names->items(), QStringList{QStringLiteral("Tom Tech")});
    EXPECT_EQ(names->value(), QString());
    pick("dbservicelabordonebyname", "Tom Tech");
    EXPECT_EQ(text("dbservicelabortotal"), QStringLiteral("60.00"));
    click("btnSaveServiceLabor");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LABORUSED WHERE ID = ? AND DONEBY = '2' AND DONEBYNAME = 'Tom Tech' "
                    "AND STDLABRPRICE = 30 AND TOTALLABPRICE = 60",
                    {labourLine}),
              1);
}

// A closed service's lines are not saved (ClosedFrozen).
TEST_F(ServiceLinePagesTest, ClosedServiceRefusesLineSave)
{
    conn().exec(QStringLiteral("UPDATE SERVICE SET CLOSED = 1 WHERE ID = ?"), {service});
    Session::instance().setClosedFrozen(true);
    openOnService();
    clickPartLine();
    type("dbservicepartdefaultprice", "100");
    dialogs.expect(Kind::Warning, "");
    click("btnSaveServicePart");
    Session::instance().setClosedFrozen(false);
    EXPECT_TRUE(scalar("SELECT UNITPRICE FROM PARTUSED WHERE ID = ?", {partLine}).isNull());
}

// The stock warning comes before the question; the line goes, the batch keeps its stock.
TEST_F(ServiceLinePagesTest, PartLineDeleteWarnsAndGivesNothingBack)
{
    openOnService();
    clickPartLine();
    dialogs.expect(Kind::Warning, "deletion will cause incorrect part stock");
    dialogs.expect(Kind::Question, "", Answer::No);
    click("btnDeleteServicePart");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED"), 1);
    clickPartLine();
    dialogs.expect(Kind::Warning, "deletion will cause incorrect part stock");
    dialogs.expect(Kind::Question, "", Answer::Yes);
    click("btnDeleteServicePart");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED"), 0);
    EXPECT_EQ(scalar("SELECT INSTOCK FROM PARTINVENTORY WHERE ID = ?", {batch}).toDouble(), 3.0);
    // A labour line has no such warning.
    clickLabourLine();
    dialogs.expect(Kind::Question, "", Answer::Yes);
    click("btnDeleteServiceLabor");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LABORUSED"), 0);
}

// Main and Refresh of the service ask about an unsaved part-line edit: No keeps it.
TEST_F(ServiceLinePagesTest, MainAndRefreshAskAboutPartLineEdits)
{
    setConfig(ConfigKeys::ConfirmNoSave, true);
    for (const char* leave : {"btnRefreshService", "btnHome6"}) {
        SCOPED_TRACE(leave);
        openOnService();
        clickPartLine();
        type("dbservicepartdefaultprice", "77");
        dialogs.expect(Kind::Question, "", Answer::No);
        click(QLatin1String(leave));
        EXPECT_EQ(text("dbservicepartdefaultprice"), QStringLiteral("77"));
        EXPECT_TRUE(enabled("btnSaveServicePart"));
        dialogs.expect(Kind::Question, "", Answer::Yes);
        click(QLatin1String(leave));
        EXPECT_FALSE(enabled("btnSaveServicePart"));
        EXPECT_TRUE(scalar("SELECT UNITPRICE FROM PARTUSED WHERE ID = ?", {partLine}).isNull());
    }
}

} // namespace
