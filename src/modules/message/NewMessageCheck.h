#pragma once
// The toolbar's "Message arrived" envelope: whether unread messages wait for the logged-in
// user (CheckNewMessage). Asked at login and at the automatic start, and again after each
// commit that wrote MESSAGE (a message sent, read or deleted here or by a job), so that Send
// and reading reach the envelope through the commit notice. The main window shows its icon
// while messages wait.
#include <QObject>

class DataModule;

class NewMessageCheck : public QObject {
    Q_OBJECT
public:
    explicit NewMessageCheck(DataModule& dataModule, QObject* parent = nullptr);

    bool isWaiting() const { return m_waiting; }

public slots:
    // CheckNewMessage: counts the current user's unread messages now (none without a database
    // or a user). A failure is logged as "CheckNewMessage".
    void CheckNewMessage();

signals:
    void changed(bool waiting);

private:
    DataModule& m_dataModule;
    bool m_waiting = false;
};
