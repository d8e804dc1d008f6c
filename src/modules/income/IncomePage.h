#pragma once
// The Income page: what the current vehicle earns (INCOME through tblIncome), with a type, a
// customer, a period and odometer range, six cost parts with their taxes and the customer's
// extra costs. Saving hands the start and then the end odometer to the odometer readings,
// each compared with the vehicle's last odometer before the save (source "Income"). The "="
// beside the total computes tax, extra costs and total (IncomeCalc) from the parts, the
// company's tax rates and the customer's surcharges (CustomerSurcharges).
//
// Incomes are also written by other pages (a trip's income transfer): the page reads its
// vehicle's rows again whenever it is opened.
//
// The page of the module "income", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

class IncomePage : public RecordPage {
    Q_OBJECT
public:
    explicit IncomePage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    // "=": tax, customer extra costs and total from the typed cost parts. A part that is no
    // number is refused at its field and nothing changes.
    void btncalcincomecostClick();
};
