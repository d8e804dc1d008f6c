#pragma once
// The Accident page: the accidents of the Main page's current vehicle (ACCIDENT through
// tblAccident): when and where, who drove and who caused it, injuries, towing, the other party,
// the repair date, a picture and the accident's cost, which the expenses created from it
// (MID 7) make up. The odometer is handed to the readings with the source "Accident".
//
// The page of the module "accident", registered in app/ModulePages.cpp.
#include "modules/accidents/LinkedCostPage.h"

class AccidentPage : public LinkedCostPage {
    Q_OBJECT
public:
    explicit AccidentPage(DataModule& dataModule, QWidget* parent = nullptr);

protected:
    QVariantMap expenseValues(int row) const override;
};
