/*
 * A 16-pixel dot whose colour follows the state, with a tooltip only in the ChangedElsewhere
 * state. The tooltip text comes through CaptionRegistry and is applied again whenever that text or
 * the state changes.
 */
#include "app/StatusDot.h"
#include "shell/CaptionRegistry.h"

#include <QPainter>

StatusDot::StatusDot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dbstatus"));
    setFixedSize(16, 16);
    CaptionRegistry::instance().add(this, QStringLiteral("app_dotchanged"), [this](const QString& t) {
        m_changedHint = t;
        showHint();
    });
}

void StatusDot::showHint()
{
    setToolTip(m_state == State::ChangedElsewhere ? m_changedHint : QString());
}

void StatusDot::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    showHint();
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
    // Unknown falls through to this grey.
    return QColor(0xE9, 0xE9, 0xE9);
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(colour());
    // With an inset of 2.5 on each side, the circle is 11 pixels across, and the 1-pixel pen sits
    // on whole pixels.
    p.drawEllipse(QRectF(2.5, 2.5, width() - 5.0, height() - 5.0));
}
