#include "app/StatusDot.h"

#include <QPainter>

StatusDot::StatusDot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dbstatus"));
    setFixedSize(16, 16);
}

void StatusDot::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    setToolTip(state == State::ChangedElsewhere ? tr("Another connection has changed the database")
                                                : QString());
    update();
}

QColor StatusDot::colour() const
{
    switch (m_state) {
    case State::Unchanged:
        return QColor(0x00, 0x80, 0x00);
    case State::ChangedElsewhere:
        return QColor(0xFF, 0x00, 0x00);
    case State::Unknown:
        break;
    }
    return QColor(0xE9, 0xE9, 0xE9);
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(colour());
    p.drawEllipse(QRectF(2.5, 2.5, width() - 5.0, height() - 5.0));
}
