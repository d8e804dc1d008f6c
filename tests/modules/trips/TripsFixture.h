#pragma once
// The trip and travel-order pages offscreen: a van with a driver and a partner for the trip
// pickers, today fixed, and a stand-in for the main window that opens prefilled fill-ups and
// expenses on the real Fuel and Expense pages.
#include "modules/expense/ExpensePage.h"
#include "modules/fuel/FuelPage.h"
#include "support/LinkedPageFixture.h"

#include <QAction>

namespace Trips {

using LinkedPages::driver;
using LinkedPages::otherCar;
using LinkedPages::today;
using LinkedPages::van;

class LinkedOpener : public LinkedPages::PageOpener {
public:
    explicit LinkedOpener(DataModule& dm)
        : fuel(std::make_unique<FuelPage>(dm)), expense(std::make_unique<ExpensePage>(dm))
    {
        add(QStringLiteral("fuel"), fuel.get());
        add(QStringLiteral("expense"), expense.get());
    }

    std::unique_ptr<FuelPage> fuel;
    std::unique_ptr<ExpensePage> expense;
};

template <class Page>
class Fixture : public LinkedPages::Fixture<Page> {
protected:
    void SetUp() override
    {
        LinkedPages::Fixture<Page>::SetUp();
        Builders::insertRow(this->conn(), QStringLiteral("PARTNER"), {{"NAME", "Harbour"}, {"TRIP", 1}, {"ACTIVE", 1}});
    }
};

} // namespace Trips
