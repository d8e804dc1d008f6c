#pragma once
// The work orders of the current vehicle: who asked for the work, who does it and by when,
// with the tasks of the catalogue that can be added (first tab) and the order's task lines
// (second tab). The lines are sent as a whole to the services ("in use" afterwards), their
// closed flags are copied back from those services, and an order closes only when no line is
// open.
#include "pages/record/RecordPage.h"

class WorkOrderPage : public RecordPage {
    Q_OBJECT
public:
    explicit WorkOrderPage(DataModule& dataModule, QWidget* parent = nullptr);

    RecordPage* tasks() const { return m_tasks; }
    RecordPage* lines() const { return m_lines; }

public slots:
    void btnLoadServiceItemClick();
    void btnAddtoWOClick();
    void btnWOtoworkClick();
    void btnWOUpdateClick();

protected:
    bool checkSave(int row) override;
    void writeBeforeRow(Connection& connection, int row) override;
    void onRowClick(int row) override;

private:
    qint64 orderId() const;
    // Closed or in use: msg_102 and the button off; true when refused.
    bool refusedWhenBlocked(const QString& buttonName);
    void enableLineButtons();

    RecordPage* m_tasks = nullptr;
    RecordPage* m_lines = nullptr;
};
