/*
 * A timer, polling from whatever event loop the test is waiting in, looks through all widgets for
 * the job's progress window and presses its Cancel, recording the bar and the text as they were at
 * that press.
 */
#include "support/ProgressCancel.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

ProgressCancel::ProgressCancel(When when)
{
    QObject::connect(&m_watch, &QTimer::timeout, [this, when] {
        for (QWidget* window : QApplication::allWidgets()) {
            if (window->objectName() != QLatin1String("JobProgressDialog"))
                continue;
            auto* bar = window->findChild<QProgressBar*>(QStringLiteral("pbJobProgress"));
            // Under Reported, a hidden window whose bar has a maximum and a value above zero is
            // shown here and pressed on a later tick.
            if (!window->isVisible()) {
                if (when == When::Reported && bar && bar->maximum() > 0 && bar->value() > 0)
                    window->show();
                continue;
            }
            auto* cancel = window->findChild<QPushButton*>(QStringLiteral("btnCancelJob"));
            // Each tick where Cancel is still enabled presses again, so pressed() counts every
            // press.
            if (cancel && cancel->isEnabled()) {
                m_barValue = bar ? bar->value() : 0;
                m_barMaximum = bar ? bar->maximum() : 0;
                if (auto* text = window->findChild<QLabel*>(QStringLiteral("lbJobProgress")))
                    m_text = text->text();
                QTest::mouseClick(cancel, Qt::LeftButton);
                ++m_pressed;
            }
        }
    });
    // Reported polls every 5 ms to catch the first report; Shown polls every 20 ms.
    m_watch.start(when == When::Reported ? 5 : 20);
}

void ProgressCancel::pressNow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("JobProgressDialog"))
            if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("btnCancelJob")); cancel && cancel->isEnabled())
                cancel->click();
}
