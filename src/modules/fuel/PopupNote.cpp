/*
 * Builds a frameless, always-on-top tool window with a bold title label over a word-wrapped text
 * label. showAt fills both labels, sizes the frame to them and moves it to a screen point, and any
 * mouse press on the frame hides it again.
 */
#include "modules/fuel/PopupNote.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

PopupNote::PopupNote(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_title(new QLabel(this)),
      m_text(new QLabel(this))
{
    // It is shown without taking focus, so the window the user is typing in keeps its keyboard
    // input.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(260);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    // The frame starts hidden; only showAt makes it visible.
    hide();
}

void PopupNote::showAt(const QString& title, const QString& text, const QPoint& screenPosition)
{
    m_title->setText(title);
    m_text->setText(text);
    adjustSize();
    move(screenPosition);
    show();
    raise();
}

QString PopupNote::title() const
{
    return m_title->text();
}

QString PopupNote::text() const
{
    return m_text->text();
}

void PopupNote::mousePressEvent(QMouseEvent* event)
{
    hide();
    event->accept();
}
