#pragma once
// The Tasks page: the task catalogue (SERVICEITEM through tblServiceItem), not bound to a
// vehicle. A task is a service or maintenance job, an expense, or a labour task; New gives it
// the next code (SIPrefix and the record number) and "=" its total labour price. An active
// service or expense task can be performed once for the current vehicle ("Perform Task":
// a service or an expense tagged with the task, TaskPerformance) or scheduled as a recurring
// task of the vehicle ("Create Recurring Task"); labour tasks are only used as labour lines.
//
// The main window registers it as the page of the module "serviceitem".
#include "modules/service/store/TaskPerformance.h"
#include "pages/record/RecordPage.h"

#include <functional>

class RecurringTaskPanel;
class TaskPerformPanel;

class TaskPage : public RecordPage {
    Q_OBJECT
public:
    explicit TaskPage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    void btncalcserviceitemcostClick();
    void btnCreateServiceClick();
    void btnCreateServiceOK1Click();
    void btnCreateServiceCancel1Click();
    void btnCreateMaintenanceClick();
    void btnCreateServiceOK2Click();

protected:
    void onNew(int row) override;
    void onRowClick(int row) override;
    void pageExtras() override;
    void hideEvent(QHideEvent* event) override;

private:
    // Perform and recurring buttons off, the type radios cleared.
    void taskButtonsOff();
    // Both create panels hidden, the grid enabled again.
    void closePanel();
    // OK of a create panel: the current vehicle, the stored task and the panel's inputs
    // (collect, false after its message), then the write as one operation with the create
    // right; the panel closes after the commit. True when it committed.
    bool createFromTask(QPushButton* ok, const std::function<bool(TaskPerformance::Task&)>& collect,
                        const std::function<void(Connection&, const TaskPerformance::Task&)>& write);

    TaskPerformPanel* m_perform = nullptr;
    RecurringTaskPanel* m_recurring = nullptr;
};
