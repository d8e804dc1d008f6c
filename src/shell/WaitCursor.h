#pragma once
// The hourglass for the length of a scope: set when constructed, taken back when the scope
// ends, whether it ends normally, by a refusal or by an exception, or earlier by restore()
// (before a dialog that waits for the user).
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
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void restore()
    {
        // The error guard may have taken every hourglass back already.
        if (m_set && QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        m_set = false;
    }

private:
    bool m_set = false;
};
