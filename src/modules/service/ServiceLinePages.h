#pragma once
// The edit panels of a service's part and labour lines, beside their lists on the Service
// page: Save, Cancel, Refresh and Delete under the service's closed lock, and the "="
// calculators of a line's price (ServiceLineCalc). A part line's Delete first warns that the
// stock is not given back. On a labour line "Done by" chooses partners or people for the name
// picker, and a chosen name with a labour rate puts it in and runs the labour "=".
#include "pages/record/CostSumCheck.h"

class PickCombo;

class ServicePartLines : public CostList {
    Q_OBJECT
public:
    // The list's declaration (CostSumCheck::listDecl) with the panel added.
    ServicePartLines(DataModule& dataModule, RecordPageDecl listDecl, QWidget* parent = nullptr);

public slots:
    void btncalcservicecost2Click();
    void btncalcservicecost3Click();
    void dbserviceparttaxableChange(bool checked);
};

class ServiceLabourLines : public CostList {
    Q_OBJECT
public:
    ServiceLabourLines(DataModule& dataModule, RecordPageDecl listDecl, QWidget* parent = nullptr);

public slots:
    void btncalcservicecost1Click();
    void dbservicelabordonebyChange();
    void dbservicelabordonebynameSelect();

protected:
    void onRowClick(int row) override;

private:
    // Fills the name picker with the partners or people of a "Done by" value; the shown name stays.
    void fillNames(const QVariant& doneBy);
    PickCombo* names() const;
};
