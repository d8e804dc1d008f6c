/*
 * Creates the Querymaker pickers in a fixed order and hands each to the Place callback, which puts
 * it on the page. The module list comes from QueryMaker::modules. The column pickers are filled by
 * offerColumns and emptied by clearColumns. offerCondition fills the operator and value pickers
 * for the chosen condition column. choice reads every picker at once into a QueryMaker::Choice.
 */
#include "modules/reports/QueryPickers.h"

#include "pages/record/PickCombo.h"
#include "shell/CaptionRegistry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>

QueryPickers::QueryPickers(const Place& place)
{
    // Both aggregate pickers offer the same five functions.
    const QStringList aggregates = {"COUNT", "SUM", "MIN", "MAX", "AVG"};
    QStringList modules;
    for (const QueryMaker::Module& m : QueryMaker::modules())
        modules.append(m.text);
    place(QStringLiteral("qm_module"), m_module = PickCombo::named(QStringLiteral("reportmodule"), modules));
    place(QStringLiteral("qm_x"), m_x = PickCombo::named(QStringLiteral("reportxfields")));
    place(QStringLiteral("qm_math1"), m_math1 = PickCombo::named(QStringLiteral("math1"), aggregates));
    place(QStringLiteral("qm_y"), m_y = PickCombo::named(QStringLiteral("reportyfields")));
    place(QStringLiteral("qm_math2"), m_math2 = PickCombo::named(QStringLiteral("math2"), aggregates));
    place(QStringLiteral("qm_cond0"), m_cond0 = PickCombo::named(QStringLiteral("cond0")));
    place(QStringLiteral("qm_cond1"), m_cond1 = PickCombo::named(QStringLiteral("cond1"), {"<", "<=", "=", ">=", ">"}));
    // The value picker is a plain editable combo box, so a value not in its list can be typed.
    // NoInsert keeps typed text out of the list.
    m_cond2 = new QComboBox;
    m_cond2->setObjectName(QStringLiteral("cond2"));
    m_cond2->setEditable(true);
    m_cond2->setInsertPolicy(QComboBox::NoInsert);
    place(QStringLiteral("qm_cond2"), m_cond2);
    place(QStringLiteral("qm_group"), m_group = PickCombo::named(QStringLiteral("group")));
    place(QStringLiteral("qm_order"), m_order = PickCombo::named(QStringLiteral("order")));
    auto* direction = new QWidget;
    auto* directionRow = new QHBoxLayout(direction);
    directionRow->setContentsMargins(0, 0, 0, 0);
    m_asc = new QRadioButton;
    m_asc->setObjectName(QStringLiteral("asc"));
    m_desc = new QRadioButton;
    m_desc->setObjectName(QStringLiteral("desc"));
    // Ascending is checked from the start, so the direction is Ascending unless Descending is
    // chosen.
    m_asc->setChecked(true);
    CaptionRegistry::instance().addProperty(m_asc, "text", QStringLiteral("qm_asc"));
    CaptionRegistry::instance().addProperty(m_desc, "text", QStringLiteral("qm_desc"));
    directionRow->addWidget(m_asc);
    directionRow->addWidget(m_desc);
    place(QString(), direction);
}

QString QueryPickers::table() const
{
    // The table is looked up from the module picker's text; with no module it is "".
    return QueryMaker::tableOf(m_module->value());
}

void QueryPickers::clearColumns()
{
    // Only the column pickers are emptied; the aggregate and operator pickers keep their fixed
    // lists.
    for (PickCombo* c : {m_x, m_y, m_cond0, m_order, m_group})
        c->setItems({});
}

bool QueryPickers::offerColumns(const Connection& connection)
{
    if (table().isEmpty())
        return false;
    QStringList offered, numbers;
    // The columns are asked of the database on each call. A column that is not offered is skipped,
    // and Y receives only the numeric ones.
    for (const QueryMaker::Column& c : QueryMaker::columns(connection, table())) {
        if (!c.offered())
            continue;
        offered.append(c.name);
        if (c.numeric())
            numbers.append(c.name);
    }
    for (PickCombo* c : {m_cond0, m_order, m_group, m_x})
        c->setItems(offered);
    m_y->setItems(numbers);
    return true;
}

void QueryPickers::offerCondition(const Connection& connection)
{
    // Nothing changes until both a condition column and a module are chosen.
    if (m_cond0->value().isEmpty() || table().isEmpty())
        return;
    // Every column is scanned, and only the one whose name matches the chosen condition column
    // fills the pickers.
    for (const QueryMaker::Column& c : QueryMaker::columns(connection, table())) {
        if (c.name != m_cond0->value())
            continue;
        QStringList ops = QueryMaker::operators(c.kind);
        ops.removeAll(QString()); // the picker's own first entry is the empty one
        // When the column's kind yields no operators, the operator picker keeps its previous list.
        if (!ops.isEmpty())
            m_cond1->setItems(ops);
        m_cond2->clear();
        m_cond2->addItems(QueryMaker::distinctValues(connection, table(), c.name));
        // The typed value is blanked so that a value chosen for the previous column is not carried
        // over.
        m_cond2->setEditText(QString());
    }
}

QueryMaker::Choice QueryPickers::choice() const
{
    QueryMaker::Choice choice;
    choice.module = m_module->value();
    choice.x = m_x->value();
    choice.math1 = m_math1->value();
    choice.y = m_y->value();
    choice.math2 = m_math2->value();
    choice.condColumn = m_cond0->value();
    choice.condOperator = m_cond1->value();
    // currentText reads typed text as well as a picked entry.
    choice.condValue = m_cond2->currentText();
    choice.group = m_group->value();
    choice.order = m_order->value();
    choice.direction = m_asc->isChecked()    ? QueryMaker::Order::Ascending
                       : m_desc->isChecked() ? QueryMaker::Order::Descending
                                             : QueryMaker::Order::None;
    return choice;
}
