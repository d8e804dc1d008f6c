#pragma once
// The Service page: the services of the current vehicle (SERVICE through tblService, only that
// vehicle's rows), each with its cost by kind, discount, tax and total, due date and due
// odometer, and the people and partners involved. Services that tasks, recurring tasks, notes
// and work orders wrote carry their origin (SICODE ... WONAME, MID, SID), shown read-only.
// "=" computes tax and total (ServiceTotals); Save never does. Saving hands the odometer to
// the readings ("Service"). Deleting a service leaves its part and labour lines.
//
// Below the service, its part lines (PARTUSED, fill-ups' rows left out) and labour lines
// (LABORUSED) are listed on tabs of the detail control; their sums are checked against the
// part and labour cost (CostSumCheck) at each row click, with "Update with SUM" to take a sum
// over. Pages that edit the lines are added to the same control (addDetailPage).
//
// The main window registers it as the page of the module "service"; other pages open a new
// prefilled service through ModuleOpener::openNew("service", values).
#include "pages/record/CostSumCheck.h"

class ServicePage : public RecordPage {
    Q_OBJECT
public:
    explicit ServicePage(DataModule& dataModule, QWidget* parent = nullptr);

    CostList* partLines() const { return m_partLines; }
    CostList* labourLines() const { return m_labourLines; }

public slots:
    void btncalcservicecostClick();
    void dbserviceinwarrantyChange(bool checked);

protected:
    void onNew(int row) override;
    void onRowClick(int row) override;
    void pageExtras() override;

private:
    void runChecks();

    CostList* m_partLines = nullptr;
    CostList* m_labourLines = nullptr;
    CostSumCheck* m_partCheck = nullptr;
    CostSumCheck* m_labourCheck = nullptr;
};
