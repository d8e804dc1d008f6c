#pragma once
// The Reminder page (module "reminder"): everything in the database that falls due soon or is
// overdue (DueItemScan), newest hit first, in the list remindertable with the overdue icon in
// the cell that is past due. A scan that finds a due item other than stock and service-cost
// rows raises the alarm (alarmChanged). While on screen, the list follows each commit of a
// table the scan reads. Its e-mail tool mails the list (ReminderMail).
//
// The page shows the window's due-item list (ReminderList), which the window refreshes at
// start-up, login and exit whether or not the page has been opened; without one the page keeps
// its own.
#include "modules/dashboard/store/DueItemScan.h"
#include "pages/record/ToolPage.h"

#include <QIcon>

#include <vector>

class DataModule;
class QTableWidget;
class ReminderList;
class ReminderMail;

class ReminderPage : public ToolPage {
    Q_OBJECT
public:
    // The columns of remindertable after its untitled first column.
    enum Column { RecordId = 1, Module, Vehicle, Person, Name, DueDate, DueOdometer, Cost, Quantity, ColumnCount };

    explicit ReminderPage(DataModule& dataModule, ReminderList* list = nullptr, QWidget* parent = nullptr);

    QTableWidget* reminderTable() const { return m_table; }
    // The list of the last refresh, as the reminder e-mail sends it.
    const std::vector<DueItem>& items() const { return m_items; }
    bool alarm() const { return m_alarm; }

    // ModulePage: opening the page refreshes the list.
    bool prepare() override;

    // Fills the list with items.
    void showItems(std::vector<DueItem> items);

    ReminderMail& reminderMail() const;

public slots:
    // The Refresh tool: the due-item scan into the list.
    void btnReminderRefreshClick() { runTool(QStringLiteral("btnReminderRefresh")); }
    // The e-mail tool: the list as it stands, written and mailed (a failure is logged).
    void btnReminderEmailClick() { runTool(QStringLiteral("btnReminderEmail")); }

signals:
    void alarmChanged(bool visible);

private:
    DataModule& m_dataModule;
    ReminderList* m_list = nullptr;
    QTableWidget* m_table = nullptr;
    QIcon m_overdueIcon;
    std::vector<DueItem> m_items;
    bool m_alarm = false;
};
