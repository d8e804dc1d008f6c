// The refusals every record page shares, walked over every record page the window builds (each
// module page and the record pages inside it): a required field left empty, a missing right to
// create, change or delete, and the closed-record lock. Each is met as a user meets it: the
// module opened through the window, the page's own editors emptied and its buttons clicked.
//
// The table below holds what each page is expected to require: a page that stops requiring a
// field, or a page with required fields that the table does not know, fails here.
#include "app/MainWindow.h"
#include "app/ModulePages.h"
#include "app/NavigationTable.h"
#include "data/Config.h"
#include "data/ConfigKeys.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "pages/record/DateEdit.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordPage.h"
#include "shell/Session.h"
#include "support/Builders.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWindow.h"
#include "support/UserInput.h"

#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Kind = Dialogs::Kind;

// Each page's required columns by its dataset, in the order Save checks them.
const QMap<QString, QStringList>& requiredByDataset()
{
    static const QMap<QString, QStringList> table{
        {"tblAccident", {"DATE", "DRIVER"}},
        {"tblBreakdown", {"NAME", "DRIVER", "ODOMETER"}},
        {"tblConsumptions", {"DATE", "VALUE"}},
        {"tblTripStop", {"LOCATION"}},
        {"tblTrip", {"NAME", "DRIVER", "TRIPID"}},
        {"tblTravelOrder", {"TOID"}},
        {"tblTires", {"TIREID", "PURDATE"}},
        {"tblTire", {"TIREID"}},
        {"tblMovement", {"NAME"}},
        {"tblSite", {"NAME"}},
        {"tblFuel", {"ODOMETER", "QUANTITY", "COST", "FUELTYPE", "DATE"}},
        {"tblPurchaseOrder", {"POID", "PURCHASEDATE", "PURCHASER", "SUPPLIER"}},
        {"tblMaintenance", {"NAME"}},
        {"tblServiceItem", {"NAME", "CODE"}},
        {"tblService", {"NAME", "DATE", "ODOMETER"}},
        {"tblPart", {"PARTNUMBER", "NAME", "UNITPRICE"}},
        {"tblPartner", {"NAME"}},
        {"tblIncome", {"COST", "TYPE"}},
        {"tblWorkOrder", {"WOID", "NAME"}},
        {"tblReport", {"NAME", "SQL"}},
        {"tblExpense", {"DATE", "NAME", "TOTAL"}},
        {"tblInsurance", {"COMPANY", "REFERENCE"}},
        {"tblLicense", {"NAME"}},
        {"tblWarranty", {"NAME"}},
        {"tblSpecification", {"DESCRIPTION", "VALUE"}},
        {"tblEmission", {"CERTNO"}},
        {"tblPicture", {"NAME"}},
        {"tblReminder", {"NAME"}},
        {"tblVehicle", {"IDNAME"}},
        {"tblNote", {"NAME", "DATE"}},
        {"tblDocument", {"NAME"}},
        {"tblPeople", {"FULLNAME"}},
        {"tblTraining", {"NAME"}},
        {"tblPenalty", {"NAME"}},
        {"tblUsers", {"USERNAME"}},
    };
    return table;
}

// Pages whose New asks the user something before it starts a row (a user's name, a
// consumption's type): their own tests cover them.
bool newAsksFirst(const RecordPage& page)
{
    static const QStringList asking{QStringLiteral("tblUsers"), QStringLiteral("tblConsumptions")};
    return asking.contains(page.decl().dataset);
}

// Pages with required fields but no New of their own: their rows are made elsewhere, so the
// walks, which start from New, leave them out for the reason given. A page without New that
// this list lacks fails the walks.
const QMap<QString, QString>& madeElsewhere()
{
    static const QMap<QString, QString> reasons{
        {"tblMaintenance", "recurring tasks are made on the Tasks page"},
        {"tblReport", "reports are made by the query maker and the SQL page"},
        {"tblUsers", "users are made by the new-user form of the Administration page"},
    };
    return reasons;
}

// What a page's own Save rule needs besides its required fields, for a row to be stored: a
// column and the text typed into it (none: the picker's first choice).
using Typed = QList<std::pair<QString, QString>>;
const QMap<QString, Typed>& ownSaveRules()
{
    static const QMap<QString, Typed> columns{
        {"tblVehicle", {{"FUELTYPE1", QString()}}}, // the fuel module needs the vehicle's fuel type
        {"tblReminder", {{"STARTDATE", "2024-03-01"}, {"ENDDATE", "2024-04-01"}}}, // a reminder runs from a start to its end
    };
    return columns;
}

// A record page as the walk met it: the page and the module it was opened by.
struct Met {
    RecordPage* page;
    QString moduleKey;
};

class SharedRefusals : public TestWindow, public ::testing::Test {
protected:
    void SetUp() override
    {
        Connection c(dbPath());
        Builders::addVehicle(c, {.idName = QStringLiteral("CAR-1")});
        // One person in every role, so that every picker of a person has a choice.
        Builders::insertRow(c, QStringLiteral("PEOPLE"),
                            {{"FULLNAME", "Anna Driver"}, {"DRIVER", 1}, {"TECHNICIAN", 1}, {"EMPLOYEE", 1},
                             {"RETAILER", 1}, {"CUSTOMER", 1}, {"CONTACT", 1}, {"PURCHASER", 1}, {"ACTIVE", 1}});
        Builders::insertRow(c, QStringLiteral("PARTNER"),
                            {{"NAME", "Harbour Garage"}, {"PETROLSTATION", 1}, {"GARAGE", 1}, {"DEALER", 1},
                             {"MANUFACTURER", 1}, {"CUSTOMER", 1}, {"TRIP", 1}, {"OTHER", 1}, {"ACTIVE", 1}});
        Builders::addTrip(c, {.vehicle = QStringLiteral("CAR-1"), .driver = QStringLiteral("Anna Driver")});
        start();
        registerModulePages(*window);
        Config::instance().write(ConfigKeys::AutoFirstRecord, false);
        login(QStringLiteral("admin"), QStringLiteral(TROVADEX_ADMIN_PASSWORD));
    }

    // Every record page of every module, each once, as its module opens it.
    QList<Met> walk()
    {
        QList<Met> met;
        QSet<RecordPage*> seen;
        for (const ModuleEntry& entry : NavigationTable::entries()) {
            // A page is built when its module first opens. (Fleet management is off.)
            if (entry.moduleKey == QLatin1String("fleet") || !window->openModule(entry.moduleKey))
                continue;
            QWidget* root = window->modulePage(entry.moduleKey);
            if (!root)
                continue;
            QList<RecordPage*> pages = root->findChildren<RecordPage*>();
            if (auto* page = qobject_cast<RecordPage*>(root))
                pages.prepend(page);
            for (RecordPage* page : pages)
                if (!seen.contains(page)) {
                    seen.insert(page);
                    met.append({page, entry.moduleKey});
                }
        }
        return met;
    }

    // The module of the page opened, its rows read, the owner's first row current.
    void open(const Met& m)
    {
        window->showMainPage();
        ASSERT_TRUE(window->openModule(m.moduleKey)) << m.moduleKey.toStdString();
        if (m.page->decl().owner.present())
            ownerRowCurrent(*m.page);
    }

    void ownerRowCurrent(RecordPage& page)
    {
        Dataset& owner = window->dataModule().dataset(page.decl().owner.dataset);
        if (owner.rowCount() > 0 && owner.currentRow() < 0)
            owner.setCurrentRow(0);
    }

    // The rows the window's connection has written since it opened: a refusal leaves it as it was.
    qint64 writes() { return window->dataModule().connection().scalar(QStringLiteral("SELECT total_changes()")).toLongLong(); }

    qint64 rowsOf(const RecordPage& page)
    {
        return window->dataModule().connection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(page.decl().table))
            .toLongLong();
    }

    // The editor of a required column, given a value of its kind; false where none can be
    // given (a picker without a choice).
    bool fill(RecordPage& page, const FieldDecl& field)
    {
        if (!page.editorText(field.column).isEmpty())
            return true;
        QWidget* editor = page.editor(field.column);
        if (auto* combo = qobject_cast<PickCombo*>(editor)) {
            for (int i = 0; i < combo->count(); ++i)
                if (!combo->itemText(i).isEmpty()) {
                    UserInput::pick(&page, combo->objectName(), combo->itemText(i));
                    return true;
                }
            return false;
        }
        const QString typed = field.kind == FieldKind::Number                                   ? QStringLiteral("1")
                              : field.kind == FieldKind::Date || field.kind == FieldKind::DateTime ? QString()
                                                                                                  : QStringLiteral("x");
        if (typed.isEmpty())
            page.setEditorText(field.column, QStringLiteral("2024-03-01"));
        else
            UserInput::type(&page, editor->objectName(), typed);
        return !page.editorText(field.column).isEmpty();
    }

    // The editor of the column emptied as a user empties it.
    void empty(RecordPage& page, const QString& column)
    {
        QWidget* editor = page.editor(column);
        if (qobject_cast<PickCombo*>(editor))
            UserInput::clearPick(&page, editor->objectName());
        else if (qobject_cast<QLineEdit*>(editor) || qobject_cast<DateEdit*>(editor))
            UserInput::type(&page, editor->objectName(), QString());
        else
            page.setEditorText(column, QString());
    }

    static const FieldDecl* fieldOf(const RecordPage& page, const QString& column)
    {
        for (const FieldDecl& field : page.decl().fields)
            if (field.column == column)
                return &field;
        return nullptr;
    }

    static std::string nameOf(const RecordPage& page) { return page.decl().dataset.toStdString(); }

    // A row stored through the page as its user stores one: New, the required fields given a
    // value, Save. Its ID; 0 where the page refused it.
    qint64 storeRow(RecordPage& page)
    {
        const RecordPageDecl& d = page.decl();
        UserInput::click(&page, d.buttons.newButton);
        if (!page.newRecordInProgress())
            return 0;
        for (const QString& column : d.required)
            if (const FieldDecl* field = fieldOf(page, column); !field || !fill(page, *field))
                return 0;
        for (const auto& [column, text] : ownSaveRules().value(d.dataset)) {
            const FieldDecl* field = fieldOf(page, column);
            if (!field)
                return 0;
            if (text.isEmpty() && !fill(page, *field))
                return 0;
            else if (field->kind == FieldKind::Date)
                page.setEditorText(column, text);
            else if (!text.isEmpty())
                UserInput::type(&page, field->objectName, text);
        }
        const qint64 before = rowsOf(page);
        UserInput::click(&page, d.buttons.save);
        if (rowsOf(page) != before + 1) {
            UserInput::click(&page, d.buttons.cancel);
            return 0;
        }
        return window->dataModule().connection()
            .scalar(QStringLiteral("SELECT MAX(ID) FROM \"%1\"").arg(d.table))
            .toLongLong();
    }

    // A text editor of the page that the user may change (the first required one that is a
    // line of text), or none.
    static const FieldDecl* changeableText(const RecordPage& page)
    {
        for (const QString& column : page.decl().required)
            if (const FieldDecl* field = fieldOf(page, column); field && field->kind == FieldKind::Text
                && qobject_cast<QLineEdit*>(page.editor(column)) && page.editor(column)->isEnabled())
                return field;
        return nullptr;
    }

    QVariant stored(const RecordPage& page, const QString& column, qint64 id)
    {
        return window->dataModule().connection().scalar(
            QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE ID = ?").arg(column, page.decl().table), {id});
    }
};

TEST_F(SharedRefusals, EveryPageRequiresWhatTheTableHolds)
{
    QMap<QString, QStringList> declared;
    for (const Met& m : walk())
        if (!m.page->decl().required.isEmpty())
            declared.insert(m.page->decl().dataset, m.page->decl().required);
    for (auto it = requiredByDataset().cbegin(); it != requiredByDataset().cend(); ++it)
        EXPECT_EQ(declared.value(it.key()), it.value()) << it.key().toStdString();
    for (auto it = declared.cbegin(); it != declared.cend(); ++it)
        EXPECT_TRUE(requiredByDataset().contains(it.key()))
            << "a page the table lacks: " << it.key().toStdString() << " " << it.value().join(u',').toStdString();
}

// Each required column left empty while the others hold a value: Save says "Missing data!"
// under "Error", and nothing is written.
TEST_F(SharedRefusals, AnEmptyRequiredFieldRefusesSaveAndWritesNothing)
{
    int checked = 0;
    for (const Met& m : walk()) {
        RecordPage& page = *m.page;
        const RecordPageDecl& d = page.decl();
        if (d.required.isEmpty() || newAsksFirst(page))
            continue;
        SCOPED_TRACE(nameOf(page));
        if (d.buttons.newButton.isEmpty()) {
            EXPECT_TRUE(madeElsewhere().contains(d.dataset)) << "a page without New that the list lacks";
            continue;
        }
        for (const QString& column : d.required) {
            SCOPED_TRACE(column.toStdString());
            open(m);
            const qint64 before = rowsOf(page);
            UserInput::click(&page, d.buttons.newButton);
            ASSERT_TRUE(page.newRecordInProgress());
            for (const QString& other : d.required) {
                const FieldDecl* field = fieldOf(page, other);
                ASSERT_NE(field, nullptr) << other.toStdString();
                ASSERT_TRUE(fill(page, *field)) << "nothing to give " << other.toStdString();
            }
            empty(page, column);
            ASSERT_TRUE(page.editorText(column).isEmpty());
            const std::size_t shown = dialogs.shown().size();
            const qint64 written = writes(); // New may have taken a record number
            dialogs.expect(Kind::Warning, QStringLiteral("Missing data!"));
            UserInput::click(&page, d.buttons.save);
            ASSERT_EQ(dialogs.shown().size(), shown + 1);
            EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Error"));
            EXPECT_EQ(rowsOf(page), before);
            EXPECT_EQ(writes(), written);
            EXPECT_TRUE(page.newRecordInProgress()) << "the typed values wait for a correction";
            UserInput::click(&page, d.buttons.cancel);
            ++checked;
        }
    }
    // Every required column of the table, but those of the pages met by their own tests.
    int expected = 0;
    for (auto it = requiredByDataset().cbegin(); it != requiredByDataset().cend(); ++it)
        if (!madeElsewhere().contains(it.key()) && it.key() != QLatin1String("tblConsumptions"))
            expected += int(it.value().size());
    EXPECT_EQ(checked, expected);
}

// Without the right to create, New appends no row; with it but without the right to change,
// Save writes nothing; without the right to delete, Delete keeps the row.
TEST_F(SharedRefusals, NewSaveAndDeleteFollowTheOperationRights)
{
    int checked = 0;
    for (const Met& m : walk()) {
        RecordPage& page = *m.page;
        const RecordPageDecl& d = page.decl();
        if (d.buttons.newButton.isEmpty() || d.buttons.save.isEmpty() || newAsksFirst(page))
            continue;
        SCOPED_TRACE(nameOf(page));
        open(m);
        const int rows = page.dataset().rowCount();
        const qint64 stored = rowsOf(page);

        Session::instance().setRights(QStringLiteral(",S,,D,"), QString(), false);
        dialogs.expect(Kind::Warning, QStringLiteral("You have no right to create!"));
        UserInput::click(&page, d.buttons.newButton);
        EXPECT_FALSE(page.newRecordInProgress());
        EXPECT_EQ(page.dataset().rowCount(), rows);

        Session::instance().setRights(QStringLiteral(",N,,D,"), QString(), false);
        UserInput::click(&page, d.buttons.newButton);
        ASSERT_TRUE(page.newRecordInProgress());
        const qint64 written = writes();
        dialogs.expect(Kind::Warning, QStringLiteral("You have no right to save!"));
        UserInput::click(&page, d.buttons.save);
        EXPECT_EQ(rowsOf(page), stored);
        EXPECT_EQ(writes(), written);
        UserInput::click(&page, d.buttons.cancel);
        EXPECT_EQ(dialogs.pending(), 0u);
        Session::instance().setRights(QString(), QString(), true);
        ++checked;
    }
    EXPECT_EQ(checked, 33) << "every record page with a New and a Save of its own";
}

// A stored row: without the right to delete, Delete keeps it. Once closed (and closed records
// frozen), a change of it is refused at Save and cancelled, and Delete keeps it.
TEST_F(SharedRefusals, AStoredRowKeepsItsDeleteRightAndTheClosedLock)
{
    int deletes = 0;
    int locks = 0;
    Session::instance().setClosedFrozen(true);
    for (const Met& m : walk()) {
        RecordPage& page = *m.page;
        const RecordPageDecl& d = page.decl();
        if (d.required.isEmpty() || d.buttons.remove.isEmpty() || newAsksFirst(page))
            continue;
        SCOPED_TRACE(nameOf(page));
        if (d.buttons.newButton.isEmpty()) {
            EXPECT_TRUE(madeElsewhere().contains(d.dataset)) << "a page without New that the list lacks";
            continue;
        }
        open(m);
        const qint64 id = storeRow(page);
        ASSERT_GT(id, 0) << "no row could be stored through the page";
        const qint64 rows = rowsOf(page);

        Session::instance().setRights(QStringLiteral(",N,,S,"), QString(), false);
        UserInput::clickRow(page.grid(), id);
        dialogs.expect(Kind::Warning, QStringLiteral("You have no right to delete!"));
        UserInput::click(&page, d.buttons.remove);
        EXPECT_EQ(rowsOf(page), rows);
        Session::instance().setRights(QString(), QString(), true);
        ++deletes;

        const FieldDecl* text = changeableText(page);
        if (!d.owner.closedLocks() || page.dataset().columnIndex(QStringLiteral("CLOSED")) < 0 || !text)
            continue;
        window->dataModule().connection().exec(
            QStringLiteral("UPDATE \"%1\" SET CLOSED = 1 WHERE ID = ?").arg(d.table), {id});
        UserInput::click(&page, d.buttons.refresh);
        UserInput::clickRow(page.grid(), id);
        const QVariant before = stored(page, text->column, id);
        UserInput::type(&page, text->objectName, QStringLiteral("changed"));
        dialogs.expect(Kind::Warning, QStringLiteral("Closed records can not be modified!"));
        UserInput::click(&page, d.buttons.save);
        EXPECT_EQ(stored(page, text->column, id), before);
        EXPECT_FALSE(page.dataset().hasChanges()) << "the refusal cancels the change";

        UserInput::clickRow(page.grid(), id);
        dialogs.expect(Kind::Warning, QStringLiteral("Closed records can not be modified!"));
        UserInput::click(&page, d.buttons.remove);
        EXPECT_EQ(rowsOf(page), rows);

        // Without the switch a closed record is changed as any other.
        Session::instance().setClosedFrozen(false);
        UserInput::clickRow(page.grid(), id);
        UserInput::type(&page, text->objectName, QStringLiteral("changed"));
        UserInput::click(&page, d.buttons.save);
        EXPECT_EQ(stored(page, text->column, id).toString(), QStringLiteral("changed"));
        // Opened again: the pages under this one add their rows to it.
        window->dataModule().connection().exec(
            QStringLiteral("UPDATE \"%1\" SET CLOSED = 0 WHERE ID = ?").arg(d.table), {id});
        UserInput::click(&page, d.buttons.refresh);
        Session::instance().setClosedFrozen(true);
        ++locks;
    }
    Session::instance().setClosedFrozen(false);
    EXPECT_EQ(deletes, 31) << "every record page with required fields, a New and a Delete";
    EXPECT_EQ(locks, 10) << "every such page with the closed-record lock and a line of text to change";
    EXPECT_EQ(dialogs.pending(), 0u);
}

} // namespace
