#pragma once
// The Trip page: the journeys of the Main page's current vehicle (TRIP through tblTrip) with
// driver, start and end, cost, income and delivery data; the start and end odometers are
// handed to the readings with the source "Trip". Below the trip, what is tied to it (MID 9,
// SID = the trip's ID): its fill-ups, expenses (whose sum is checked against the trip's cost),
// stops and tire operations. The grid's menu starts a fill-up or an expense tied to an open
// trip on the Fuel or Expense page; "Income transfer" hands the trip's income to the income
// ledger once.
//
// The page of the module "trip", registered in app/ModulePages.cpp.
#include "modules/trips/TripLists.h"

class TripPage : public RecordPage {
    Q_OBJECT
public:
    explicit TripPage(DataModule& dataModule, QWidget* parent = nullptr);

    CostList* costList() const { return m_costs; }
    TripFuelList* fuelList() const { return m_fuel; }
    RecordPage* stopList() const { return m_stops; }
    CostList* tireList() const { return m_tires; }

public slots:
    void btncalctripClick();
    void btnexchange2Click();
    void btnTransferTripIncomeClick();
    void tripfuelentryClick();
    void tripexpenseentryClick();

protected:
    void onNew(int row) override;
    void onRowClick(int row) override;
    void pageExtras() override;

private:
    // The lists, the cost check, the menu and the transfer button for the current row.
    void showTrip();
    // The trip's pending changes saved, then a new record of the module with these values.
    void openLinked(const char* procedure, const QString& module, bool fuel);

    TripFuelList* m_fuel = nullptr;
    CostList* m_costs = nullptr;
    CostList* m_stops = nullptr;
    CostList* m_tires = nullptr;
    CostSumCheck* m_check = nullptr;
};
