#pragma once
// Keeps a top-level window within the free area of its screen (the desktop's panels left out),
// frame included: a size stored on a larger screen (or the 1280 x 1024 default) never reaches
// below a smaller one, and the title bar never goes above it.
#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

class ScreenFit : public QObject {
    Q_OBJECT
public:
    explicit ScreenFit(QWidget& window);

    // The stored rectangle (the inside of the window, as geometry() gives it) moved and shrunk
    // so that it lies with this frame within the available area.
    static QRect fitted(QRect stored, const QMargins& frame, const QRect& available);

    // Moves and shrinks the window now (nothing while it is maximised or full screen).
    void fit();
    // At the window's first showing: a window manager draws its frame after the window is first
    // shown and tells its size only then, so the window is fitted again once the frame is known.
    // A desktop that draws no frame never tells one; the window is then left as it is after a
    // few seconds. Later showings (after a minimise) keep where the user put the window.
    void firstShown();

private:
    QWidget& m_window;
    bool m_started = false;
    bool m_frameFitted = false;
};
