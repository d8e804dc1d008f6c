#pragma once
// The toolbar's "Due item" alarm: whether anything in the database raises it (the due-item
// scan's hits other than stock and service-cost rows, so the current vehicle plays no part).
// It keeps the hits themselves: a full scan of the Reminder page hands over its list (take),
// or the alarm looks for itself (refresh); after a commit it looks again only at what the
// commit may have changed, for the vehicles it touched (DueItemScan::alarmHits). The main
// window shows its icon while the alarm is raised.
#include "modules/dashboard/store/DueItemScan.h"

#include <QObject>
#include <QTimer>

#include <vector>

class CommitNotice;
class CommitWatch;
class DataModule;

class DueAlarm : public QObject {
    Q_OBJECT
public:
    explicit DueAlarm(DataModule& dataModule, QObject* parent = nullptr);

    bool isRaised() const { return !m_hits.empty(); }
    const std::vector<DueItem>& hits() const { return m_hits; }

public slots:
    // Looks at everything now (nothing while no database is open).
    void refresh();
    // Looks at everything at the next turn of the event loop, unless a full scan is handed over
    // before (a login: the Reminder page's refresh comes within the same step).
    void refreshSoon();
    // The whole list of a due-item scan, taken instead of a look of its own.
    void take(const std::vector<DueItem>& items);

signals:
    void changed(bool raised);

private:
    void follow(const CommitNotice& notice);
    void setHits(std::vector<DueItem> hits);

    DataModule& m_dataModule;
    CommitWatch* m_watch = nullptr;
    QTimer m_soon;
    std::vector<DueItem> m_hits;
};
