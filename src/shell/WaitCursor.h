#pragma once
// The hourglass for the length of a scope: set when constructed, taken back when the scope
// ends, whether it ends normally, by a refusal or by an exception.
#include <QGuiApplication>

class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~WaitCursor() { restore(); }
    // Takes the hourglass back before the scope ends (before a dialog that waits for the user).
    void restore()
    {
        // The error guard may have taken every hourglass back already.
        if (m_set && QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        m_set = false;
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_set = false;
};
