#pragma once
// Turning the mouse wheel over a form scrolls the form. A picker or spin box under the pointer
// takes the wheel only when it has the keyboard focus, so scrolling through a page never
// changes a value the user did not click into. Installed on the application, it covers every
// window.
#include <QObject>

class WheelGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
