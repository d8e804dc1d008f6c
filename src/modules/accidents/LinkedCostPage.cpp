/*
 * Wires the shared cost panel into a record page. The constructor builds the linked CostList, adds
 * it as a detail page, attaches a CostSumCheck to it and connects the grid's menu entry. The three
 * overrides call the base first, then switch the menu entry on only for a stored, open record and
 * rerun the cost check. createExpenseClick opens a tied new expense with the values the subclass
 * provides.
 */
#include "modules/accidents/LinkedCostPage.h"

#include "data/StoredFormat.h"
#include "shell/ErrorLog.h"

#include <QAction>

LinkedCostPage::LinkedCostPage(DataModule& dataModule, RecordPageDecl decl, Costs costs, QWidget* parent)
    : RecordPage(dataModule, std::move(decl), parent), m_costs(std::move(costs))
{
    m_list = new CostList(dataModule, CostSumCheck::expenseListDecl(m_costs.member, m_costs.list), this);
    addDetailPage(m_list, m_costs.listCaptionId);
    // The check is built after the list it reads, so m_list must already exist here.
    m_check = new CostSumCheck(*this, m_costs.member, m_list);
    connect(menuAction(m_costs.menuEntry), &QAction::triggered, this, &LinkedCostPage::createExpenseClick);
}

void LinkedCostPage::onNew(int row)
{
    RecordPage::onNew(row);
    // A new record has no stored ID for SID yet, so the entry is switched off.
    menuAction(m_costs.menuEntry)->setEnabled(false);
    m_check->run();
}

void LinkedCostPage::onRowClick(int row)
{
    RecordPage::onRowClick(row);
    const Dataset& ds = dataset();
    // Only a stored open record takes new expenses.
    menuAction(m_costs.menuEntry)
        ->setEnabled(ds.id(row) > 0 && !StoredFormat::toBool(ds.originalValue(row, ds.column(QStringLiteral("CLOSED")))));
    m_check->run();
}

void LinkedCostPage::pageExtras()
{
    RecordPage::pageExtras();
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    // currentRow can be -1 with no rows, which keeps the entry off.
    menuAction(m_costs.menuEntry)
        ->setEnabled(row >= 0 && ds.id(row) > 0
                     && !StoredFormat::toBool(ds.originalValue(row, ds.column(QStringLiteral("CLOSED")))));
    m_check->run();
}

void LinkedCostPage::createExpenseClick()
{
    // The guard's name is the entry name plus "Click", for example "accidentexpenseClick".
    guarded((m_costs.menuEntry + QStringLiteral("Click")).toLatin1().constData(),
            [&] { openTiedNew(QStringLiteral("expense"), [this](int row) { return expenseValues(row); }); });
}
