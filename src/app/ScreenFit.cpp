/*
 * fitted() does the arithmetic, fit() applies it to the window, and firstShown() repeats fit() on
 * a timer until the window manager reports a frame.
 */
#include "app/ScreenFit.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

ScreenFit::ScreenFit(QWidget& window) : QObject(&window), m_window(window) {}

QRect ScreenFit::fitted(QRect stored, const QMargins& frame, const QRect& available)
{
    if (!available.isValid())
        return stored;
    const QRect room = available.marginsRemoved(frame);
    stored.setWidth(std::max(1, std::min(stored.width(), room.width())));
    stored.setHeight(std::max(1, std::min(stored.height(), room.height())));
    // Example: 1280 x 1024 available at 0,0 with a frame of 1, 30, 1, 1 leaves room from 1,30 to
    // 1278,1022, so a stored 1280 x 1024 at 0,0 becomes 1278 x 993 at 1,30.
    stored.moveLeft(std::clamp(stored.left(), room.left(), std::max(room.left(), room.right() - stored.width() + 1)));
    stored.moveTop(std::clamp(stored.top(), room.top(), std::max(room.top(), room.bottom() - stored.height() + 1)));
    return stored;
}

void ScreenFit::fit()
{
    if (m_window.isMaximized() || m_window.isFullScreen() || !m_window.screen())
        return;
    const QWindow* handle = m_window.windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    if (m_window.isVisible() && !frame.isNull())
        m_frameFitted = true;
    const QRect rect = fitted(m_window.geometry(), frame, m_window.screen()->availableGeometry());
    if (rect != m_window.geometry())
        m_window.setGeometry(rect);
}

void ScreenFit::firstShown()
{
    if (m_started)
        return;
    m_started = true;
    fit();
    auto* poll = new QTimer(this);
    poll->setInterval(100);
    connect(poll, &QTimer::timeout, this, [this, poll, tries = 0]() mutable {
        fit();
        // Every 100 ms until fit() has seen a visible window with a frame, or after 30 tries,
        // about three seconds.
        if (m_frameFitted || ++tries >= 30)
            poll->deleteLater();
    });
    poll->start();
}
