#pragma once
// The pickers of the Querymaker page that put a query together: the module, the X and Y
// columns with their aggregates, one condition with the values its column holds, GROUP BY and
// ORDER BY with its direction. They offer the chosen module's columns and are read together
// as the query maker's choice.
#include "modules/reports/store/QueryMaker.h"

#include <QString>

#include <functional>

class Connection;
class PickCombo;
class QComboBox;
class QRadioButton;
class QWidget;

class QueryPickers {
public:
    // Places a picker on the page with its caption.
    using Place = std::function<void(const QString& captionId, QWidget* control)>;

    explicit QueryPickers(const Place& place);

    PickCombo* module() const { return m_module; }
    PickCombo* condition() const { return m_cond0; }
    // The chosen module's table, or "" for none.
    QString table() const;
    // Empties the column pickers.
    void clearColumns();
    // Offers the columns of the chosen module's table: all that may be picked, the numeric
    // ones for Y. False when no module is chosen.
    bool offerColumns(const Connection& connection);
    // The operators of the condition's column and the values it holds.
    void offerCondition(const Connection& connection);
    QueryMaker::Choice choice() const;

private:
    PickCombo* m_module = nullptr;
    PickCombo* m_x = nullptr;
    PickCombo* m_math1 = nullptr;
    PickCombo* m_y = nullptr;
    PickCombo* m_math2 = nullptr;
    PickCombo* m_cond0 = nullptr;
    PickCombo* m_cond1 = nullptr;
    QComboBox* m_cond2 = nullptr;
    PickCombo* m_group = nullptr;
    PickCombo* m_order = nullptr;
    QRadioButton* m_asc = nullptr;
    QRadioButton* m_desc = nullptr;
};
