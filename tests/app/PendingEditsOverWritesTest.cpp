// A user's typed edit and the writes that buttons make outside Save: every such write, met as a
// user meets it (the module opened through the window, a row clicked, a text typed into an
// editor, the button clicked), either keeps the edit (it is still in its editor afterwards and
// Save stores it) or asks the unsaved-data question before it writes (No keeps the edit and
// writes nothing; Yes drops it and writes). None drops it in silence.
//
// One case per place in the code that writes outside Save. Add Manually of the odometer page is
// not among them: that page has no editor to type into.
#include "app/MainWindow.h"
#include "app/ModulePages.h"
#include "data/Config.h"
#include "data/ConfigKeys.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RecordPage.h"
#include "shell/Clock.h"
#include "shell/Session.h"
#include "support/Builders.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWindow.h"
#include "support/UserInput.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace {

using Answer = Dialogs::Answer;
using Kind = Dialogs::Kind;

// What a write does about an edit pending in the page it belongs to.
enum class Pending {
    // For Kept the body queues the write's own dialogs, presses once, expects the write count to
    // rise and the typed text to survive, then clicks Save and reads that text back from the
    // table.
    Kept,        // it writes around the edit, which stays for Save
    // The unsaved-data question is queued ahead of the case's asks, so on the No press it is the
    // only dialog; on the Yes press the asks follow it.
    AskedFirst,  // the question comes before anything else the write asks
    // The case's asks are queued before the question on both presses, so under No they are
    // answered and then the question stops the write.
    AskedLater,  // the question comes once the write has what it needs, before it writes
};

// Declared ahead so that Step, and WriteCase which holds Steps, can name the fixture before its
// body.
class PendingEditsOverWrites;
using Step = std::function<void(PendingEditsOverWrites&)>;

// One entry of writeCases, handed to each test as its parameter; the test body decides when each
// Step runs, depending on pending.
struct WriteCase {
    const char* name;
    const char* module;
    // Runs inside SetUp after the shared vehicle, reading, person and partner rows exist, and
    // fills the ids that the select and press steps look up by key.
    std::function<void(Connection&, QMap<QString, qint64>&)> rows; // stored before the window opens
    Step select;        // the rows clicked before the edit
    // Matched against decl().dataset of the module's RecordPages by page().
    const char* page;   // the dataset of the page typed into
    const char* column; // the column whose editor takes the text
    const char* typed;
    // Queued once for Kept and AskedFirst, and twice for AskedLater, once before the No press and
    // once before the Yes press.
    Step asks;          // the dialogs of what the write asks the user, expected
    // Queued only before a press that is expected to write: the single press of Kept, or the Yes
    // press.
    Step tells;         // the dialogs after it wrote, expected
    // Run once for Kept, otherwise twice: first with the question answered No, then with Yes.
    Step press;         // the button (or menu entry) clicked
    Pending pending;
};

// gtest finds this overload through WriteCase's namespace and prints only the name when a case
// fails.
void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << c.name;
}

// The vehicle name that SetUp inserts and that every case's rows refer to.
const QString van = QStringLiteral("VAN");
// Inserted in SetUp with each of its role columns set to 1; the case rows name this person by full
// name.
const QString driver = QStringLiteral("Anna Driver");

// Each instance runs one WriteCase against a window opened over a database that SetUp fills; the
// helpers reach widgets of that case's module page by object name.
class PendingEditsOverWrites : public TestWindow, public ::testing::TestWithParam<WriteCase> {
protected:
    // Order matters: the rows are written first, then the clock is fixed and the window started,
    // and the configuration is written before login.
    void SetUp() override
    {
        // file() writes into this folder, which is the one that TestWindow provides.
        folderFiles.setPath(folder.path());
        {
            // The inner block ends this connection before start opens the window.
            Connection c(dbPath());
            Builders::addVehicle(c, {.idName = van});
            Builders::addReading(c, {.vehicle = van, .odometer = 40000});
            Builders::insertRow(c, QStringLiteral("PEOPLE"),
                                {{"FULLNAME", driver}, {"DRIVER", 1}, {"TECHNICIAN", 1}, {"EMPLOYEE", 1},
                                 {"PURCHASER", 1}, {"ACTIVE", 1}});
            Builders::insertRow(c, QStringLiteral("PARTNER"),
                                {{"NAME", "Harbour Garage"}, {"DEALER", 1}, {"GARAGE", 1}, {"TRIP", 1}, {"ACTIVE", 1}});
            // The case's own rows come after the shared ones so that they can refer to the van,
            // the driver and the partner.
            GetParam().rows(c, ids);
        }
        // A fixed time, so that any date a write takes from the clock is the same on every run.
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
        start();
        registerModulePages(*window);
        Config& config = Config::instance();
        config.write(ConfigKeys::AutoFirstRecord, false);
        config.write(ConfigKeys::AddCostMessage, false);
        config.write(ConfigKeys::TotalCostControl, true);
        config.write(ConfigKeys::CompanyInsuranceCompany, QStringLiteral("Insurer Ltd"));
        config.write(ConfigKeys::CompanyInsurancePolicy, QStringLiteral("FLEET-7"));
        // The admin password comes from a compile-time definition.
        login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
        // On screen, as the user sees it: a tab fills its lists when it shows.
        window->show();
    }

public:
    // The page registered under the case's module name; every helper searches beneath it.
    QWidget* root() const { return window->modulePage(QLatin1String(GetParam().module)); }

    // A widget of the module's page by its object name, brought onto the screen (the tabs
    // that hold it to the front).
    template <class W>
    W* find(const QString& name) const
    {
        // A missing child is reported with its name, and nullptr is returned.
        W* w = root()->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        // A QAction is found the same way but is not a QWidget, so the compile-time branch skips
        // showing it.
        if constexpr (std::is_base_of_v<QWidget, W>)
            if (w)
                showOnScreen(w);
        return w;
    }
    static void showOnScreen(QWidget* w)
    {
        // Walks upward from w, and each QStackedWidget ancestor is switched to the child on the
        // path: for w on page P of stack S1, which lies on page Q of stack S2, S1 shows P and S2
        // shows Q.
        for (QWidget *child = w, *parent = w->parentWidget(); parent; child = parent, parent = parent->parentWidget())
            if (auto* stack = qobject_cast<QStackedWidget*>(parent))
                stack->setCurrentWidget(child);
        // Laid out, so that a click finds its place.
        QCoreApplication::processEvents();
    }

    RecordPage& page(const QString& dataset) const
    {
        QList<RecordPage*> pages = root()->findChildren<RecordPage*>();
        // Root goes first, so a module whose page is itself a RecordPage wins over nested pages
        // with the same dataset.
        if (auto* own = qobject_cast<RecordPage*>(root()))
            pages.prepend(own);
        // The first page whose dataset matches is shown and returned.
        for (RecordPage* p : pages)
            if (p->decl().dataset == dataset) {
                showOnScreen(p);
                return *p;
            }
        ADD_FAILURE() << "no page of " << dataset.toStdString();
        return *pages.first();
    }

    // A row of a grid found by its object name or its dataset's name.
    void clickRow(const QString& grid, qint64 id) const
    {
        // The first grid in findChildren order that matches by object name or by dataset name is
        // used.
        for (RecordGrid* g : root()->findChildren<RecordGrid*>())
            if (g->objectName() == grid || g->dataset().name() == grid) {
                showOnScreen(g);
                UserInput::clickRow(g, id);
                return;
            }
        ADD_FAILURE() << "no grid " << grid.toStdString();
    }
    // The id is taken from ids by key; a key the case did not fill gives 0 through QMap::value.
    void clickRow(const char* grid, const char* id) const { clickRow(QLatin1String(grid), ids.value(QLatin1String(id))); }
    void click(const char* button) const
    {
        // Brought forward before UserInput clicks it by name under root.
        showOnScreen(find<QWidget>(QLatin1String(button)));
        UserInput::click(root(), QLatin1String(button));
    }
    void type(const char* edit, const QString& text) const
    {
        // Only checks that the widget exists and shows it; the pointer it returns is not used.
        find<QWidget>(QLatin1String(edit));
        UserInput::type(root(), QLatin1String(edit), text);
    }
    void pick(const char* combo, const QString& value) const
    {
        find<QWidget>(QLatin1String(combo));
        UserInput::pick(root(), QLatin1String(combo), value);
    }

    // Grows with every write: the changes made on the window's connection, and the commits of
    // other connections (a job's that writes, such as Attach File's), which move its data version.
    qint64 writes() const
    {
        DataModule& data = window->dataModule();
        // total_changes() counts the rows that this connection has changed since it opened, and
        // the data version moves when another connection commits. Only before/after comparisons
        // are made, so the absolute value of the sum means nothing.
        return data.connection().scalar(QStringLiteral("SELECT total_changes()")).toLongLong() +
               data.currentDataVersion();
    }
    QVariant stored(const RecordPage& p, const QString& column, qint64 id) const
    {
        // Reads the column straight from the table named in the page's decl, with the id bound as
        // a parameter, so it bypasses the page and shows what Save or the write left in storage.
        return window->dataModule().connection().scalar(
            QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE ID = ?").arg(column, p.decl().table), {id});
    }

    // A file of the test's folder with a few bytes.
    QString file(const QString& name) const
    {
        // The path is returned even when opening fails, since EXPECT_TRUE does not stop the case;
        // the Attach File case passes it to the scripted file dialog.
        const QString path = folderFiles.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("scanned pages");
        return path;
    }

    // Keys such as "order" or "line", filled by the case's rows in SetUp and read by clickRow.
    QMap<QString, qint64> ids;
    QDir folderFiles;
};

TEST_P(PendingEditsOverWrites, TheEditIsKeptOrAskedAbout)
{
    const WriteCase& c = GetParam();
    // If the module does not open, the case stops here.
    ASSERT_TRUE(window->openModule(QLatin1String(c.module)));
    // Rows are clicked before the current row is read, so the edit lands on the row the case
    // selected.
    c.select(*this);
    RecordPage& edited = page(QLatin1String(c.page));
    const QString column = QLatin1String(c.column);
    const QString typed = QLatin1String(c.typed);
    const Dataset& ds = edited.dataset();
    // The edited row must be a stored one with a positive id, because stored() reads it back by
    // that id.
    ASSERT_GE(ds.currentRow(), 0);
    const qint64 id = ds.id(ds.currentRow());
    ASSERT_GT(id, 0);
    QWidget* editor = edited.editor(column);
    ASSERT_NE(editor, nullptr);
    showOnScreen(editor);
    // Typed through the editor's object name, as a user's keystrokes would be.
    UserInput::type(&edited, editor->objectName(), typed);
    // If the typing did not register as an unsaved edit, nothing below would prove anything.
    ASSERT_EQ(edited.editorText(column), typed);
    ASSERT_TRUE(edited.hasUnsavedEdits());
    const qint64 before = writes();

    if (c.pending == Pending::Kept) {
        // Dialogs are queued before the press, in the order the write shows them.
        c.asks(*this);
        c.tells(*this);
        c.press(*this);
        // Every queued dialog must have been used by the press.
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_GT(writes(), before) << "the write wrote";
        EXPECT_EQ(edited.editorText(column), typed);
        EXPECT_TRUE(edited.hasUnsavedEdits());
        // Save still stores the edit: the write left the row as Save read it.
        ASSERT_EQ(ds.id(ds.currentRow()), id);
        // Clicked by the save button name that the page's decl gives.
        UserInput::click(&edited, edited.decl().buttons.save);
        EXPECT_EQ(dialogs.pending(), 0u);
        EXPECT_EQ(stored(edited, column, id).toString(), typed);
        EXPECT_FALSE(edited.hasUnsavedEdits());
        return;
    }

    // The unsaved-data question, answered as the caller chooses.
    const auto question = [&](Answer answer) {
        dialogs.expect(Kind::Question, QStringLiteral("Unsaved data!"), answer);
    };
    // No: nothing written, the edit stays.
    if (c.pending == Pending::AskedFirst) {
        // Only the question is queued, because under AskedFirst a No must come before any other
        // dialog of the write.
        question(Answer::No);
    } else {
        c.asks(*this);
        // The asks are answered first, so this checks that the write still stops at the question
        // after collecting what it needs.
        question(Answer::No);
    }
    c.press(*this);
    EXPECT_EQ(dialogs.pending(), 0u);
    // An unchanged count shows that nothing was written, even after the asks of AskedLater were
    // answered.
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(edited.editorText(column), typed);
    EXPECT_TRUE(edited.hasUnsavedEdits());

    // Yes: the edit goes, the write is made.
    if (c.pending == Pending::AskedFirst) {
        // On Yes the write goes on to its own dialogs after the question.
        question(Answer::Yes);
        c.asks(*this);
    } else {
        c.asks(*this);
        question(Answer::Yes);
    }
    // Only now, when the write goes ahead, are its result dialogs expected.
    c.tells(*this);
    c.press(*this);
    EXPECT_EQ(dialogs.pending(), 0u);
    EXPECT_GT(writes(), before) << "the write wrote";
    // The typed text is gone from the editor and no longer counts as unsaved.
    EXPECT_NE(edited.editorText(column), typed);
    EXPECT_FALSE(edited.hasUnsavedEdits());
    // The dropped edit did not reach the table either.
    EXPECT_NE(stored(edited, column, id).toString(), typed);
}

// For cases whose write shows no dialog at that point.
const Step nothing = [](PendingEditsOverWrites&) {};

// The vector is copied into the lambda, so the Step outlives its argument; grids are clicked in
// the order listed, for example an order before one of its lines.
Step clickRows(std::vector<std::pair<const char*, const char*>> rows)
{
    return [rows](PendingEditsOverWrites& t) {
        for (const auto& [grid, id] : rows)
            t.clickRow(grid, id);
    };
}
// Buttons clicked one after another, such as an opening button followed by its OK.
Step clicks(std::vector<const char*> buttons)
{
    return [buttons](PendingEditsOverWrites& t) {
        for (const char* button : buttons)
            t.click(button);
    };
}
// An expected question, answered Yes.
Step question(const char* text)
{
    return [text](PendingEditsOverWrites& t) { t.dialogs.expect(Kind::Question, QLatin1String(text), Answer::Yes); };
}
// An expected information message, which needs no answer.
Step information(const char* text)
{
    return [text](PendingEditsOverWrites& t) { t.dialogs.expect(Kind::Information, QLatin1String(text)); };
}
// An expected input prompt together with the text typed as the reply.
Step input(const char* prompt, const char* reply)
{
    return [prompt, reply](PendingEditsOverWrites& t) { t.dialogs.expectInput(QLatin1String(prompt), QLatin1String(reply)); };
}

// The rows of each case.
void recurringTask(Connection& c, QMap<QString, qint64>& ids)
{
    // A recurring task for the van that the service plan cases select as "task".
    ids["task"] = Builders::insertRow(c, QStringLiteral("MAINTENANCE"),
                                      {{"SICODE", "SI_1"}, {"SINAME", "Oil change"}, {"VEHICLEID", van},
                                       {"NAME", "Oil change"}, {"FREQDAY", 180}, {"FREQODO", 15000.0},
                                       {"NEXTDATE", "2024-05-01"}, {"NEXTODO", 55000.0}, {"TASKTYPE", 1}, {"ACTIVE", 1}});
}
void purchaseOrder(Connection& c, QMap<QString, qint64>& ids)
{
    // Price and USEFORALL are set by a separate update.
    ids["part"] = Builders::addPart(c, {.partNumber = "FLT", .name = "Filter"});
    c.exec(QStringLiteral("UPDATE PART SET UNITPRICE = 2, USEFORALL = 1 WHERE ID = ?"), {ids["part"]});
    ids["order"] = Builders::insertRow(c, QStringLiteral("PURCHASEORDER"),
                                       {{"POID", "PO_1"}, {"PURCHASEDATE", "2024-06-01"}, {"PURCHASER", driver},
                                        {"SUPPLIER", "Harbour Garage"}, {"CLOSED", 0}});
    // A line for 10 filters that are all still open, which the book-in case selects as "line".
    ids["line"] = Builders::insertRow(c, QStringLiteral("POITEMS"),
                                      {{"POID", "PO_1"}, {"PARTNUMBER", "FLT"}, {"NAME", "Filter"}, {"QUANTITY", 10},
                                       {"OPENORDER", 10}, {"UNITPRICE", 2}});
}
void parts(Connection& c, QMap<QString, qint64>& ids)
{
    ids["kit"] = Builders::addPart(c, {.partNumber = "KIT1", .name = "Brake kit"});
    ids["part"] = Builders::addPart(c, {.partNumber = "PAD", .name = "Pad"});
    c.exec(QStringLiteral("UPDATE PART SET PARTKIT = 1 WHERE ID = ?"), {ids["kit"]});
    // No WHERE clause, so both the kit and the pad get the price.
    c.exec(QStringLiteral("UPDATE PART SET UNITPRICE = 12, USEFORALL = 1"));
}
void workOrder(Connection& c, QMap<QString, qint64>& ids)
{
    ids["order"] = Builders::insertRow(c, QStringLiteral("WORKORDER"),
                                       {{"WOID", "WO_1"}, {"NAME", "Spring check"}, {"VEHICLEID", van},
                                        {"DATE", "2024-06-01"}, {"ODOMETER", 42000.0}, {"CLOSED", 0}, {"INUSE", 0}});
    ids["task"] = Builders::addTask(c, {.code = QStringLiteral("SI_1"), .name = QStringLiteral("Oil change"),
                                        .totalLabourPrice = 30.0});
}
void workOrderWithLine(Connection& c, QMap<QString, qint64>& ids)
{
    workOrder(c, ids);
    // A work order line for the task, which the send case selects.
    ids["line"] = Builders::addWorkOrderLine(c, ids["order"], ids["task"]);
}
void workOrderSent(Connection& c, QMap<QString, qint64>& ids)
{
    workOrderWithLine(c, ids);
    // The line is marked sent and the order in use, and a closed service row points at the line
    // through SID.
    c.exec(QStringLiteral("UPDATE WOITEMS SET SENT = 1 WHERE ID = ?"), {ids["line"]});
    c.exec(QStringLiteral("UPDATE WORKORDER SET INUSE = 1 WHERE ID = ?"), {ids["order"]});
    Builders::insertRow(c, QStringLiteral("SERVICE"),
                        {{"VEHICLEID", van}, {"NAME", "Oil change"}, {"DATE", "2024-06-01"}, {"ODOMETER", 42000},
                         {"MID", 17}, {"SID", ids["line"]}, {"CLOSED", 1}});
}
void vehicle(Connection& c, QMap<QString, qint64>& ids)
{
    // The van inserted in SetUp, looked up so that the vehicle grid can be clicked by id.
    ids["vehicle"] = c.scalar(QStringLiteral("SELECT ID FROM VEHICLE WHERE IDNAME = ?"), {van}).toLongLong();
    c.exec(QStringLiteral("UPDATE VEHICLE SET PAYMENTCOST = 1000 WHERE ID = ?"), {ids["vehicle"]});
    // The accessory list entry that VehicleAccessoryAdd picks by its value.
    Builders::insertRow(c, QStringLiteral("LIST"), {{"TYPE", "25"}, {"VALUE", "Roof box"}, {"ACTIVE", 1}});
    ids["insurance"] = Builders::addInsurance(c, {.vehicle = van});
}
void document(Connection& c, QMap<QString, qint64>& ids)
{
    // "document" has no file, for Attach File; "filed" carries stored bytes and a path, for Delete
    // File.
    ids["document"] = Builders::addDocument(c, {.vehicle = van, .name = QStringLiteral("Policy")});
    ids["filed"] = Builders::addDocument(c, {.vehicle = van, .name = QStringLiteral("Licence"),
                                             .file = QByteArray("stored scan"), .path = QStringLiteral("/scans/licence.pdf")});
}
void users(Connection& c, QMap<QString, qint64>& ids)
{
    ids["user"] = Builders::addUser(c, {.name = QStringLiteral("anna")});
    // A non-empty picture, so the clear button has something to clear.
    c.exec(QStringLiteral("UPDATE USERS SET PICTURE = x'89504e47' WHERE ID = ?"), {ids["user"]});
}
void accident(Connection& c, QMap<QString, qint64>& ids)
{
    ids["accident"] = Builders::insertRow(c, QStringLiteral("ACCIDENT"),
                                          {{"DATE", "2024-03-01"}, {"VEHICLEID", van}, {"DRIVER", driver}, {"COST", 100.0},
                                           {"CLOSED", 0}});
    // The accident's COST of 100 differs from the 150 of the expense whose sid is the accident's
    // id; the update case expects the cost question.
    Builders::addExpense(c, {.vehicle = van, .total = 150, .mid = 7, .sid = ids["accident"]});
}
void trip(Connection& c, QMap<QString, qint64>& ids)
{
    // The income type that TripTransferIncome picks.
    Builders::insertRow(c, QStringLiteral("LIST"), {{"TYPE", "23"}, {"VALUE", "Freight"}, {"ACTIVE", 1}});
    ids["trip"] = Builders::addTrip(c, {.vehicle = van, .name = QStringLiteral("Harbour run"), .driver = driver,
                                        .income = 500.0});
}
void tireRecord(Connection& c, QMap<QString, qint64>& ids)
{
    // A tire record of the van with no cost yet, to which the add-cost case adds one.
    ids["tire"] = Builders::insertRow(c, QStringLiteral("TIRE"),
                                      {{"TIREID", "Winter set"}, {"VEHICLEID", van}, {"COST", 0}, {"INUSE", 1}});
}
void task(Connection& c, QMap<QString, qint64>& ids)
{
    ids["task"] = Builders::addTask(c, {.code = QStringLiteral("SI_1"), .name = QStringLiteral("Oil change"),
                                        .totalLabourPrice = 30.0});
}
void note(Connection& c, QMap<QString, qint64>& ids)
{
    ids["note"] = Builders::addNote(c, {.vehicle = van, .name = QStringLiteral("Rattle at the back")});
}
void tires(Connection& c, QMap<QString, qint64>& ids)
{
    // Tire A is tracked on the van with mileage 1000, and tire B stays free for the mount case to
    // click in DBGrid63.
    Builders::insertRow(c, QStringLiteral("TIRECONFIG"), {{"VEHICLEID", van}});
    ids["tire"] = Builders::addTire(c, {.tireId = QStringLiteral("A")});
    Builders::insertRow(c, QStringLiteral("TIRETRACK"), {{"TIREID", "A"}, {"VEHICLE", van}, {"MILEAGE", 1000.0}});
    ids["free"] = Builders::addTire(c, {.tireId = QStringLiteral("B")});
}
void service(Connection& c, QMap<QString, qint64>& ids)
{
    // An open service that the labour and part cases add to.
    ids["service"] = Builders::insertRow(c, QStringLiteral("SERVICE"),
                                         {{"VEHICLEID", van}, {"NAME", "Brakes"}, {"DATE", "2024-03-01"},
                                          {"ODOMETER", 42000}, {"CLOSED", 0}});
    // The labour item that ServiceAddLabour clicks in DBGrid67.
    ids["labour"] = Builders::insertRow(c, QStringLiteral("SERVICEITEM"),
                                        {{"CODE", "LT_1"}, {"NAME", "Brake work"}, {"TASKTYPE", 3}, {"ACTIVE", 1},
                                         {"STDHOUR", 1.5}, {"STDLABRPRICE", 40}, {"TOTALLABPRICE", 60}});
    Builders::addPart(c, {.partNumber = "PAD", .name = "Pad"});
    // A batch of 5 in stock with a unit price, from which ServiceAddPart takes 4.
    ids["batch"] = Builders::addBatch(c, {.partNumber = "PAD", .inStock = 5});
    c.exec(QStringLiteral("UPDATE PARTINVENTORY SET USEUP = '*', UNITPRICE = 12.5 WHERE ID = ?"), {ids["batch"]});
}

// Each entry follows WriteCase order: name, module, rows, select, page, column, typed, asks,
// tells, press, pending.
const WriteCase writeCases[] = {
    {"RecurringTaskPerform", "serviceplan", recurringTask, clickRows({{"tblMaintenance", "task"}}), "tblMaintenance",
     "NAME", "Oil and filter", nothing, information("Selected task has been successfully added!"),
     clicks({"btnCreateService1", "btnCreateServiceOK"}), Pending::AskedLater},
    {"RecurringTaskSkip", "serviceplan", recurringTask, clickRows({{"tblMaintenance", "task"}}), "tblMaintenance", "NAME",
     "Oil and filter", question("Are you sure to skip?"), information("successfully skipped"),
     clicks({"btnSkipService"}), Pending::AskedLater},
    {"PurchaseLineBookIn", "purchaseorder", purchaseOrder, clickRows({{"tblPurchaseOrder", "order"}, {"qryPOItems", "line"}}),
     "qryPOItems", "UNITPRICE", "2.5", input("How many part would you like to book in?", "4"),
     information("Part has been successfully added!"), clicks({"btnBookinPOPart"}), Pending::AskedLater},
    {"PurchaseOrderAddLine", "purchaseorder", purchaseOrder,
     [](PendingEditsOverWrites& t) {
         t.clickRow("tblPurchaseOrder", "order");
         // The parts must be loaded before DBGrid31 has the part to click; the edit goes on the
         // order, not on a line.
         t.click("btnLoadParts");
         t.clickRow("DBGrid31", "part");
     },
     "tblPurchaseOrder", "POUSERID", "Ann's order", input("How many part would you like to order?", "5"),
     information("Part has been successfully added!"), clicks({"btnAddtoPO"}), Pending::Kept},
    {"PartAddToKit", "partlist", parts, clickRows({{"tblPartKit", "kit"}, {"tblPart", "part"}}), "tblPart", "NAME",
     "Brake pad", input("Please add the quantity of part need to be added", "2"), nothing,
     [](PendingEditsOverWrites& t) { t.find<QAction>(QStringLiteral("btnPartKitNew"))->trigger(); }, Pending::AskedLater},
    {"PartBookIn", "partlist", parts, clickRows({{"tblPart", "part"}}), "tblPart", "NAME", "Brake pad",
     input("How many part would you like to book in?", "6"), information("Part has been successfully added!"),
     clicks({"btnPutPart"}), Pending::Kept},
    {"WorkOrderSend", "workorder", workOrderWithLine, clickRows({{"tblWorkOrder", "order"}, {"qryWorkorder", "line"}}),
     "tblWorkOrder", "NAME", "Summer check", question("add all items to service"),
     information("Service item has been successfully added!"), clicks({"btnWOtowork"}), Pending::AskedLater},
    {"WorkOrderUpdate", "workorder", workOrderSent, clickRows({{"tblWorkOrder", "order"}, {"qryWorkorder", "line"}}),
     "tblWorkOrder", "NAME", "Summer check", nothing, nothing, clicks({"btnWOUpdate"}), Pending::Kept},
    {"WorkOrderAddTask", "workorder", workOrder,
     [](PendingEditsOverWrites& t) {
         // The task list is loaded before its grid is clicked; the edit goes on the work order's
         // NAME.
         t.clickRow("tblWorkOrder", "order");
         t.click("btnLoadServiceItem");
         t.clickRow("qryWorkorderTasks", "task");
     },
     "tblWorkOrder", "NAME", "Summer check", question("add the selected service to the work order"),
     information("Service item has been successfully added!"), clicks({"btnAddtoWO"}), Pending::Kept},
    {"VehiclePayment", "vehicle", vehicle, clickRows({{"tblVehicle", "vehicle"}}), "tblVehicle", "MODEL", "Transit",
     nothing, nothing, clicks({"btnVehiclePayment"}), Pending::Kept},
    {"VehicleAccessoryAdd", "vehicle", vehicle, clickRows({{"tblVehicle", "vehicle"}}), "tblVehicle", "MODEL", "Transit",
     nothing, nothing,
     [](PendingEditsOverWrites& t) {
         // The accessory is picked and then added, both inside the press, so under Kept they run
         // once.
         t.pick("dbaccessorylist", QStringLiteral("Roof box"));
         t.click("btnAddAccessory");
     },
     Pending::Kept},
    {"VehicleInsuranceAdd", "vehicle", vehicle, clickRows({{"tblVehicle", "vehicle"}, {"tblInsurance", "insurance"}}),
     "tblInsurance", "COMPANY", "Other insurer", nothing, nothing, clicks({"btnNewInsurance1"}), Pending::AskedFirst},
    // A typed number that does not parse changes no value of the row, yet it is an edit.
    {"VehicleInsuranceAddOverATypo", "vehicle", vehicle,
     clickRows({{"tblVehicle", "vehicle"}, {"tblInsurance", "insurance"}}), "tblInsurance", "PAYMENT", "x12", nothing,
     nothing, clicks({"btnNewInsurance1"}), Pending::AskedFirst},
    {"DocumentAttachFile", "document", document, clickRows({{"tblDocument", "document"}}), "tblDocument", "NAME",
     "Policy 2024",
     [](PendingEditsOverWrites& t) { t.dialogs.expectFile(Kind::OpenFile, t.file(QStringLiteral("policy.pdf"))); },
     nothing, clicks({"btnAttachDocumentFile"}), Pending::AskedLater},
    {"DocumentDeleteFile", "document", document, clickRows({{"tblDocument", "filed"}}), "tblDocument", "NAME",
     "Licence 2024", question("Delete the stored file"), nothing, clicks({"btnDeleteDocumentFile"}), Pending::AskedLater},
    {"UserPictureClear", "administration", users, clickRows({{"tblUsers", "user"}}), "tblUsers", "FULLNAME",
     "Anna Smith", nothing, nothing, clicks({"btnDeleteUserPicture"}), Pending::Kept},
    {"AdministrationNewUser", "administration", users, clickRows({{"tblUsers", "user"}}), "tblUsers", "FULLNAME",
     "Anna Smith",
     [](PendingEditsOverWrites& t) {
         // Three prompts in order: the username, then the same password twice, masked.
         t.dialogs.expectInput(QStringLiteral("Please give a new username!"), QStringLiteral("bert"));
         t.dialogs.expectMaskedInput(QStringLiteral("password of the new user"), QStringLiteral("Harbour-42-Gate"));
         t.dialogs.expectMaskedInput(QStringLiteral("same password again"), QStringLiteral("Harbour-42-Gate"));
     },
     information("User has been created!"), clicks({"btnNewUser"}), Pending::AskedFirst},
    {"AdministrationChangePassword", "administration", users, clickRows({{"tblUsers", "user"}}), "tblUsers", "FULLNAME",
     "Anna Smith",
     [](PendingEditsOverWrites& t) {
         // The new password, given twice with the same text.
         t.dialogs.expectMaskedInput(QStringLiteral("Please give a new password!"), QStringLiteral("Harbour-42-Gate"));
         t.dialogs.expectMaskedInput(QStringLiteral("Please give the same password again!"),
                                     QStringLiteral("Harbour-42-Gate"));
     },
     information("Password has been successfully changed!"), clicks({"btnChangePassword"}), Pending::AskedFirst},
    {"AccidentUpdateWithSum", "accident", accident, clickRows({{"tblAccident", "accident"}}), "tblAccident", "LOCATION",
     "Harbour road", question("Cost seems to be incorrect!"), nothing, clicks({"btnaccidentupdatecost"}),
     Pending::AskedFirst},
    {"TripTransferIncome", "trip", trip,
     [](PendingEditsOverWrites& t) {
         // The income type is chosen during selection, before the edit, so the press only clicks
         // the transfer button.
         t.clickRow("tblTrip", "trip");
         t.pick("cbIncomeType", QStringLiteral("Freight"));
     },
     "tblTrip", "NAME", "Harbour and back", nothing, information("Income data has been successfully added!"),
     clicks({"btnTransferTripIncome"}), Pending::Kept},
    {"TireRecordAddCost", "tire", tireRecord,
     [](PendingEditsOverWrites& t) {
         // The cost name and total are typed into their own editors before the tire row is edited.
         t.clickRow("tblTire", "tire");
         t.type("dbaddcostname", QStringLiteral("Balancing"));
         t.type("dbaddcosttotal", QStringLiteral("40"));
     },
     "tblTire", "TIREID", "Winter set 2", nothing, nothing, clicks({"btnAddCost"}), Pending::Kept},
    {"TaskPerform", "serviceitem", task, clickRows({{"tblServiceItem", "task"}}), "tblServiceItem", "NAME",
     "Oil and filter", nothing, information("Selected task has been successfully added!"),
     clicks({"btnCreateService", "btnCreateServiceOK1"}), Pending::Kept},
    {"NoteCreateService", "note", note, clickRows({{"tblNote", "note"}}), "tblNote", "NAME", "Rattle at the front",
     [](PendingEditsOverWrites& t) {
         t.dialogs.expectInput(QStringLiteral("Please give odometer value"), QStringLiteral("41000"));
         // The date prompt is answered with an empty string.
         t.dialogs.expectInput(QStringLiteral("Please give date"), QString());
     },
     information("Selected task has been successfully added!"), clicks({"btnCreateService2"}), Pending::Kept},
    {"TiresMileageUpdate", "tires", tires, clickRows({{"tblTires", "tire"}}), "tblTires", "SIZE", "205/55 R16", nothing,
     information("Mileage value has been successfully updated!"), clicks({"btnTireMileageUpdate"}),
     Pending::AskedFirst},
    {"TiresMount", "tires", tires, clickRows({{"tblTires", "tire"}}), "tblTires", "SIZE", "205/55 R16", nothing,
     information("Tire movement has been successfully saved!"),
     [](PendingEditsOverWrites& t) {
         // Under AskedFirst this whole press runs twice: the free tire is clicked, the position is
         // set on the combo directly, and the odometer is typed before each click of the mount
         // button.
         t.clickRow("DBGrid63", "free");
         t.find<QComboBox>(QStringLiteral("cbmountposition"))->setCurrentText(QStringLiteral("4"));
         t.type("tiremountodometer", QStringLiteral("41000"));
         t.click("btnTireMount");
     },
     Pending::AskedFirst},
    {"ServiceAddLabour", "service", service,
     [](PendingEditsOverWrites& t) {
         // The labour items are loaded before DBGrid67 has the labour row to click.
         t.clickRow("tblService", "service");
         t.click("btnLoadLaborTasks");
         t.clickRow("DBGrid67", "labour");
     },
     "tblService", "NAME", "Front brakes", question("add this labor to the service"),
     information("Labor has been successfully added!"), clicks({"btnAddLaborTask"}), Pending::Kept},
    {"ServiceAddPart", "service", service,
     [](PendingEditsOverWrites& t) {
         // The parts are loaded before DBGrid36 has the batch to click.
         t.clickRow("tblService", "service");
         t.click("btnLoadParts");
         t.clickRow("DBGrid36", "batch");
     },
     "tblService", "NAME", "Front brakes", input("How many part would you like to add to the service?", "4"),
     information("Part has been successfully added!"), clicks({"btnAddPart"}), Pending::Kept},
};

// Each case is named by its name field, so the names of the cases must be unique and valid as
// gtest test names.
INSTANTIATE_TEST_SUITE_P(Writes, PendingEditsOverWrites, ::testing::ValuesIn(writeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
