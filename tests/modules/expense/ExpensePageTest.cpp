// The Expense page offscreen on a copy of the default database: its required fields, the
// origin text and the own ID written with a save, the closed lock, the odometer hand-off, the
// entry for prefilled expenses, the calculator, the filter radios and row colours, and the
// rows of other pages' expenses it follows.
#include "modules/expense/ExpensePage.h"

#include "data/OriginExpense.h"
#include "pages/record/RowColouring.h"
#include "shell/Session.h"
#include "support/CommitNotices.h"
#include "support/PageTest.h"
#include "support/ShippedLanguage.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QColor>
#include <QRadioButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// A vehicle name that would break a statement built by pasting it in.
const QString van = QStringLiteral("O'Neil's van");
// A second vehicle: its rows and writes must never show on the van's page, and the page can be
// switched to it.
const QString other = QStringLiteral("Other car");
// fixToday makes New's date and the reminder colours depend on this day, not the clock; New fills
// DATE with "2024-06-10".
const QDate today(2024, 6, 10);

// Each test starts with both vehicles stored, the van as the session's current vehicle and today
// fixed; the page is opened by the test itself with openPage.
class ExpensePageTest : public PageTest<ExpensePage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(van);
        Builders::addVehicle(conn(), {.idName = van});
        Builders::addVehicle(conn(), {.idName = other});
        fixToday(today);
    }

    // A row with no vehicle goes to the van, the page's vehicle. The returned ID is what clickRow,
    // findId and stored look rows up by.
    qint64 add(Builders::ExpenseRow row)
    {
        if (row.vehicle.isEmpty())
            row.vehicle = van;
        return Builders::addExpense(conn(), row);
    }
    // Reads one column of one stored row straight from the database, past the page, so a test sees
    // what a save really wrote. The column is quoted so DATE is read as a column name.
    QVariant stored(qint64 id, const char* column)
    {
        return scalar(QStringLiteral("SELECT \"%1\" FROM EXPENSE WHERE ID = ?").arg(QLatin1String(column)), {id});
    }
    int expenses() { return count(QStringLiteral("SELECT COUNT(*) FROM EXPENSE")); }
    // The newest ID is the row just saved only because every test here saves one row at a time.
    qint64 newestId() { return scalar(QStringLiteral("SELECT MAX(ID) FROM EXPENSE")).toLongLong(); }

    // New, with the required name and total typed as a user does.
    void newExpense(const QString& name, const QString& total)
    {
        // Name and total are typed, not set in the dataset, so the page's own editors and checks
        // carry them into the row.
        click(QStringLiteral("btnNewExpense"));
        type(QStringLiteral("dbexpensename"), name);
        type(QStringLiteral("dbexpensecost"), total);
    }
};

TEST_F(ExpensePageTest, NewExpenseHoldsItsOwnIdInSidAfterItsFirstSave)
{
    openPage();
    newExpense(QStringLiteral("Car wash"), QStringLiteral("15.5"));
    EXPECT_EQ(page->editorText(QStringLiteral("DATE")), "2024-06-10"); // today at New
    click(QStringLiteral("btnSaveExpense"));
    ASSERT_EQ(expenses(), 1);
    const qint64 id = newestId();
    // 5 is the module whose SOURCE word is "expense", as the parametrized cases below pair them.
    EXPECT_EQ(stored(id, "MID").toInt(), 5);
    // SID holds the row's own ID, which exists only once the row is inserted, so the save also
    // writes after the ID is known.
    EXPECT_EQ(stored(id, "SID").toLongLong(), id);
    EXPECT_EQ(stored(id, "SOURCE").toString(), "expense");
    EXPECT_EQ(stored(id, "VEHICLEID").toString(), van);
    EXPECT_EQ(stored(id, "DATE").toString(), "2024-06-10");
    EXPECT_EQ(stored(id, "TOTAL").toDouble(), 15.5);
    EXPECT_EQ(stored(id, "CREATEDBY").toString(), "admin");
    EXPECT_EQ(currentId(), id);
    // No changes left over means the written SID and SOURCE were read back into the page, not only
    // stored.
    EXPECT_FALSE(page->dataset().hasChanges()); // the page holds the row as stored

    // A stored expense of the page that lost its link gets it back at its next save.
    conn().exec(QStringLiteral("UPDATE EXPENSE SET SID = NULL, SOURCE = NULL WHERE ID = ?"), {id});
    // The row is chosen, the rows are read again so the page holds the NULL SID the database now
    // has, and the row is chosen again after that read.
    clickRow(id);
    click(QStringLiteral("btnRefreshExpense"));
    clickRow(id);
    // Proves the page itself saw the lost link, so the checks after the save show that the save
    // put SID and SOURCE back.
    ASSERT_TRUE(page->dataset().value(page->dataset().currentRow(), QStringLiteral("SID")).isNull());
    type(QStringLiteral("dbexpensename"), QStringLiteral("Car wash, inside too"));
    click(QStringLiteral("btnSaveExpense"));
    EXPECT_EQ(stored(id, "SID").toLongLong(), id);
    EXPECT_EQ(stored(id, "SOURCE").toString(), "expense");
}

TEST_F(ExpensePageTest, EverySaveTakesTheSourceTextOfTheOriginCode)
{
    const qint64 id = add({.name = QStringLiteral("Bumper"), .total = 300, .mid = 7});
    // SOURCE is set to a wrong word and SID to another module's record; the save must correct the
    // first and keep the second.
    conn().exec(QStringLiteral("UPDATE EXPENSE SET SOURCE = 'x', SID = 12, DATE = '2024-06-01' WHERE ID = ?"), {id});
    openPage();
    clickRow(id);
    type(QStringLiteral("dbexpensename"), QStringLiteral("Bumper and light"));
    click(QStringLiteral("btnSaveExpense"));
    // MID 7 names the module whose word is "accident"; the save takes it from there, whatever
    // SOURCE held before.
    EXPECT_EQ(stored(id, "SOURCE").toString(), "accident");
    EXPECT_EQ(stored(id, "MID").toInt(), 7);
    EXPECT_EQ(stored(id, "SID").toInt(), 12); // another module's record, not the expense's own ID
    EXPECT_EQ(page->editorText(QStringLiteral("SOURCE")), "accident");
}

TEST_F(ExpensePageTest, TheOdometerIsHandedOverAboveTheLastOneOrWithReadAll)
{
    // 11900 is the van's last reading: 12000 lies above it and is handed over as a reading, 11000
    // lies below and is not.
    Builders::addReading(conn(), {.vehicle = van, .odometer = 11900});
    // Counts the readings the Expense page wrote for the van at one odometer.
    const auto readings = [this](double odometer) {
        return count(QStringLiteral("SELECT COUNT(*) FROM ODOREADING WHERE VEHICLEID = ? AND ODOMETER = ? "
                                    "AND SOURCE = 'Expense'"),
                     {van, odometer});
    };
    openPage();
    newExpense(QStringLiteral("Tolls"), QStringLiteral("20"));
    type(QStringLiteral("dbexpenseodometer"), QStringLiteral("12000"));
    click(QStringLiteral("btnSaveExpense"));
    EXPECT_EQ(readings(12000), 1);

    newExpense(QStringLiteral("Older receipt"), QStringLiteral("20"));
    type(QStringLiteral("dbexpenseodometer"), QStringLiteral("11000"));
    click(QStringLiteral("btnSaveExpense"));
    // After 12000 was written, 11000 is below the last reading, so no reading is written, though
    // the expense itself is saved.
    EXPECT_EQ(readings(11000), 0);

    // With OdometerReadAll every typed odometer is handed over, also one below the last reading.
    setConfig(ConfigKeys::OdometerReadAll, true);
    newExpense(QStringLiteral("Another older receipt"), QStringLiteral("20"));
    type(QStringLiteral("dbexpenseodometer"), QStringLiteral("11000"));
    click(QStringLiteral("btnSaveExpense"));
    EXPECT_EQ(readings(11000), 1);
    // All three expenses were stored: a reading left out never stops the expense's save.
    EXPECT_EQ(expenses(), 3);

    // A negative odometer is refused where it is typed.
    newExpense(QStringLiteral("Wrong"), QStringLiteral("1"));
    type(QStringLiteral("dbexpenseodometer"), QStringLiteral("-5"));
    // The warning is expected before the click that raises it; the expense count stays 3, so
    // nothing was written.
    dialogs.expect(Kind::Warning, "cannot be negative");
    click(QStringLiteral("btnSaveExpense"));
    EXPECT_EQ(expenses(), 3);
}

TEST_F(ExpensePageTest, APrefilledNewExpenseKeepsItsOriginThroughSave)
{
    openPage();
    // newWith opens a new row with values another page hands over; the apostrophe in the name
    // shows it reaches the database intact.
    ASSERT_TRUE(page->newWith({{"MID", 9},
                               {"SID", 4},
                               {"DATE", QDate(2024, 6, 1)},
                               {"NAME", QStringLiteral("Trip to Kent's coast")},
                               {"NOTE", QStringLiteral("Trip 4")}}));
    // The prefilled row waits in the page as a new record; nothing is written until Save.
    EXPECT_EQ(expenses(), 0); // left for the user to save
    EXPECT_TRUE(page->newRecordInProgress());
    EXPECT_TRUE(enabled(QStringLiteral("btnSaveExpense")));
    EXPECT_EQ(text("dbexpensename"), "Trip to Kent's coast");
    EXPECT_EQ(page->editorText(QStringLiteral("NOTE")), "Trip 4");
    EXPECT_EQ(page->editorText(QStringLiteral("DATE")), "2024-06-01");
    // New's default stays.
    EXPECT_EQ(page->dataset().value(page->dataset().currentRow(), QStringLiteral("TOTAL")), QVariant(0));

    // TOTAL was not handed over, so the user types it before saving.
    type(QStringLiteral("dbexpensecost"), QStringLiteral("42"));
    click(QStringLiteral("btnSaveExpense"));
    ASSERT_EQ(expenses(), 1);
    const qint64 id = newestId();
    EXPECT_EQ(stored(id, "MID").toInt(), 9);
    EXPECT_EQ(stored(id, "SID").toInt(), 4);
    // "trip" was never handed over: the save takes it from MID 9.
    EXPECT_EQ(stored(id, "SOURCE").toString(), "trip");
    EXPECT_EQ(stored(id, "VEHICLEID").toString(), van);
    EXPECT_EQ(stored(id, "NAME").toString(), "Trip to Kent's coast");
}

TEST_F(ExpensePageTest, TheCalculatorWritesTaxAndTotalOrSaysWhatIsNoNumber)
{
    // Both rates are 27. The expected figures come to (100 − 10) × 27% = 24.3 for the tax and 90 +
    // 24.3 = 114.3 for the total.
    setConfig(ConfigKeys::CompanyExpenseTax, 27.0);
    setConfig(ConfigKeys::CompanyDiscountTax, 27.0);
    openPage();
    newExpense(QStringLiteral("Service plan"), QStringLiteral("0"));
    type(QStringLiteral("dbexpensenet"), QStringLiteral("100"));
    type(QStringLiteral("dbexpensediscount"), QStringLiteral("10"));
    // Both taxable boxes are ticked, so the calculator uses the rates set above.
    widget<QCheckBox>(QStringLiteral("dbexpensetaxable1"))->click();
    widget<QCheckBox>(QStringLiteral("dbexpensetaxable2"))->click();
    click(QStringLiteral("btncalcexpensecost"));
    EXPECT_EQ(text("dbexpensetax"), "24.3");
    EXPECT_EQ(text("dbexpensecost"), "114.3");

    type(QStringLiteral("dbexpensenet"), QStringLiteral("abc"));
    // A net that is no number is named in the warning, and tax and total keep their earlier
    // values.
    dialogs.expect(Kind::Warning, "\"abc\" cannot be taken");
    click(QStringLiteral("btncalcexpensecost"));
    EXPECT_EQ(text("dbexpensetax"), "24.3");
    EXPECT_EQ(text("dbexpensecost"), "114.3");

    // The figures go with the row: typed with the decimal comma where it is in force.
    type(QStringLiteral("dbexpensenet"), QStringLiteral("100"));
    click(QStringLiteral("btnSaveExpense"));
    const qint64 id = newestId();
    // The calculator's figures went into the row, so the save stores them.
    EXPECT_DOUBLE_EQ(stored(id, "TAX").toDouble(), 24.3);
    EXPECT_DOUBLE_EQ(stored(id, "TOTAL").toDouble(), 114.3);
    // With the comma in force, "0,5" reads as 0.5: (100 − 0.5) × 27% = 26.865, and 99.5 + 26.865 =
    // 126.365, both shown with a comma.
    setDecimalSeparator(QLatin1Char(','));
    clickRow(id);
    type(QStringLiteral("dbexpensenet"), QStringLiteral("100"));
    type(QStringLiteral("dbexpensediscount"), QStringLiteral("0,5"));
    click(QStringLiteral("btncalcexpensecost"));
    EXPECT_EQ(text("dbexpensetax"), "26,865");
    EXPECT_EQ(text("dbexpensecost"), "126,365");
}

TEST_F(ExpensePageTest, RadiosAllClosedAndOpen)
{
    add({.name = QStringLiteral("Open one")});
    add({.name = QStringLiteral("Closed one"), .closed = true});
    add({.name = QStringLiteral("Open too")});
    openPage();
    // The radio named active1 is captioned "Closed" and inactive1 "Open"; the row counts below
    // follow the captions, not the names.
    EXPECT_EQ(widget<QRadioButton>(QStringLiteral("active1"))->text(), "Closed");
    EXPECT_EQ(widget<QRadioButton>(QStringLiteral("inactive1"))->text(), "Open");
    EXPECT_EQ(page->dataset().rowCount(), 3);
    widget<QRadioButton>(QStringLiteral("active1"))->click();
    ASSERT_EQ(page->dataset().rowCount(), 1);
    EXPECT_EQ(page->dataset().value(0, QStringLiteral("NAME")).toString(), "Closed one");
    widget<QRadioButton>(QStringLiteral("inactive1"))->click();
    EXPECT_EQ(page->dataset().rowCount(), 2);
    // New sets the filter back to all rows and locks the radios while the new row is being made.
    click(QStringLiteral("btnNewExpense"));
    EXPECT_TRUE(widget<QRadioButton>(QStringLiteral("all1"))->isChecked());
    EXPECT_FALSE(enabled(QStringLiteral("active1")));
}

TEST_F(ExpensePageTest, RowColoursByClosedAndReminder)
{
    // Rows are coloured only with ColouredGrid on. The reminder dates lie 20 and 10 days ahead, on
    // either side of the 15 set here, and one day past; a closed row gets the same colour with or
    // without a reminder.
    setConfig(ConfigKeys::ColouredGrid, true);
    setConfig(ConfigKeys::DefaultReminderDay, 15);
    const struct {
        QDate reminder;
        bool closed;
        quint32 colour;
    } cases[] = {
        {QDate(), false, 0xFFD5AA},
        {today.addDays(20), false, 0xA6ECB0},
        {today.addDays(10), false, 0xC1FFFF},
        {today.addDays(-1), false, 0x9393FF},
        {today.addDays(-1), true, 0xDADADA},
        {QDate(), true, 0xDADADA},
    };
    // The selected row is kept out of the cases: as the current row it shows the Selected colour
    // in place of its own.
    const qint64 selected = add({.name = QStringLiteral("Selected")});
    std::vector<qint64> ids;
    for (const auto& c : cases)
        ids.push_back(add({.reminder = c.reminder, .closed = c.closed}));
    openPage();
    ASSERT_TRUE(page->dataset().locateId(selected));
    // The colour is the background the grid's model gives the row's first cell.
    const auto brush = [&](qint64 id) {
        const QModelIndex index = page->grid()->model()->index(page->dataset().findId(id), 0);
        return page->grid()->model()->data(index, Qt::BackgroundRole).value<QColor>();
    };
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(brush(ids[i]), RowColouring::toColor(cases[i].colour)) << i;
    EXPECT_EQ(brush(selected), RowColouring::toColor(RowColouring::Selected));
}

TEST_F(ExpensePageTest, OnlyTheVehiclesRowsAreRead)
{
    const qint64 mine = add({.name = QStringLiteral("Mine")});
    add({.vehicle = other, .name = QStringLiteral("Not mine")});
    openPage();
    ASSERT_EQ(page->dataset().rowCount(), 1);
    EXPECT_EQ(currentId(), mine);
    // Read by a bound condition: the statement names no vehicle.
    EXPECT_TRUE(page->dataset().statement().contains(QLatin1String("VEHICLEID")));
    EXPECT_FALSE(page->dataset().statement().contains(van));
    EXPECT_TRUE(page->dataset().params().contains(van));
    // Switching the vehicle reads that vehicle's rows in place of the van's.
    page->filterByVehicle(other);
    ASSERT_EQ(page->dataset().rowCount(), 1);
    EXPECT_EQ(page->dataset().value(0, QStringLiteral("NAME")).toString(), "Not mine");
}

TEST_F(ExpensePageTest, ExpensesOtherPagesWriteAreShownOnceCommitted)
{
    const qint64 typed = add({.name = QStringLiteral("Typed here")});
    openPage();
    ASSERT_EQ(page->dataset().rowCount(), 1);
    // Writes an expense as another module would, through OriginExpense::insert rather than the
    // page, for the vehicle given.
    const auto payment = [this](const QString& vehicle) {
        OriginExpense e;
        e.mid = OriginExpense::PurchasePayment;
        e.sid = 1;
        e.vehicle = vehicle;
        e.values = {{"NAME", QStringLiteral("Purchase price")}, {"TOTAL", 500.0}, {"CLOSED", true}};
        return OriginExpense::insert(conn(), e, QStringLiteral("admin"), Clock::now());
    };
    const qint64 written = payment(van);
    // The other vehicle's payment is committed too, yet the page shows two rows, not three.
    payment(other);
    // The page reads new rows only once the commit notices are delivered.
    CommitNotices::deliver();
    EXPECT_EQ(page->dataset().rowCount(), 2);
    EXPECT_GE(page->dataset().findId(written), 0);

    // An edit under way is kept; the row comes with the next Cancel.
    clickRow(typed);
    type(QStringLiteral("dbexpensename"), QStringLiteral("Typed here, changed"));
    // While an edit is under way a notice does not read the rows again, so the new row is missing
    // and the typed name stays.
    const qint64 later = payment(van);
    CommitNotices::deliver();
    EXPECT_LT(page->dataset().findId(later), 0);
    EXPECT_EQ(page->editorText(QStringLiteral("NAME")), "Typed here, changed");
    // Cancel drops the edit and reads the rows, which brings the later payment.
    click(QStringLiteral("btnCancelExpense"));
    EXPECT_GE(page->dataset().findId(later), 0);
}

// The origin module's word the row keeps in SOURCE, as the grid's column and the field show it
// in each language; the stored word stays, also after a save in that language.
struct OriginWord {
    // The language the program is switched to, by its code.
    const char* language;
    // The module whose word the save must store.
    int mid;
    // The word written into SOURCE before the page opens.
    const char* stored;
    // The text the grid's cell and the editor must show for that word in the language.
    const char* shown;
};
// Names a failing case in test output by its language and stored word.
void PrintTo(const OriginWord& c, std::ostream* out)
{
    *out << c.language << " " << c.stored;
}


// Runs ExpensePageTest's setup once per OriginWord.
class ExpenseOriginWordTest : public ExpensePageTest, public ::testing::WithParamInterface<OriginWord> {};

TEST_P(ExpenseOriginWordTest, TheStoredWordShowsInTheLanguageAndStaysStored)
{
    const OriginWord& c = GetParam();
    // The program is switched to the case's language before the page opens.
    const ShippedLanguage language(QString::fromLatin1(c.language));
    const qint64 id = add({.name = QStringLiteral("Cost"), .total = 10, .mid = c.mid});
    // The word goes in directly, so the page starts from exactly the stored text; DATE is quoted
    // as a column name.
    conn().exec(QStringLiteral("UPDATE EXPENSE SET SOURCE = ?, \"DATE\" = '2024-06-01' WHERE ID = ?"),
                {QString::fromUtf8(c.stored), id});
    openPage();
    clickRow(id);
    const QString shown = QString::fromUtf8(c.shown);
    const QAbstractItemModel* grid = page->grid()->model();
    // The cell of the SOURCE column in the row's place in the grid.
    const QModelIndex cell = grid->index(page->dataset().findId(id), page->dataset().columnIndex(QStringLiteral("SOURCE")));
    EXPECT_EQ(grid->data(cell).toString(), shown);
    EXPECT_EQ(page->editorText(QStringLiteral("SOURCE")), shown);

    // A save takes the origin's stored word again, never the shown one.
    type(QStringLiteral("dbexpensename"), QStringLiteral("Cost, changed"));
    click(QStringLiteral("btnSaveExpense"));
    EXPECT_EQ(stored(id, "NAME").toString(), "Cost, changed");
    const QVariant source = stored(id, "SOURCE");
    // The save writes MODULEID's word for the row's MID; the en case shows that word is the stored
    // one.
    const QString expected = scalar(QStringLiteral("SELECT SOURCE FROM MODULEID WHERE ID = ?"), {c.mid}).toString();
    EXPECT_EQ(source.toString(), expected);
    EXPECT_EQ(page->editorText(QStringLiteral("SOURCE")), shown);

    // Another language shows the same stored word in that language.
    language.apply(QStringLiteral("en"));
    EXPECT_EQ(page->editorText(QStringLiteral("SOURCE")), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ExpenseOriginWordTest,
    ::testing::Values(OriginWord{"en", 5, "expense", "expense"}, OriginWord{"de", 5, "expense", "Ausgabe"},
                      OriginWord{"de", 9, "trip", "Fahrt"}, OriginWord{"de", 7, "accident", "Unfall"},
                      OriginWord{"de", 1, "vehicle purchase", "Fahrzeugkauf"},
                      OriginWord{"de", 15, "recurring task", "Wiederkehrende Aufgabe"},
                      OriginWord{"de", 37, "online data", "Online-Daten"}),
    [](const ::testing::TestParamInfo<OriginWord>& info) {
        // Names each case by language and MID, such as de_9; every pair in the list differs.
        return std::string(info.param.language) + "_" + std::to_string(info.param.mid);
    });

// A word that is no origin module's (a MODULEID row given a text of its own) shows as stored.
TEST_F(ExpensePageTest, AWordOfItsOwnShowsAsStored)
{
    // A word no module has is shown unchanged, even in German.
    const ShippedLanguage language(QStringLiteral("de"));
    const qint64 id = add({.name = QStringLiteral("Cost"), .total = 10, .mid = 5});
    conn().exec(QStringLiteral("UPDATE EXPENSE SET SOURCE = 'Werkstatt Nord' WHERE ID = ?"), {id});
    openPage();
    clickRow(id);
    EXPECT_EQ(page->editorText(QStringLiteral("SOURCE")), "Werkstatt Nord");
}

} // namespace
