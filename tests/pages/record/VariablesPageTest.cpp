// The Variables page: lookup values and currency ratios edited in the grids of two record pages.
#include "pages/record/RecordPageFixture.h"

#include "modules/variables/VariablesPage.h"
#include "shell/ErrorLog.h"

#include <QFile>
#include <QListWidget>

namespace {

// Builds the page on demand, so each test can set formats, rights or records first. The fixture
// base supplies the database, the dialogs and the query helpers.
class VariablesPageTest : public RecordPageFixture {
protected:
    VariablesPage& makeVariables()
    {
        // The page is sized and shown, so its grids have geometry for clickCell, then prepared.
        variables = std::make_unique<VariablesPage>(dm);
        variables->resize(900, 600);
        variables->show();
        variables->prepare();
        return *variables;
    }
    void TearDown() override
    {
        // Released before the base TearDown, so the page goes while the database and dialogs it
        // uses still exist.
        variables.reset();
        RecordPageFixture::TearDown();
    }

    QPushButton* vbutton(const QString& name) const
    {
        QPushButton* b = variables->findChild<QPushButton*>(name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    }
    void vclick(const QString& name) { vbutton(name)->click(); }

    // Edits a cell of the grid as the in-place editor hands it over.
    bool setCell(RecordPage* editor, qint64 id, const QString& column, const QVariant& value,
                 int role = Qt::EditRole)
    {
        Dataset& ds = editor->dataset();
        const int row = id > 0 ? ds.findId(id) : ds.currentRow();
        EXPECT_GE(row, 0);
        QAbstractItemModel* model = editor->grid()->model();
        return model->setData(model->index(row, ds.columnIndex(column)), value, role);
    }

    void clickCell(RecordPage* editor, qint64 id, const QString& column)
    {
        Dataset& ds = editor->dataset();
        RecordGrid* grid = editor->grid();
        // Clicking at the cell's centre moves the current row as a user would, so leaving an
        // edited row writes it or has it refused.
        const QRect rect = grid->visualRect(grid->model()->index(ds.findId(id), ds.columnIndex(column)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }

    qint64 listId(const QString& value)
    {
        // A value with no row reads as 0, which the delete test relies on.
        return scalar("SELECT ID FROM LIST WHERE VALUE = ?", {value}).toLongLong();
    }

    std::unique_ptr<VariablesPage> variables;
};

TEST_F(VariablesPageTest, LoadFillsTheFortyNineListsAndShowsTheFirst)
{
    makeVariables();
    QListWidget* types = variables->listTypes();
    // Index 13 holds "Measure", whose rows have TYPE '14': the list at index n has TYPE n + 1, so
    // index 0 shows TYPE '1'.
    ASSERT_EQ(types->count(), 49);
    EXPECT_EQ(types->item(0)->text(), "Vehicle Type");
    EXPECT_EQ(types->item(13)->text(), "Measure");
    EXPECT_EQ(types->currentRow(), 0);
    Dataset& list = variables->listEditor()->dataset();
    EXPECT_EQ(list.rowCount(), scalar("SELECT COUNT(*) FROM LIST WHERE TYPE = '1'").toInt());
    types->setCurrentRow(13);
    EXPECT_EQ(list.rowCount(), scalar("SELECT COUNT(*) FROM LIST WHERE TYPE = '14'").toInt());
    // With no edit pending, Save, Delete and Cancel stay disabled.
    EXPECT_FALSE(vbutton("btnSaveListItem")->isEnabled());
    EXPECT_FALSE(vbutton("btnDeleteListItem")->isEnabled());
    EXPECT_FALSE(vbutton("btnCancelListItem")->isEnabled());
}

TEST_F(VariablesPageTest, ANewValueOfList14IsStoredAtOnce)
{
    makeVariables();
    variables->listTypes()->setCurrentRow(13); // "Measure"
    RecordPage* lists = variables->listEditor();
    // New enables Save and Cancel but not Delete.
    vclick("btnNewListItem");
    EXPECT_TRUE(vbutton("btnSaveListItem")->isEnabled());
    EXPECT_TRUE(vbutton("btnCancelListItem")->isEnabled());
    EXPECT_FALSE(vbutton("btnDeleteListItem")->isEnabled());
    ASSERT_TRUE(setCell(lists, 0, "VALUE", "Gallon"));
    // ACTIVE is a check box column, so it is set through CheckStateRole.
    ASSERT_TRUE(setCell(lists, 0, "ACTIVE", Qt::Checked, Qt::CheckStateRole));
    vclick("btnSaveListItem");
    // TYPE 14 comes from the selected list and ACTIVE 1 from the check.
    EXPECT_EQ(scalar("SELECT TYPE || '/' || ACTIVE FROM LIST WHERE VALUE = 'Gallon'").toString(), "14/1");
    EXPECT_FALSE(vbutton("btnSaveListItem")->isEnabled());

    // A row is also written as soon as it is left, before any Save.
    vclick("btnNewListItem");
    ASSERT_TRUE(setCell(lists, 0, "VALUE", "Barrel"));
    // A second New leaves the Barrel row, which writes it before any Save.
    vclick("btnNewListItem");
    EXPECT_EQ(scalar("SELECT TYPE FROM LIST WHERE VALUE = 'Barrel'").toString(), "14");
    // Cancel drops the blank new row, so no valueless row reaches LIST and the grid matches the
    // table.
    vclick("btnCancelListItem");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LIST WHERE TYPE = '14' AND VALUE IS NULL").toInt(), 0);
    EXPECT_EQ(lists->dataset().rowCount(), scalar("SELECT COUNT(*) FROM LIST WHERE TYPE = '14'").toInt());
}

TEST_F(VariablesPageTest, DeletingAValueInUseIsRefusedWithWhatUsesIt)
{
    addAccident({{"TYPE", "Collision"}});
    makeVariables();
    // Index 5 holds "Accident Type", so its rows have TYPE '6'.
    variables->listTypes()->setCurrentRow(5); // "Accident Type"
    RecordPage* lists = variables->listEditor();
    const qint64 id = listId("Collision");
    clickCell(lists, id, "VALUE");
    EXPECT_TRUE(vbutton("btnDeleteListItem")->isEnabled());
    // The delete is confirmed, then refused with a warning naming the accidents that still use the
    // value.
    dialogs.expect(Kind::Question, "Delete the value \"Collision\" from its list?", Answer::Yes);
    dialogs.expect(Kind::Warning, "still used by accidents");
    const qint64 logBefore = QFileInfo(ErrorLog::fileName()).size();
    vclick("btnDeleteListItem");
    EXPECT_EQ(listId("Collision"), id);
    EXPECT_EQ(lists->dataset().id(lists->dataset().currentRow()), id); // still the current row
    // The refusal leaves the error log the same size, so nothing was logged.
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logBefore);

    // A value nobody uses goes.
    const qint64 unused = listId("Glass damage");
    clickCell(lists, unused, "VALUE");
    dialogs.expect(Kind::Question, "Delete the value \"Glass damage\" from its list?", Answer::Yes);
    vclick("btnDeleteListItem");
    EXPECT_EQ(listId("Glass damage"), 0);
}

// A value that a list holds already (values are unique across all lists) is a plain refusal
// naming the list, at Save and when the row is left: nothing is logged, and the edit stays
// until it is corrected or cancelled.
TEST_F(VariablesPageTest, AValueThatExistsIsRefusedAndTheEditStays)
{
    makeVariables();
    variables->listTypes()->setCurrentRow(5); // "Accident Type"
    RecordPage* lists = variables->listEditor();
    Dataset& ds = lists->dataset();
    // Petrol is put into list TYPE '4'; ON CONFLICT DO NOTHING keeps the insert harmless if the
    // value is there already.
    conn().exec("INSERT INTO LIST (TYPE, VALUE, ACTIVE) VALUES ('4', 'Petrol', 1) ON CONFLICT DO NOTHING");
    const int values = count("LIST");
    const qint64 logBefore = QFileInfo(ErrorLog::fileName()).size();
    const QString told = QStringLiteral("\"Petrol\" is a value of the list \"Fuel Type\" already.");

    vclick("btnNewListItem");
    ASSERT_TRUE(setCell(lists, 0, "VALUE", "Petrol"));
    // Save is refused with a warning naming the list; the edit stays and Save stays enabled.
    dialogs.expect(Kind::Warning, told);
    vclick("btnSaveListItem");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(ds.hasChanges());
    EXPECT_TRUE(vbutton("btnSaveListItem")->isEnabled());

    // Leaving the row writes it: refused, and the refused row is the current one again.
    const qint64 other = listId("Glass damage");
    dialogs.expect(Kind::Warning, told);
    // Clicking another row writes the edited one, which is refused the same way. The table and the
    // log are unchanged, and the current row returns to Petrol.
    clickCell(lists, other, "VALUE");
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_TRUE(ds.hasChanges());
    EXPECT_EQ(count("LIST"), values);
    EXPECT_EQ(QFileInfo(ErrorLog::fileName()).size(), logBefore);
    EXPECT_EQ(ds.currentRow(), ds.find("VALUE", "Petrol"));

    // Corrected, it is stored.
    ASSERT_TRUE(setCell(lists, 0, "VALUE", "Hailstorm"));
    vclick("btnSaveListItem");
    // The 6 comes from the Accident Type list; ACTIVE was never set here, so the 1 is the new
    // row's own value.
    EXPECT_EQ(scalar("SELECT TYPE || '/' || ACTIVE FROM LIST WHERE VALUE = 'Hailstorm'").toString(), "6/1");
    EXPECT_FALSE(ds.hasChanges());
}

TEST_F(VariablesPageTest, RenamingAValueInUseRenamesItEverywhere)
{
    const qint64 accident = addAccident({{"TYPE", "Collision"}});
    makeVariables();
    variables->listTypes()->setCurrentRow(5);
    RecordPage* lists = variables->listEditor();
    const qint64 id = listId("Collision");
    clickCell(lists, id, "VALUE");
    ASSERT_TRUE(setCell(lists, id, "VALUE", "Crash"));
    vclick("btnSaveListItem");
    EXPECT_EQ(scalar("SELECT VALUE FROM LIST WHERE ID = ?", {id}).toString(), "Crash");
    // The rename reaches the accident that used the old value.
    EXPECT_EQ(scalar("SELECT TYPE FROM ACCIDENT WHERE ID = ?", {accident}).toString(), "Crash");
}

TEST_F(VariablesPageTest, LeavingAnEditedRowAsksForTheSaveRightAsSaveDoes)
{
    makeVariables();
    variables->listTypes()->setCurrentRow(5); // "Accident Type"
    RecordPage* lists = variables->listEditor();
    const qint64 first = listId("Collision");
    const qint64 second = listId("Glass damage");
    clickCell(lists, first, "VALUE");
    ASSERT_TRUE(setCell(lists, first, "VALUE", "Crash"));

    // Under these rights the save is refused, as the warning shows, and leaving the edited row
    // meets the same check as Save.
    Session::instance().setRights(",N,,D,", QString(), false);
    dialogs.expect(Kind::Warning, "You have no right to save!");
    clickCell(lists, second, "VALUE");
    EXPECT_EQ(scalar("SELECT VALUE FROM LIST WHERE ID = ?", {first}).toString(), "Collision");
    EXPECT_TRUE(lists->dataset().hasChanges()); // kept for Save or Cancel, as a refused Save keeps it

    // Leaving an unchanged row writes nothing; with the right, leaving the edited row writes it.
    Session::instance().setRights(QString(), QString(), false);
    // Clicking the edited row again writes nothing; only leaving it for the second row stores
    // Crash.
    clickCell(lists, first, "VALUE");
    EXPECT_EQ(scalar("SELECT VALUE FROM LIST WHERE ID = ?", {first}).toString(), "Collision");
    clickCell(lists, second, "VALUE");
    EXPECT_EQ(scalar("SELECT VALUE FROM LIST WHERE ID = ?", {first}).toString(), "Crash");
}

TEST_F(VariablesPageTest, ListRightsAreChecked)
{
    makeVariables();
    // Under these rights New is refused: no change is started and LIST keeps its count.
    Session::instance().setRights(",S,", QString(), false);
    const int before = count("LIST");
    dialogs.expect(Kind::Warning, "You have no right to create!");
    vclick("btnNewListItem");
    EXPECT_EQ(variables->listEditor()->dataset().changeCount(), 0);
    EXPECT_EQ(count("LIST"), before);
}

TEST_F(VariablesPageTest, CurrencyRatiosWithTypedNumbers)
{
    DisplayFormats formats = DisplayFormats::current();
    // With ',' as the decimal separator, a typed ratio must use ','.
    formats.decimalSeparator = QLatin1Char(',');
    DisplayFormats::setCurrent(formats);
    makeVariables();
    RecordPage* exchange = variables->exchangeEditor();
    vclick("btnNewExchange");
    EXPECT_TRUE(setCell(exchange, 0, "CURRENCYFROM", "EUR"));
    EXPECT_TRUE(setCell(exchange, 0, "CURRENCYTO", "HUF"));
    dialogs.expect(Kind::Warning, "is not a number: \"392.5\" cannot be taken.\nType digits with \",\"");
    // The refused value makes setData return false after the warning.
    EXPECT_FALSE(setCell(exchange, 0, "RATIO", "392.5")); // not a number with ',' as separator
    EXPECT_TRUE(setCell(exchange, 0, "RATIO", "392,5"));
    vclick("btnSaveExchange");
    // "392,5" is stored as the SQLite real 392.5, not as text.
    EXPECT_EQ(scalar("SELECT typeof(RATIO) || RATIO FROM EXCHANGE WHERE CURRENCYTO = 'HUF'").toString(), "real392.5");

    const qint64 id = scalar("SELECT ID FROM EXCHANGE WHERE CURRENCYTO = 'HUF'").toLongLong();
    // Under these rights Delete is refused and the ratio stays.
    Session::instance().setRights(",N,S,", QString(), false);
    clickCell(exchange, id, "NOTE");
    dialogs.expect(Kind::Warning, "You have no right to delete!");
    vclick("btnDeleteExchange");
    EXPECT_EQ(count("EXCHANGE"), 1);
}

TEST_F(VariablesPageTest, MainDropsUnsavedChangesWithoutAQuestion)
{
    // A local opener, cleared from Session before the test ends.
    FakeOpener opener;
    Session::instance().setModuleOpener(&opener);
    makeVariables();
    vclick("btnNewExchange");
    setCell(variables->exchangeEditor(), 0, "CURRENCYFROM", "USD");
    // btnHome18 is this page's Main. No dialog is scripted, and the unsaved new ratio is dropped
    // without being written.
    vclick("btnHome18");
    EXPECT_EQ(opener.shown, 1);
    EXPECT_FALSE(variables->exchangeEditor()->dataset().hasChanges());
    EXPECT_EQ(count("EXCHANGE"), 0);
    Session::instance().setModuleOpener(nullptr);
}

} // namespace
