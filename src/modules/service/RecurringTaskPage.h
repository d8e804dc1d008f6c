#pragma once
// The recurring tasks of the current vehicle (MAINTENANCE): their intervals, when each was last
// performed and when it is next due, coloured by how near that is. Recurring tasks come from
// the Tasks page; here a task is performed (a service or an expense tagged with it, and the
// schedule moved on from the performance) or skipped (the schedule moved on by one interval).
#include "pages/record/RecordPage.h"

class TaskPerformPanel;

class RecurringTaskPage : public RecordPage {
    Q_OBJECT
public:
    explicit RecurringTaskPage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    void btnCreateService1Click();
    void btnCreateServiceOKClick();
    void btnCreateServiceCancelClick();
    void btnSkipServiceClick();

protected:
    void onRowClick(int row) override;
    void pageExtras() override;
    void hideEvent(QHideEvent* event) override;

private:
    void closePanel();
    void taskButtonsOff();
    qint64 currentTaskId() const;

    TaskPerformPanel* m_perform = nullptr;
};
