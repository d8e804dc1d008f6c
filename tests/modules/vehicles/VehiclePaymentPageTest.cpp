// The vehicle page's Payment tab: the kind's word and the vehicle's amount, one closed expense
// per click written around the Expense page's rows, its refusals (rights, missing or wrong
// input) and the list of the page vehicle's payments of one kind.
#include "modules/vehicles/VehicleSubPageFixture.h"

#include "modules/expense/ExpensePage.h"
#include "modules/vehicles/VehiclePaymentPage.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RowColouring.h"
#include "support/CommitNotices.h"

#include <QColor>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>

#include <memory>

namespace {

// Each test gets CAR2 with a purchase cost and a leasing cost set, and both vehicles' row IDs, so
// that expense SIDs can be checked against the vehicle they were written for.
class VehiclePaymentPageTest : public VehicleSubPageFixture {
protected:
    void SetUp() override
    {
        VehicleSubPageFixture::SetUp();
        // The two costs differ, so the amount box shows which kind is chosen: purchase shows 1000
        // and leasing shows 250.
        conn().exec(QStringLiteral("UPDATE VEHICLE SET PAYMENTCOST = 1000, LEASINGCOST = 250 WHERE IDNAME = 'CAR2'"));
        car1 = scalar(QStringLiteral("SELECT ID FROM VEHICLE WHERE IDNAME = 'CAR1'")).toLongLong();
        car2 = scalar(QStringLiteral("SELECT ID FROM VEHICLE WHERE IDNAME = 'CAR2'")).toLongLong();
    }

    // The page vehicle defaults to CAR2, the vehicle whose costs were set in SetUp.
    VehiclePaymentPage& showTab(const QString& pageVehicle = QStringLiteral("CAR2"))
    {
        return show(std::make_unique<VehiclePaymentPage>(dm), pageVehicle);
    }

    // Counts every expense in the table, so an unchanged count after a refused click shows that
    // nothing was written for any vehicle.
    int expenses() { return count(QStringLiteral("SELECT COUNT(*) FROM EXPENSE")); }
    // The amount box as a number ("250.00" and "250" alike).
    double amount() { return text(QStringLiteral("vehiclepaymentamount")).toDouble(); }
    // Writes a closed expense straight to the database with payment kind mid and vehicle ID sid,
    // bypassing the tab. The VEHICLEID text is passed separately, so it can name a different
    // vehicle than sid does.
    qint64 addPayment(int mid, qint64 sid, const QString& vehicle)
    {
        return Builders::insertRow(conn(), QStringLiteral("EXPENSE"),
                                   {{"VEHICLEID", vehicle}, {"NAME", "Paid"}, {"TOTAL", 10}, {"MID", mid}, {"SID", sid},
                                    {"CLOSED", 1}});
    }

    qint64 car1 = 0;
    qint64 car2 = 0;
};

TEST_F(VehiclePaymentPageTest, ALeasingPaymentIsOneClosedExpenseListedAtOnce)
{
    auto& tab = showTab();
    EXPECT_TRUE(widget<QRadioButton>(QStringLiteral("paymentpurchase"))->isChecked());
    EXPECT_EQ(text(QStringLiteral("vehicletransactionname")), "Purchase price");
    EXPECT_EQ(amount(), 1000);

    widget<QRadioButton>(QStringLiteral("paymentleasing"))->click();
    EXPECT_EQ(text(QStringLiteral("vehicletransactionname")), "Leasing");
    EXPECT_EQ(amount(), 250);
    // The kinds are numbered by their MID: purchase is 1, leasing is 2 and insurance is 3, as the
    // other tests' MID checks show.
    EXPECT_EQ(tab.kind(), 2);

    click(QStringLiteral("btnVehiclePayment"));
    ASSERT_EQ(expenses(), 1);
    // The column order fixes the indices used below: 0 is ID, 1 to 5 run from MID to CLOSED, 6 to
    // 11 from PAIDTO to ODOMETER, and 12 is CREATEDBY.
    QSqlQuery q = conn().exec(QStringLiteral("SELECT ID, MID, SID, VEHICLEID, TOTAL, CLOSED, PAIDTO, TYPE, SOURCE, NET, "
                                             "TAX, ODOMETER, CREATEDBY FROM EXPENSE"));
    ASSERT_TRUE(q.next());
    const qint64 id = q.value(0).toLongLong();
    EXPECT_EQ(q.value(1).toInt(), 2);
    EXPECT_EQ(q.value(2).toLongLong(), car2);
    EXPECT_EQ(q.value(3).toString(), "CAR2");
    EXPECT_EQ(q.value(4).toDouble(), 250);
    EXPECT_EQ(q.value(5).toInt(), 1);
    for (int c = 6; c <= 11; ++c)
        EXPECT_TRUE(q.value(c).isNull()) << c; // no paid-to, type, source, net, tax or odometer
    EXPECT_EQ(q.value(12).toString(), "admin");
    // Unlike expenses with an odometer value, a payment leaves the ODOREADING table untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ODOREADING")), 0);

    // The tab's own list holds the new expense right after the click, with no refresh.
    ASSERT_EQ(tab.dataset().rowCount(), 1);
    EXPECT_EQ(tab.dataset().id(0), id);
    // The amount is typed again for the next instalment; the rest stays.
    EXPECT_EQ(text(QStringLiteral("vehiclepaymentamount")), "");
    EXPECT_EQ(text(QStringLiteral("vehicletransactionname")), "Leasing");
    EXPECT_TRUE(widget<QRadioButton>(QStringLiteral("paymentleasing"))->isChecked());
    // Each expectation is registered before the click that raises its dialog. Here the cleared
    // amount makes a second click fail, so the count stays 1.
    dialogs.expect(Kind::Error, "Missing data");
    click(QStringLiteral("btnVehiclePayment"));
    EXPECT_EQ(expenses(), 1);
}

// The payment goes to the database without the ledger's half-typed edit of another CAR2 expense.
// That edit survives the commit notice and is saved later, beside the new closed payment.
TEST_F(VehiclePaymentPageTest, AnEditPendingOnTheExpensePageIsNeitherStoredNorLost)
{
    // With the coloured grid switched on, BackgroundRole reports the row colour checked at the
    // end.
    setConfig(ConfigKeys::ColouredGrid, true);
    Session::instance().setCurrentVehicle(QStringLiteral("CAR2"));
    const qint64 pending = Builders::addExpense(conn(), {.vehicle = QStringLiteral("CAR2"), .name = QStringLiteral("Tolls")});
    conn().exec(QStringLiteral("UPDATE EXPENSE SET DATE = '2024-05-02' WHERE ID = ?"), {pending});
    ExpensePage ledger(dm);
    ledger.resize(1000, 700);
    ledger.show();
    ledger.filterByVehicle(QStringLiteral("CAR2"));
    ledger.rowClick();
    ASSERT_TRUE(ledger.dataset().locateId(pending));
    ledger.rowClick();
    UserInput::type(&ledger, QStringLiteral("dbexpensename"), QStringLiteral("Tolls, May"));

    showTab();
    // With the confirmation setting on, a successful payment raises the information dialog
    // expected next.
    setConfig(ConfigKeys::AddCostMessage, true);
    dialogs.expect(Kind::Information, "Additional cost has been successfully added!");
    click(QStringLiteral("btnVehiclePayment"));
    ASSERT_EQ(expenses(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAME FROM EXPENSE WHERE ID = ?"), {pending}).toString(), "Tolls");
    // Queued commit notices are delivered now, so the ledger has heard of the payment before its
    // editor is checked.
    CommitNotices::deliver();
    EXPECT_EQ(ledger.editorText(QStringLiteral("NAME")), "Tolls, May"); // still pending there
    EXPECT_TRUE(ledger.hasUnsavedEdits());

    // Once the edit is saved there, the payment is among the vehicle's expenses, closed.
    UserInput::click(&ledger, QStringLiteral("btnSaveExpense"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAME FROM EXPENSE WHERE ID = ?"), {pending}).toString(), "Tolls, May");
    // The purchase radio is the default, so the payment is the expense with MID 1.
    const qint64 paid = scalar(QStringLiteral("SELECT ID FROM EXPENSE WHERE MID = 1")).toLongLong();
    const int row = ledger.dataset().findId(paid);
    ASSERT_GE(row, 0);
    EXPECT_EQ(ledger.dataset().value(row, QStringLiteral("CLOSED")).toInt(), 1);
    const QModelIndex index = ledger.grid()->model()->index(row, 0);
    EXPECT_EQ(ledger.grid()->model()->data(index, Qt::BackgroundRole).value<QColor>(),
              RowColouring::toColor(RowColouring::InactiveOrClosed));
}

// Empty amount, empty name, non-numeric amount and bad date are each refused in turn, and the
// expense count stays 0 after every one.
TEST_F(VehiclePaymentPageTest, MissingOrWrongInputWritesNothingAnywhere)
{
    auto& tab = showTab();
    type(QStringLiteral("vehiclepaymentamount"), QString());
    dialogs.expect(Kind::Error, "Missing data");
    click(QStringLiteral("btnVehiclePayment"));
    type(QStringLiteral("vehiclepaymentamount"), QStringLiteral("100"));
    type(QStringLiteral("vehicletransactionname"), QString());
    dialogs.expect(Kind::Error, "Missing data");
    click(QStringLiteral("btnVehiclePayment"));
    EXPECT_EQ(expenses(), 0);

    type(QStringLiteral("vehicletransactionname"), QStringLiteral("Instalment"));
    type(QStringLiteral("vehiclepaymentamount"), QStringLiteral("abc"));
    dialogs.expect(Kind::Warning, "\"abc\" cannot be taken");
    click(QStringLiteral("btnVehiclePayment"));
    EXPECT_EQ(expenses(), 0);
    // Neither the tab's dataset nor the Expense page's dataset, if it is open, holds an unsaved
    // row after the refusals.
    EXPECT_FALSE(tab.dataset().hasChanges());
    Dataset& ledger = dm.dataset(QStringLiteral("tblExpense"));
    EXPECT_TRUE(!ledger.isOpen() || !ledger.hasChanges()); // no half row waits anywhere
    EXPECT_EQ(text(QStringLiteral("vehiclepaymentamount")), "abc"); // kept for correcting

    type(QStringLiteral("vehiclepaymentamount"), QStringLiteral("99.5"));
    type(QStringLiteral("vehicletransactiondate"), QStringLiteral("2024-13-45"));
    dialogs.expect(Kind::Warning, "is not a date");
    click(QStringLiteral("btnVehiclePayment"));
    EXPECT_EQ(expenses(), 0);

    type(QStringLiteral("vehicletransactiondate"), QStringLiteral("2024-05-31"));
    click(QStringLiteral("btnVehiclePayment"));
    // The stored row carries the typed date, the typed name and the decimal amount 99.5 unchanged.
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"DATE\" || '/' || NAME || '/' || TOTAL FROM EXPENSE")).toString(),
              "2024-05-31/Instalment/99.5");
}

// ",N," lacks S and is refused saving; ",S,D," lacks N and is refused creating; only ",N,S,"
// writes the expense.
TEST_F(VehiclePaymentPageTest, PaymentNeedsTheCreateAndTheSaveRight)
{
    showTab();
    for (const auto& [level, refusal] : {std::pair{",N,", "You have no right to save!"},
                                         std::pair{",S,D,", "You have no right to create!"}}) {
        Session::instance().setRights(QString::fromLatin1(level), QString(), false);
        dialogs.expect(Kind::Warning, refusal);
        click(QStringLiteral("btnVehiclePayment"));
        EXPECT_EQ(expenses(), 0) << level;
    }
    Session::instance().setRights(QStringLiteral(",N,S,"), QString(), false);
    click(QStringLiteral("btnVehiclePayment"));
    EXPECT_EQ(expenses(), 1);
}

// Only expenses whose SID is the page vehicle's ID and whose MID is the chosen kind are listed.
TEST_F(VehiclePaymentPageTest, OnlyThePageVehiclesPaymentsOfTheChosenKindAreListed)
{
    const qint64 purchase2 = addPayment(1, car2, QStringLiteral("CAR2"));
    const qint64 leasing2 = addPayment(2, car2, QStringLiteral("CAR2"));
    const qint64 purchase1 = addPayment(1, car1, QStringLiteral("CAR1"));
    // The SID here is CAR2's ID, but the kind 5 is none of the tab's kinds, so the row stays out
    // of every list below.
    addPayment(5, car2, QStringLiteral("CAR1")); // an expense whose own SID happens to be CAR2's ID
    addPayment(3, car1, QStringLiteral("CAR1"));
    auto& tab = showTab();
    const auto listed = [&] {
        std::vector<qint64> ids;
        for (int r = 0; r < tab.dataset().rowCount(); ++r)
            ids.push_back(tab.dataset().id(r));
        return ids;
    };
    EXPECT_EQ(listed(), std::vector<qint64>{purchase2});
    // Read by a bound condition, not the whole ledger filtered in memory.
    EXPECT_EQ(tab.dataset().params(), (QVariantList{QString::number(car2), 1}));

    widget<QRadioButton>(QStringLiteral("paymentleasing"))->click();
    EXPECT_EQ(listed(), std::vector<qint64>{leasing2});
    widget<QRadioButton>(QStringLiteral("paymentinsurance"))->click();
    // CAR2 has no expense with MID 3, so the insurance list is empty.
    EXPECT_TRUE(listed().empty());

    // Another page vehicle opens on its purchase payments.
    setPageVehicle(QStringLiteral("CAR1"));
    // Changing the page vehicle resets the kind to purchase. Its list and word follow.
    EXPECT_TRUE(widget<QRadioButton>(QStringLiteral("paymentpurchase"))->isChecked());
    EXPECT_EQ(listed(), std::vector<qint64>{purchase1});
    EXPECT_EQ(text(QStringLiteral("vehicletransactionname")), "Purchase price");

    // A vehicle not saved yet has no payments, and "Payment" does nothing for it.
    setPageVehicle(QStringLiteral("NEW CAR"));
    EXPECT_TRUE(listed().empty());
    click(QStringLiteral("btnVehiclePayment"));
    // The 5 rows are those added at the start; the click writes nothing for the unsaved vehicle.
    EXPECT_EQ(expenses(), 5);
}

// The insurance amount comes from the current row of the insurance dataset. 80.25 is written as
// MID 3 with TOTAL 80.25.
TEST_F(VehiclePaymentPageTest, TheInsuranceAmountIsThatOfTheInsuranceShown)
{
    const qint64 policy = Builders::addInsurance(conn(), {.vehicle = QStringLiteral("CAR2")});
    conn().exec(QStringLiteral("UPDATE INSURANCE SET PAYMENT = 80.25 WHERE ID = ?"), {policy});
    showTab();
    Dataset& insurances = dm.dataset(QStringLiteral("tblInsurance"));
    // The refresh lets the dataset see the policy inserted through the connection, and locateId
    // makes it the current row.
    insurances.refresh();
    ASSERT_TRUE(insurances.locateId(policy));
    widget<QRadioButton>(QStringLiteral("paymentinsurance"))->click();
    EXPECT_EQ(text(QStringLiteral("vehicletransactionname")), "Insurance");
    EXPECT_EQ(amount(), 80.25);
    click(QStringLiteral("btnVehiclePayment"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MID || '/' || TOTAL FROM EXPENSE")).toString(), "3/80.25");
}

// Paid-to lists only partners that are dealers and active, which leaves out the inactive dealer
// and the petrol station. The type list is read from LIST rows of TYPE 9.
TEST_F(VehiclePaymentPageTest, PaidToListsActiveDealersAndTheTypeListNine)
{
    Builders::insertRow(conn(), QStringLiteral("PARTNER"), {{"NAME", "D'Arcy Motors"}, {"DEALER", 1}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), QStringLiteral("PARTNER"), {{"NAME", "Old Dealer"}, {"DEALER", 1}, {"ACTIVE", 0}});
    Builders::insertRow(conn(), QStringLiteral("PARTNER"), {{"NAME", "Fuel Stop"}, {"PETROLSTATION", 1}, {"ACTIVE", 1}});
    Builders::insertRow(conn(), QStringLiteral("LIST"), {{"TYPE", "9"}, {"VALUE", "Instalment"}, {"ACTIVE", 1}});
    showTab();
    auto* paidTo = widget<PickCombo>(QStringLiteral("vehiclepaymentpaidto"));
    auto* type = widget<PickCombo>(QStringLiteral("vehiclepaymenttype"));
    EXPECT_EQ(paidTo->items(), QStringList{"D'Arcy Motors"});
    EXPECT_TRUE(type->items().contains(QStringLiteral("Instalment")));

    // "+" adds an active dealer.
    dialogs.expectInput("Please give a new value!", QStringLiteral("New Dealer"));
    dialogs.expect(Kind::Information, "New entry has been successfully added!");
    // The value asked for is stored as a new partner marked as dealer and active, and it is added
    // to the open combo at once.
    click(QStringLiteral("btnadd51"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEALER || '/' || ACTIVE FROM PARTNER WHERE NAME = 'New Dealer'")).toString(),
              "1/1");
    EXPECT_TRUE(paidTo->items().contains(QStringLiteral("New Dealer")));

    pick(QStringLiteral("vehiclepaymentpaidto"), QStringLiteral("D'Arcy Motors"));
    pick(QStringLiteral("vehiclepaymenttype"), QStringLiteral("Instalment"));
    type->setFocus();
    click(QStringLiteral("btnVehiclePayment"));
    // The apostrophe in the dealer name is stored intact in PAIDTO.
    EXPECT_EQ(scalar(QStringLiteral("SELECT PAIDTO || '/' || TYPE FROM EXPENSE")).toString(),
              "D'Arcy Motors/Instalment");
}

} // namespace
