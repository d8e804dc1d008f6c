/*
 * A label showing the current row's picture, loaded lazily: invalidate marks it stale and loads at
 * once only while visible, and showEvent loads a stale view when it appears.
 */
#include "pages/record/PictureView.h"

#include "shell/ErrorLog.h"

#include <QPixmap>

PictureView::PictureView(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(320, 240);
    setFrameShape(QFrame::StyledPanel);
}

void PictureView::invalidate()
{
    m_stale = true;
    if (isVisible())
        guarded(objectName().toLatin1().constData(), [&] { load(); });
}

void PictureView::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (m_stale)
        guarded(objectName().toLatin1().constData(), [&] { load(); });
}

void PictureView::load()
{
    m_stale = false;
    QPixmap picture;
    if (m_source)
        picture.loadFromData(m_source());
    // No source or bytes that do not decode give a null pixmap, which clears the label.
    setPixmap(picture.isNull() ? QPixmap()
                               : picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
