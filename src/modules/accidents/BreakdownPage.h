#pragma once
// The Breakdown page: the periods in which the Main page's current vehicle was out of service
// (BREAKDOWN through tblBreakdown): a name, start and end, the odometer (handed to the readings
// with the source "Breakdown"), the driver, the reason, a type and the breakdown's cost, which
// the expenses created from it (MID 6) make up.
//
// The page of the module "breakdown", registered in app/ModulePages.cpp.
#include "modules/accidents/LinkedCostPage.h"

class BreakdownPage : public LinkedCostPage {
    Q_OBJECT
public:
    explicit BreakdownPage(DataModule& dataModule, QWidget* parent = nullptr);

protected:
    QVariantMap expenseValues(int row) const override;
};
