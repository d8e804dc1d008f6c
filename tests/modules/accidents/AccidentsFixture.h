#pragma once
// The accident and breakdown pages offscreen: a van with a driver, today fixed, and builders of
// accidents, breakdowns and the expenses created from them.
#include "modules/expense/ExpensePage.h"
#include "support/LinkedPageFixture.h"

#include <QAction>

namespace Accidents {

using LinkedPages::otherCar;
using LinkedPages::today;
using LinkedPages::van;

// Stands in for the main window: openNew starts the prefilled expense on a real Expense page.
class ExpenseOpener : public LinkedPages::PageOpener {
public:
    explicit ExpenseOpener(DataModule& dm) : expense(std::make_unique<ExpensePage>(dm))
    {
        add(QStringLiteral("expense"), expense.get());
    }

    std::unique_ptr<ExpensePage> expense;
};

template <class Page>
class Fixture : public LinkedPages::Fixture<Page> {
protected:
    qint64 addExpense(qint64 sid, int mid, double total, const QString& vehicle = van, bool closed = false)
    {
        return Builders::addExpense(this->conn(), {.vehicle = vehicle,
                                                   .name = QStringLiteral("Cost"),
                                                   .total = total,
                                                   .mid = mid,
                                                   .closed = closed,
                                                   .sid = sid});
    }
    QAction* menu(const QString& name) { return this->page->menuAction(name); }
    bool shown(const QString& name) { return !this->template widget<QWidget>(name)->isHidden(); }
};

} // namespace Accidents
