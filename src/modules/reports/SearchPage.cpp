/*
 * Builds a search over one table's column from picks of table, column and operator, a typed value
 * and a date box, and lists the matching rows in a read-only grid. TableSearch::build turns the
 * picks into a statement whose displayed form goes into the statement field. Query can run that
 * field again, edited or not. Both buttons reopen the same DataModule dataset that the grid shows,
 * and it is closed before each read, on every table change and on leaving the page. Search is
 * enabled only while a table, a column and an operator are all picked.
 */
#include "modules/reports/SearchPage.h"

#include "data/DataModule.h"
#include "data/ReadOnlyStatement.h"
#include "modules/reports/store/TableSearch.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordGrid.h"
#include "shell/CaptionRegistry.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The dataset that Search and Query both reopen and the grid shows; closing it empties the grid.
const QString SearchResult_ = QStringLiteral("qryAdHocNoConn");
const QString Search_ = QStringLiteral("btnTableSearch");
const QString SearchQuery_ = QStringLiteral("btnSearchQuery");
const QString Group_ = QStringLiteral("search_group");

// Search joins the group of picks and Query the statement group, each at its foot, so each button
// sits with the rows it acts on.
ToolPageDecl searchDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome44");
    d.tools = {PageTool::button(Search_, QStringLiteral("search_search")).inGroup(Group_).atFoot(),
               PageTool::button(SearchQuery_, QStringLiteral("search_query")).inGroup(QStringLiteral("search_statement")).atFoot()};
    return d;
}

} // namespace

SearchPage::SearchPage(DataModule& dataModule, JobRunner& jobs, QWidget* parent)
    : ToolPage(searchDecl(), parent), m_dataModule(dataModule), m_jobs(jobs)
{
    setObjectName(QStringLiteral("tab42"));
    // The table list is read once here; the column list starts empty and is filled by
    // cbsearchtableChange.
    addRow(Group_, QStringLiteral("search_table"), m_table = PickCombo::named(QStringLiteral("cbsearchtable"), TableSearch::tables()));
    addRow(Group_, QStringLiteral("search_column"), m_column = PickCombo::named(QStringLiteral("cbsearchcolumn")));
    addRow(Group_, QStringLiteral("search_operator"),
           m_operator = PickCombo::named(QStringLiteral("cbsearchoperator"), TableSearch::operators()));
    m_operator->setMaxVisibleItems(10);
    // With "=" already picked, a table and a column are enough to enable Search.
    m_operator->setValue(QStringLiteral("="));
    m_value = new QLineEdit;
    m_value->setObjectName(QStringLiteral("edtsearchstring"));
    addRow(Group_, QStringLiteral("search_string"), m_value);
    m_date = new QCheckBox;
    m_date->setObjectName(QStringLiteral("cbSearchDate"));
    CaptionRegistry::instance().add(m_date, QStringLiteral("search_date"),
                                    [this](const QString& caption) { m_date->setText(caption); });
    CaptionRegistry::instance().add(m_date, QStringLiteral("search_date_hint"), [this](const QString& hint) {
        m_date->setToolTip(hint);
    });
    addRow(Group_, QString(), m_date);
    m_sql = new QLineEdit;
    m_sql->setObjectName(QStringLiteral("edtSearchSQL"));
    addRow(QStringLiteral("search_statement"), QString(), m_sql);

    m_grid = new RecordGrid(dataModule.dataset(SearchResult_));
    m_grid->setObjectName(QStringLiteral("DBGrid72"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addBody(m_grid, 1);
    // Search stays off until cbsearchcolumnChange finds a table, a column and an operator picked.
    button(Search_)->setEnabled(false);

    connect(m_table, &PickCombo::edited, this, &SearchPage::cbsearchtableChange);
    connect(m_column, &PickCombo::edited, this, &SearchPage::cbsearchcolumnChange);
    // Operator and value edits run the same enable check, but the value is not part of it, so an
    // empty value still allows Search.
    connect(m_operator, &PickCombo::edited, this, &SearchPage::cbsearchcolumnChange);
    connect(m_value, &QLineEdit::textChanged, this, &SearchPage::cbsearchcolumnChange);
    onTool(Search_, [this] { btnTableSearchClick(); });
    onTool(SearchQuery_, [this] { btnSearchQueryClick(); });
}

void SearchPage::closeResult()
{
    m_dataModule.dataset(SearchResult_).close();
}

void SearchPage::cbsearchtableChange()
{
    // The old column list is emptied before it is refilled, so an empty table pick leaves no
    // columns; the check that follows then turns Search off until a column is picked.
    guarded("cbsearchtableChange", [&] {
        // The grid empties with the table, and so does the column of the table before.
        closeResult();
        m_column->setItems({});
        m_column->setValue(QString());
        if (!m_table->value().isEmpty())
            m_column->setItems(TableSearch::columns(m_dataModule.connection(), m_table->value()));
    });
    cbsearchcolumnChange();
}

void SearchPage::cbsearchcolumnChange()
{
    guarded("cbsearchcolumnChange", [&] {
        // All three picks must be non-empty; the value and the date box play no part.
        button(Search_)->setEnabled(!m_table->value().isEmpty() && !m_column->value().isEmpty()
                                    && !m_operator->value().isEmpty());
    });
}

void SearchPage::btnTableSearchClick()
{
    guarded("btnTableSearchClick", [&] {
        WaitCursor wait;
        closeResult();
        // The bound statement and its parameters go to the read, while st.shown only fills the
        // statement field.
        const TableSearch::Statement st =
            TableSearch::build(m_dataModule.connection(), m_table->value(), m_column->value(), m_operator->value(),
                               m_value->text(), m_date->isChecked());
        // The field is filled before the read, so the statement stays there for Query even when
        // the read is refused.
        m_sql->setText(st.shown);
        // A non-empty result is the refusal text of a statement that was not let through; it is
        // shown to the user as a warning.
        const QString refused = ReadOnlyStatement::reopen(m_dataModule, SearchResult_, st.sql, st.params,
                                                          JobProgressDialog::readRunner(m_jobs, this));
        if (!refused.isEmpty())
            Dialogs::instance().warning(tr_("sql_refused_caption"), refused);
    });
}

void SearchPage::btnSearchQueryClick()
{
    guarded("btnSearchQueryClick", [&] {
        const QString sql = m_sql->text();
        // A blank statement does nothing and leaves the current rows on screen; typed text is run
        // with no bound values.
        if (sql.trimmed().isEmpty())
            return;
        WaitCursor wait;
        closeResult();
        const QString refused =
            ReadOnlyStatement::reopen(m_dataModule, SearchResult_, sql, {}, JobProgressDialog::readRunner(m_jobs, this));
        if (!refused.isEmpty())
            Dialogs::instance().warning(tr_("sql_refused_caption"), refused);
    });
}

bool SearchPage::mayLeave()
{
    // Leaving is never refused; the rows are closed so they are not kept while the page is away.
    closeResult();
    return true;
}
