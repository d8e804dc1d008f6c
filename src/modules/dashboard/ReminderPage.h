#pragma once
// The Reminder page (module "reminder"): everything in the database that falls due soon or is
// overdue (DueItemScan), newest hit first, in the list remindertable with the overdue icon in
// the cell that is past due. A scan that finds a due item other than stock and service-cost
// rows raises the alarm (alarmChanged). While on screen, the list follows each commit of a
// table the scan reads. Its e-mail tool mails the list (ReminderMail).
//
// The service-cost limit compares with the Main page's service total: the Main page's cost
// sums are handed over (without them the page keeps its own). A full scan is announced
// (scanned), so that the due-item alarm takes it instead of scanning again.
//
// The main window registers it as the page of the module "reminder":
//   window.registerPage(QStringLiteral("reminder"), new ReminderPage(window.dataModule(), costs));
#include "modules/dashboard/DueItemScan.h"
#include "pages/record/ToolPage.h"

#include <QIcon>

#include <vector>

class DataModule;
class MainCostSums;
class QTableWidget;
class ReminderMail;

class ReminderPage : public ToolPage {
    Q_OBJECT
public:
    // The columns of remindertable after its untitled first column.
    enum Column { RecordId = 1, Module, Vehicle, Person, Name, DueDate, DueOdometer, Cost, Quantity, ColumnCount };

    explicit ReminderPage(DataModule& dataModule, MainCostSums* costs = nullptr, QWidget* parent = nullptr);

    QTableWidget* reminderTable() const { return m_table; }
    // The list of the last refresh, as the reminder e-mail sends it.
    const std::vector<DueItem>& items() const { return m_items; }
    bool alarm() const { return m_alarm; }
    // The icon of an overdue cell (noticon).
    const QIcon& overdueIcon() const { return m_overdueIcon; }

    // ModulePage: opening the page refreshes the list.
    bool prepare() override;
    // ModulePage: the window's start-up, login, update and exit refresh the list.
    void refreshForSession() override { btnReminderRefreshClick(); }

    // Fills the list with items (the refresh's last step).
    void showItems(std::vector<DueItem> items);

    // The texts of the list's columns 1 to 9, row by row, as shown.
    QList<QStringList> listTexts() const;
    ReminderMail& reminderMail() const { return *m_mail; }

public slots:
    // The Refresh tool: the due-item scan into the list.
    void btnReminderRefreshClick() { runTool(QStringLiteral("btnReminderRefresh")); }
    // The e-mail tool: the list as it stands, written and mailed (a failure is logged).
    void btnReminderEmailClick() { runTool(QStringLiteral("btnReminderEmail")); }
    // Waits for a send that is still running (the start-up, login and closing sends).
    void finishReminderEmail();

signals:
    void alarmChanged(bool visible);
    // A refresh's whole list, as the scan found it.
    void scanned(const std::vector<DueItem>& items);

private:
    void refresh();

    DataModule& m_dataModule;
    MainCostSums* m_costs = nullptr;
    QTableWidget* m_table = nullptr;
    ReminderMail* m_mail = nullptr;
    QIcon m_overdueIcon;
    std::vector<DueItem> m_items;
    bool m_alarm = false;
};
