#include "support/ProgressCancel.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

ProgressCancel::ProgressCancel()
{
    QObject::connect(&m_watch, &QTimer::timeout, [this] {
        for (QWidget* window : QApplication::allWidgets()) {
            if (window->objectName() != QLatin1String("JobProgressDialog") || !window->isVisible())
                continue;
            auto* cancel = window->findChild<QPushButton*>(QStringLiteral("btnCancelJob"));
            if (cancel && cancel->isEnabled()) {
                QTest::mouseClick(cancel, Qt::LeftButton);
                ++m_pressed;
            }
        }
    });
    m_watch.start(20);
}
