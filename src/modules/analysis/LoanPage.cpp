/*
 * Builds the loan page: three number edits in one input group, a five-column read-only table as
 * its body, and a Calculate tool bound to btnCalculateLoanClick. The click reads the three edits,
 * passes them to LoanPlan::plan and, if the plan is refused, hands the refused field's edit to
 * CalculatorInput::refuse. A successful plan empties the table and refills it through appendRow:
 * one row a month, a row of sums, and a row that repeats the inputs with today's date. The widgets
 * are created once in the constructor and afterwards only read or refilled.
 */
#include "modules/analysis/LoanPage.h"

#include "data/DisplayFormats.h"
#include "modules/analysis/CalculatorTab.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/NumberDisplay.h"
#include "rules/LoanPlan.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include <limits>

namespace {

using NumberDisplay::numberEdit;

// Each caption id labels its row in addRow and is also passed to every CalculatorInput call for
// the same edit, so a refusal names the caption the user sees.
const QString Inputs_ = QStringLiteral("loan_inputs");
const QString AmountCaption_ = QStringLiteral("loan_amount");
const QString MonthsCaption_ = QStringLiteral("loan_months");
const QString RateCaption_ = QStringLiteral("loan_rate");

// The tool id given here must match the id bound with onTool in the constructor, or the button
// runs nothing.
ToolPageDecl loanDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome36");
    d.tools = {PageTool::button(QStringLiteral("btnCalculateLoan"), QStringLiteral("calc_calculate")).inGroup(Inputs_).atFoot()};
    return d;
}

} // namespace

LoanPage::LoanPage(QWidget* parent) : ToolPage(loanDecl(), parent)
{
    setObjectName(QStringLiteral("tab36"));
    addRow(Inputs_, AmountCaption_, m_amount = numberEdit(QStringLiteral("amountedt")));
    addRow(Inputs_, MonthsCaption_, m_months = numberEdit(QStringLiteral("monthsedt")));
    addRow(Inputs_, RateCaption_, m_rate = numberEdit(QStringLiteral("interestedt")));

    // The 5 columns must agree with the five titles, the header loop bound and the five cells of
    // every appendRow call.
    m_view = new QTableWidget(0, 5);
    m_view->setObjectName(QStringLiteral("loanview"));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const char* titles[] = {"loan_col_number", "loan_col_payment", "loan_col_interest", "loan_col_principal",
                            "loan_col_balance"};
    // Each header is registered with CaptionRegistry under its caption id instead of being given a
    // fixed text.
    for (int column = 0; column < 5; ++column)
        CaptionRegistry::instance().addHeader(m_view, column, QString::fromLatin1(titles[column]));
    addBody(m_view, 1);

    onTool(QStringLiteral("btnCalculateLoan"), [this] { btnCalculateLoanClick(); });
}

void LoanPage::btnCalculateLoanClick()
{
    // A blank edit (after trimming) ends the click before any parsing, so nothing is refused and
    // the table keeps its last plan.
    if (m_amount->text().trimmed().isEmpty() || m_months->text().trimmed().isEmpty()
        || m_rate->text().trimmed().isEmpty())
        return;
    const std::optional<double> amount = CalculatorInput::number(m_amount, AmountCaption_);
    if (!amount)
        return;
    // A count of 0 or less makes a plan without months.
    const std::optional<int> months = CalculatorInput::wholeNumber(m_months, MonthsCaption_,
                                                                   std::numeric_limits<int>::min(), LoanPlan::maxMonths);
    // The bounds run from int's minimum to LoanPlan::maxMonths, so zero and negative counts pass
    // here and are left to LoanPlan.
    if (!months)
        return;
    const std::optional<double> rate = CalculatorInput::number(m_rate, RateCaption_);
    if (!rate)
        return;
    // A falsy result carries refused() with the offending field and its fault; a truthy one gives
    // the months and the three sums.
    const auto plan = LoanPlan::plan(*amount, *months, *rate);
    if (!plan) {
        // Maps the refused field back to its own edit and caption, so the refusal lands on the
        // input that caused it; the return after the switch leaves the table as it was.
        switch (plan.refused().field) {
        case LoanPlan::Field::Amount:
            CalculatorInput::refuse(m_amount, AmountCaption_, plan.refused().fault);
            break;
        case LoanPlan::Field::Months:
            CalculatorInput::refuse(m_months, MonthsCaption_, plan.refused().fault);
            break;
        case LoanPlan::Field::Rate:
            CalculatorInput::refuse(m_rate, RateCaption_, plan.refused().fault);
            break;
        }
        return;
    }

    // The wait cursor lasts until the function returns, which covers the whole refill.
    WaitCursor wait;
    // Money columns use the default decimal format; the echoed inputs use the plain format, so
    // they show as numbers rather than as amounts.
    const NumberFormat masked = NumberFormat::defaultDecimal();
    const NumberFormat plain = NumberFormat::plain();
    // Clearing first stops a new plan from being appended below the old one, because appendRow
    // always adds at the end.
    m_view->setRowCount(0);
    // Pre-increment numbers the months from 1, so a 12-month plan shows rows 1 to 12.
    int number = 0;
    for (const LoanPlan::Month& m : plan->months)
        appendRow({QString::number(++number), masked.text(m.payment), masked.text(m.interest),
                   masked.text(m.principal), masked.text(m.balance)});
    // There is no sum of balances, so the balance column shows "-".
    appendRow({tr_("loan_sum"), masked.text(plan->payments), masked.text(plan->interests),
               masked.text(plan->principals), QStringLiteral("-")});
    appendRow({tr_("loan_userinput"), tr_("loan_in_amount") + plain.text(*amount),
               tr_("loan_in_months") + QString::number(*months), tr_("loan_in_rate") + plain.text(*rate),
               tr_("loan_in_created") + Clock::today().toString(DisplayFormats::current().shortDateFormat)});
}

// Adds the row after the last one: with 3 rows already present, the new row is index 3. Column 0
// keeps its default alignment and every later column is right-aligned for figures. The table takes
// ownership of each item.
void LoanPage::appendRow(const QStringList& cells)
{
    const int row = m_view->rowCount();
    m_view->insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells.at(column));
        if (column > 0)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_view->setItem(row, column, item);
    }
}
