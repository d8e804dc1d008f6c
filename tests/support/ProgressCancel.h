#pragma once
// Presses Cancel in a job's progress window as soon as one shows, as a user would while a long
// job keeps the page waiting. It watches from the event loop that the wait itself runs.
//
//   ProgressCancel cancel;
//   click(QStringLiteral("btnSearchQuery")); // returns once the job has stopped
//   EXPECT_EQ(cancel.pressed(), 1);
#include <QTimer>

class ProgressCancel {
public:
    ProgressCancel();
    int pressed() const { return m_pressed; }

private:
    QTimer m_watch;
    int m_pressed = 0;
};
