/*
 * Edits the program's lookup lists and currency exchange rates side by side. On the left, a list
 * widget names the 49 lists, and a ListValues grid shows the values of the chosen list, filtered
 * on TYPE. On the right is the exchange grid. Both grids are VariablesGrid pages edited in place.
 * Load refills the names and shows list 1, and prepare runs it each time the page is prepared.
 * Home runs Cancel on both grids and then asks the module opener for the main page.
 */
#include "modules/variables/VariablesPage.h"

#include "data/Dataset.h"
#include "pages/record/ModuleOpener.h"
#include "pages/record/RecordPage.h"
#include "pages/record/RowColouring.h"
#include "shell/CaptionRegistry.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The list names are read from the ids list_1 to list_ListCount.
constexpr int ListCount = 49;

// New, Save, Delete and Cancel of a grid edited in place.
ButtonNames gridButtons(const QString& x)
{
    // For example, "ListItem" gives btnNewListItem, btnSaveListItem, btnDeleteListItem and
    // btnCancelListItem.
    ButtonNames b;
    b.newButton = QStringLiteral("btnNew") + x;
    b.save = QStringLiteral("btnSave") + x;
    b.remove = QStringLiteral("btnDelete") + x;
    b.cancel = QStringLiteral("btnCancel") + x;
    return b;
}

RecordPageDecl listDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblList");
    d.table = QStringLiteral("LIST");
    d.buttons = gridButtons(QStringLiteral("ListItem"));
    d.grid = QStringLiteral("DBGrid21");
    d.gridColumns = {{"VALUE", "title_21_1"}, {"ACTIVE", "title_21_2"}};
    // No editor names are given, since these fields are edited in the grid itself.
    d.fields = {Field::text("VALUE", QString(), "title_21_1"), Field::check("ACTIVE", QString(), "title_21_2")};
    d.arrangement = Arrangement::EditedInGrid;
    // A lookup value is stored as soon as its row is left, before any Save.
    d.save.onLeave = true;
    d.tools = {{"btnLoadListItem", "variables_load"}};
    // The delete question names the value being removed.
    d.deleteQuestion = {QStringLiteral("delete_listvalue"), {QStringLiteral("VALUE")}};
    return d;
}

RecordPageDecl exchangeDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblExchange");
    d.table = QStringLiteral("EXCHANGE");
    d.buttons = gridButtons(QStringLiteral("Exchange"));
    d.grid = QStringLiteral("DBGrid23");
    d.gridColumns = {{"CURRENCYFROM", "title_23_1"},
                     {"CURRENCYTO", "title_23_2"},
                     {"RATIO", "title_23_3"},
                     {"NOTE", "title_23_4"}};
    d.fields = {Field::text("CURRENCYFROM", QString(), "title_23_1"), Field::text("CURRENCYTO", QString(), "title_23_2"),
                Field::number("RATIO", QString(), "title_23_3"), Field::text("NOTE", QString(), "title_23_4")};
    d.arrangement = Arrangement::EditedInGrid;
    // The delete question names both currencies of the rate.
    d.deleteQuestion = {QStringLiteral("delete_ratio"), {QStringLiteral("CURRENCYFROM"), QStringLiteral("CURRENCYTO")}};
    return d;
}

} // namespace

// Both grids: a click into a grid turns all four buttons on, and the rows have no colours of
// their own (only the selected cell is marked).
class VariablesGrid : public RecordPage {
public:
    VariablesGrid(DataModule& dataModule, RecordPageDecl decl, QWidget* parent)
        : RecordPage(dataModule, std::move(decl), parent)
    {
    }

protected:
    // Replaces the base handler entirely: each click enables Save and Cancel and does nothing
    // else.
    void onRowClick(int row) override
    {
        (void)row;
        for (const QString& name : {decl().buttons.save, decl().buttons.cancel})
            button(name)->setEnabled(true);
    }
    quint32 rowColour(int row) const override
    {
        (void)row;
        // Every row gets the default colour, whatever its contents.
        return RowColouring::Default;
    }
};

// The values of one list: New gives the row the list's number.
class ListValues : public VariablesGrid {
public:
    ListValues(DataModule& dataModule, QWidget* parent) : VariablesGrid(dataModule, listDecl(), parent) {}

    // Keeps the list number as text and shows only the rows whose TYPE text equals it. For
    // example, list 7 shows the rows with TYPE "7". The filter captures a copy of the number.
    void showList(int list)
    {
        m_list = QString::number(list);
        setExtraFilter([type = m_list](const Dataset::RowView& row) {
            return row.value(QStringLiteral("TYPE")).toString() == type;
        });
    }

protected:
    // Does not call the base handler. A new value gets the number of the list on show, or "1"
    // before any showList.
    void onNew(int row) override { dataset().setValue(row, QStringLiteral("TYPE"), m_list); }

private:
    QString m_list = QStringLiteral("1");
};

VariablesPage::VariablesPage(DataModule& dataModule, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    top->addStretch(1);
    auto* home = captionedButton(this, QStringLiteral("btnHome18"), QStringLiteral("rec_main"));
    connect(home, &QPushButton::clicked, this, &VariablesPage::btnHome18Click);
    top->addWidget(home);

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);

    auto* listsBox = new QGroupBox(this);
    CaptionRegistry::instance().addProperty(listsBox, "title", QStringLiteral("variables_lists"));
    auto* listsLayout = new QHBoxLayout(listsBox);
    m_listTypes = new QListWidget(listsBox);
    m_listTypes->setObjectName(QStringLiteral("listtypes"));
    // Both signals run the same handler, so a click that also changes the row can run it twice for
    // that row.
    connect(m_listTypes, &QListWidget::itemClicked, this, &VariablesPage::listtypesClick);
    connect(m_listTypes, &QListWidget::currentRowChanged, this, &VariablesPage::listtypesClick);
    listsLayout->addWidget(m_listTypes);
    // The load button is one of the grid's own tools from listDecl, so it exists only once the
    // grid is built.
    m_lists = new ListValues(dataModule, listsBox);
    connect(m_lists->button(QStringLiteral("btnLoadListItem")), &QPushButton::clicked, this,
            &VariablesPage::btnLoadListItemClick);
    listsLayout->addWidget(m_lists, 1);
    body->addWidget(listsBox, 1);

    auto* exchangeBox = new QGroupBox(this);
    CaptionRegistry::instance().addProperty(exchangeBox, "title", QStringLiteral("variables_currencies"));
    auto* exchangeLayout = new QVBoxLayout(exchangeBox);
    m_exchange = new VariablesGrid(dataModule, exchangeDecl(), exchangeBox);
    exchangeLayout->addWidget(m_exchange);
    body->addWidget(exchangeBox, 1);
}

RecordPage* VariablesPage::listEditor() const
{
    return m_lists;
}

RecordPage* VariablesPage::exchangeEditor() const
{
    return m_exchange;
}

bool VariablesPage::prepare()
{
    // Each prepare reloads the names and goes back to list 1.
    btnLoadListItemClick();
    return true;
}

void VariablesPage::filterList(int list)
{
    m_lists->showList(list);
}

void VariablesPage::btnLoadListItemClick()
{
    guarded("btnLoadListItemClick", [&] {
        {
            // The signals are blocked so that clear and setCurrentRow(0) do not run
            // listtypesClick. The filter is set once, by filterList(1) below.
            const QSignalBlocker block(m_listTypes);
            m_listTypes->clear();
            for (int n = 1; n <= ListCount; ++n)
                m_listTypes->addItem(tr_(QStringLiteral("list_%1").arg(n)));
            m_listTypes->setCurrentRow(0);
        }
        // The names are read in full beside the grid.
        m_listTypes->setMinimumWidth(m_listTypes->sizeHintForColumn(0) + 2 * m_listTypes->frameWidth()
                                     + m_listTypes->verticalScrollBar()->sizeHint().width());
        filterList(1);
    });
}

void VariablesPage::listtypesClick()
{
    guarded("listtypesClick", [&] {
        // Row -1 (nothing selected) changes nothing. Row 0 shows list 1.
        if (m_listTypes->currentRow() >= 0)
            filterList(m_listTypes->currentRow() + 1);
    });
}

void VariablesPage::btnHome18Click()
{
    guarded("btnHome18Click", [&] {
        // Both grids run Cancel before the page is left. The main page is shown only if the
        // session has a module opener.
        m_lists->cancelClick();
        m_exchange->cancelClick();
        if (ModuleOpener* opener = Session::instance().moduleOpener())
            opener->showMainPage();
    });
}
