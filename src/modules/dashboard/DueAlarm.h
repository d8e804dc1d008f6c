#pragma once
// The toolbar's "Due item" alarm: whether the due-item scan finds anything that raises it
// (stock and service-cost rows do not, so the current vehicle plays no part). Computed when
// asked (refresh) and again after each commit that wrote a table the scan reads; the main
// window shows its icon while the alarm is raised.
#include <QObject>

class CommitWatch;
class DataModule;

class DueAlarm : public QObject {
    Q_OBJECT
public:
    explicit DueAlarm(DataModule& dataModule, QObject* parent = nullptr);

    bool isRaised() const { return m_raised; }
    // Runs a scan that waits for the next turn of the event loop now.
    void flush();

public slots:
    // Scans now (nothing while no database is open).
    void refresh();

signals:
    void changed(bool raised);

private:
    DataModule& m_dataModule;
    CommitWatch* m_watch = nullptr;
    bool m_raised = false;
};
