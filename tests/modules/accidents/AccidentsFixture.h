#pragma once
// The accident and breakdown pages offscreen: a van with a driver, today fixed, and builders of
// accidents, breakdowns and the expenses created from them.
#include "modules/expense/ExpensePage.h"
#include "pages/record/ModuleOpener.h"
#include "support/PageTest.h"

#include <QAction>

namespace Accidents {

inline const QString van = QStringLiteral("Van 1");
inline const QString otherCar = QStringLiteral("Other car");
inline const QDate today(2024, 6, 15);

// Stands in for the main window: openNew starts the prefilled expense on a real Expense page.
class ExpenseOpener : public ModuleOpener {
public:
    explicit ExpenseOpener(DataModule& dm) : expense(std::make_unique<ExpensePage>(dm)) {}
    bool openModule(const QString&) override { return false; }
    bool openNew(const QString& module, const QVariantMap& values) override
    {
        ++opened;
        lastModule = module;
        expense->resize(1000, 700);
        expense->show();
        expense->filterByVehicle(Session::instance().currentVehicle());
        expense->prepare();
        return expense->newWith(values);
    }
    bool LeaveModules() override { return true; }
    bool LeaveAllowed() const override { return true; }
    QString CurrentModule() const override { return lastModule; }
    void showMainPage() override {}
    QWidget* modulePage(const QString&) const override { return expense.get(); }

    std::unique_ptr<ExpensePage> expense;
    int opened = 0;
    QString lastModule;
};

template <class Page>
class Fixture : public PageTest<Page> {
protected:
    void SetUp() override
    {
        PageTest<Page>::SetUp();
        Session::instance().setCurrentVehicle(van);
        Builders::addVehicle(this->conn(), {.idName = van});
        Builders::addVehicle(this->conn(), {.idName = otherCar});
        Builders::insertRow(this->conn(), QStringLiteral("PEOPLE"),
                            {{"FULLNAME", "Anna Driver"}, {"DRIVER", 1}, {"ACTIVE", 1}});
        this->fixToday(today);
    }
    void TearDown() override
    {
        Session::instance().setModuleOpener(nullptr);
        Session::instance().setClosedFrozen(false);
        PageTest<Page>::TearDown();
    }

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
