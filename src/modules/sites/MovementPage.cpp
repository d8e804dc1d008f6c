/*
 * Declares the Movement record page over the MOVEMENT table and adds an exact item filter on top
 * of the base page's own filtering. The constructor finds the filter edit and the two buttons that
 * the declaration places after Refresh, and connects the buttons to slots that install or remove
 * an extra row predicate through setExtraFilter. m_filtered records whether that predicate is in
 * force, so liftOwnFilter can drop it when the base page calls that hook. Each click ends with
 * cellClick, so the page follows whichever row is current afterwards.
 */
#include "modules/sites/MovementPage.h"

#include "shell/ErrorLog.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// These names serve twice: in the d.tools entries of movementDecl, and in the constructor's tool()
// and button() lookups. Both uses must stay equal.
const QString ItemEdit = QStringLiteral("edmovementfilter");
const QString FilterButton = QStringLiteral("btnMovementFilter");
const QString ResetButton = QStringLiteral("btnMovementFilterReset");

RecordPageDecl movementDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblMovement");
    d.table = QStringLiteral("MOVEMENT");
    d.buttons = ButtonNames::standard(QStringLiteral("Trns"), 41, 23, 0);
    d.buttons.remove = QStringLiteral("btnDeleteMovement");
    d.grid = QStringLiteral("DBGrid55");
    d.gridColumns = {{"ID", "title_55_1"},        {"NAME", "title_55_2"},     {"ITEM", "title_55_3"},
                     {"QUANTITY", "title_55_4"},  {"TYPE", "title_55_5"},     {"DATE", "title_55_6"},
                     {"FROM", "title_55_7"},      {"TO", "title_55_8"},       {"SITEFROM", "title_55_9"},
                     {"SITETO", "title_55_10"},   {"CLOSED", "title_55_11"},  {"CREATEDBY", "title_55_12"},
                     {"PARTKIT", "title_55_13"},  {"PARTKITITEM", "title_55_14"}};
    d.fields = {
        Field::text("NAME", "dbtrnsname", "mov_name"),
        Field::pick("TYPE", "dbtrnstype", "mov_type", 42).withAdd(QStringLiteral("btnadd50")),
        Field::text("ITEM", "dbtrnsitem", "mov_item"),
        Field::number("QUANTITY", "dbtrnsquantity", "mov_quantity"),
        Field::dateTime("DATE", "dbtrnsdate", "mov_date"),
        Field::text("FROM", "dbtrnsfrom", "mov_from"),
        Field::text("TO", "dbtrnsto", "mov_to"),
        Field::role("SITEFROM", "dbtrnssitefrom", "mov_sitefrom", RoleSource::sites()).withAdd(QStringLiteral("btnadd79")),
        Field::role("SITETO", "dbtrnssiteto", "mov_siteto", RoleSource::sites()).withAdd(QStringLiteral("btnadd80")),
        Field::check("CLOSED", "dbtrnsclosed", "mov_closed"),
        Field::check("PARTKIT", "dbtrnspartkit", "mov_partkit"),
        Field::check("PARTKITITEM", "dbtrnspartkititem", "mov_partkititem"),
    };
    d.required = {"NAME"};
    d.colours.state = QStringLiteral("CLOSED");
    d.listLoader = QStringLiteral("LoadTransactionLists");
    d.changeHandler = QStringLiteral("dbtrnsnameChange");
    // Only the item entry is given ToolKind::Edit. The constructor's qobject_cast to QLineEdit
    // relies on that kind.
    d.tools = {
        {ItemEdit, QStringLiteral("mov_itemfilter"), ToolPlace::AfterRefresh, ToolKind::Edit},
        {FilterButton, QStringLiteral("mov_filter"), ToolPlace::AfterRefresh},
        {ResetButton, QStringLiteral("mov_filterreset"), ToolPlace::AfterRefresh},
    };
    return d;
}

} // namespace

MovementPage::MovementPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, movementDecl(), parent)
{
    // m_item is kept so that each filter click reads the text typed at that moment.
    m_item = qobject_cast<QLineEdit*>(tool(ItemEdit));
    connect(button(FilterButton), &QPushButton::clicked, this, &MovementPage::btnMovementFilterClick);
    connect(button(ResetButton), &QPushButton::clicked, this, &MovementPage::btnMovementFilterResetClick);
}

void MovementPage::btnMovementFilterClick()
{
    guarded("btnMovementFilterClick", [&] {
        // The text is captured by value when the button is clicked, so later typing changes
        // nothing until the next click. The comparison is case-sensitive: after typing "Bolt", a
        // row whose ITEM is "bolt" or "Bolt " is hidden.
        const QString item = m_item->text();
        // Exact match: a row without an item passes no filter.
        setExtraFilter([item](const Dataset::RowView& row) {
            const QVariant value = row.value(QStringLiteral("ITEM"));
            return !value.isNull() && value.toString() == item;
        });
        // The flag is set inside the same guarded block as setExtraFilter, after the filter call,
        // so that liftOwnFilter and the reset act on the predicate just installed.
        m_filtered = true;
    });
    // This runs outside the guarded block, so the page refreshes its current-row state even when
    // the filter step failed.
    cellClick();
}

void MovementPage::btnMovementFilterResetClick()
{
    guarded("btnMovementFilterResetClick", [&] {
        setExtraFilter(nullptr);
        m_filtered = false;
    });
    cellClick();
}

// Returns true only when this page's item filter was in force and has now been removed. When it
// returns false, nothing is touched.
bool MovementPage::liftOwnFilter()
{
    if (!m_filtered)
        return false;
    setExtraFilter(nullptr);
    m_filtered = false;
    return true;
}
