#pragma once
// Presses Cancel in a job's progress window, as a user would while a long job keeps the page
// waiting: as soon as the window shows (Shown), or as soon as the job has reported that part of
// its work is done (Reported: the window, still waiting for its moment, is shown at once and its
// Cancel pressed), which does not depend on how long the job takes. It watches from the event
// loop that the wait itself runs.
//
//   ProgressCancel cancel;
//   click(QStringLiteral("btnSearchQuery")); // returns once the job has stopped
//   EXPECT_EQ(cancel.pressed(), 1);
#include <QString>
#include <QTimer>

class ProgressCancel {
public:
    enum class When { Shown, Reported };

    explicit ProgressCancel(When when = When::Shown);
    // Presses Cancel in the progress window of the job that runs, shown yet or not, at once
    // (where Cancel is on).
    static void pressNow();
    int pressed() const { return m_pressed; }
    // The bar's value (of its maximum) and the window's text when Cancel was pressed last.
    int barValue() const { return m_barValue; }
    int barMaximum() const { return m_barMaximum; }
    const QString& text() const { return m_text; }

private:
    QTimer m_watch;
    int m_pressed = 0;
    int m_barValue = 0;
    int m_barMaximum = 0;
    QString m_text;
};
