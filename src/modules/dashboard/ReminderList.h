#pragma once
// The due-item list of the session: the scan (DueItemScan) for the current vehicle, run when
// the window starts, at each login, on the Main page's "Update reminder", before the reminder
// e-mail at exit and by the Reminder page's Refresh; and its e-mail (ReminderMail). The window
// holds it, so the list is there whether or not the Reminder page has been opened; that page
// shows it. A full scan is announced (scanned), so that the due-item alarm takes it instead of
// scanning again.
//
// The service-cost limit compares with the Main page's service total: the Main page's cost sums
// are handed over (without them the list keeps its own).
#include "modules/dashboard/store/DueItemScan.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <vector>

class DataModule;
class MainCostSums;
class QWidget;
class ReminderMail;

class ReminderList : public QObject {
    Q_OBJECT
public:
    explicit ReminderList(DataModule& dataModule, MainCostSums* costs = nullptr, QObject* parent = nullptr);

    // The scan into the list (emptied first, so a failed scan leaves it empty).
    void refresh();
    const std::vector<DueItem>& items() const { return m_items; }

    // The texts an item shows in the list: record id, module, vehicle, person, name, due date,
    // due odometer, cost and quantity.
    static QStringList texts(const DueItem& item);
    // The texts of every item, row by row: what the e-mail sends.
    QList<QStringList> rows() const;

    ReminderMail& mail() const { return *m_mail; }
    // Writes the list as it stands and starts mailing it; the progress window belongs to
    // `window`. Failures are logged by the mail.
    void send(QWidget* window);

signals:
    // The list changed (emptied or filled).
    void changed();
    // A refresh's whole list, as the scan found it.
    void scanned(const std::vector<DueItem>& items);

private:
    DataModule& m_dataModule;
    MainCostSums* m_costs = nullptr;
    ReminderMail* m_mail = nullptr;
    std::vector<DueItem> m_items;
};
